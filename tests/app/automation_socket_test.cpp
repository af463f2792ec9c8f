// The real game read through its automation socket while a finger plays it: the menu as the
// tree shows it, a board whose cells the tree places where a press selects them, a word found
// by pressing along those places, and the state and saved record that follow.
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "app/automation_source.h"
#include "common/socket_client.h"
#include "engine/automation.h"
#include "engine/text.h"
#include "game_run_fixture.h"

namespace app_test {
namespace {

using Json = nlohmann::ordered_json;

class AutomationGameTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    run = Start();
    ASSERT_TRUE(run->built);
    source = std::make_unique<hexaya::GameAutomationSource>(*run->scene, run->session, run->store);
    server = std::make_unique<engine::AutomationServer>(*run->scene, *source);
    socketPath = (dir / "game.sock").string();
    std::string error;
    ASSERT_TRUE(server->Listen(socketPath, &error)) << error;
    client = std::make_unique<test_common::SocketClient>(socketPath);
    ASSERT_TRUE(client->connected);
  }
  void TearDown() override {
    client.reset();
    server.reset();
    run.reset();
    GameRunTest::TearDown();
  }

  // Sends one request and runs the game until its answer has come.
  Json Ask(const std::string& cmd, float maxSeconds = 15) {
    const size_t before = client->Lines().size();
    client->Send(Json{{"cmd", cmd}}.dump() + "\n");
    run->driver->RunUntil([&] { return client->Lines().size() > before; }, maxSeconds);
    EXPECT_GT(client->Lines().size(), before) << "no answer to " << cmd;
    if (client->Lines().size() <= before) return nullptr;
    return Json::parse(client->Lines()[before]);
  }
  static const Json* Find(const Json& tree, const std::string& path) {
    for (const Json& o : tree["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  // The middle of an entry's rectangle, as the canvas point a finger presses there.
  engine::Vec2 CanvasAt(const Json& entry) {
    const Json& r = entry["rect"];
    engine::CanvasMapping map;
    map.canvas = run->scene->canvasSize();
    map.pixels = run->scene->screenSize;
    return map.ToCanvas(
        {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2});
  }
  // Cells of the tree that spell `word` along neighbouring places (centres at most a cell
  // and a quarter apart), as a player would look for it.
  static std::vector<const Json*> PathOf(const std::vector<const Json*>& cells,
                                         const std::u32string& word) {
    std::vector<const Json*> path;
    std::function<bool(size_t)> extend = [&](size_t i) {
      if (i == word.size()) return true;
      for (const Json* c : cells) {
        if (engine::DecodeUtf8((*c)["letter"].get<std::string>()) != word.substr(i, 1)) continue;
        if (std::find(path.begin(), path.end(), c) != path.end()) continue;
        if (!path.empty()) {
          const Json& a = (*path.back())["rect"];
          const Json& b = (*c)["rect"];
          const float dx = a[0].get<float>() - b[0].get<float>();
          const float dy = a[1].get<float>() - b[1].get<float>();
          if (std::hypot(dx, dy) > 1.25f * b[2].get<float>()) continue;
        }
        path.push_back(c);
        if (extend(i + 1)) return true;
        path.pop_back();
      }
      return false;
    };
    extend(0);
    return path;
  }

  std::unique_ptr<GameRun> run;
  std::unique_ptr<hexaya::GameAutomationSource> source;
  std::unique_ptr<engine::AutomationServer> server;
  std::unique_ptr<test_common::SocketClient> client;
  std::string socketPath;
};

TEST_F(AutomationGameTest, TheMenuAsThePlayerSeesIt) {
  run->ToMenu();
  EXPECT_EQ(Ask("idle"), Json({{"idle", true}}));
  const Json tree = Ask("tree");
  EXPECT_EQ(tree["screen"], "menu");
  EXPECT_EQ(tree["popups"], Json::array());
  EXPECT_EQ(tree["window"], Json({540, 960}));
  const Json* play = Find(tree, "Canvas/menu/playButton");
  ASSERT_TRUE(play);
  EXPECT_TRUE((*play)["interactable"].get<bool>());
  EXPECT_EQ((*play)["alpha"], 1.0);
  // Where the tree puts the button is where a press reaches it.
  run->driver->bot().Tap(CanvasAt(*play));
  EXPECT_TRUE(run->driver->RunUntil([&] { return run->driver->CurrentScreen() == "game"; }, 5));

  const Json state = Ask("state");
  EXPECT_EQ(state["screen"], "game");
  EXPECT_EQ(state["hilals"], 0);
  EXPECT_EQ(state["difficulty"], run->session.GetDataInGame().diffLevel);
  EXPECT_EQ(state["range"], "FQ");
  ASSERT_TRUE(state["saved"].is_object());
  EXPECT_TRUE(state["saved"].contains("rangesProgress"));
}

TEST_F(AutomationGameTest, AWordFoundByPressingWhereTheTreeShowsItsLetters) {
  run->ToMenu();
  // A level of several words, so that one found word does not end it.
  run->session.GetDataInGame().diffLevel = 3;
  run->session.levelSelection()->updateCurrentAya("002002");
  run->session.SaveData("test");
  ASSERT_TRUE(run->driver->PressPlay());
  EXPECT_EQ(Ask("idle", 30), Json({{"idle", true}}));
  // The sura start message covers the board until it is tapped away.
  Json tree = Ask("tree");
  if (std::find(tree["popups"].begin(), tree["popups"].end(), "suraStart") !=
      tree["popups"].end()) {
    const Json* message = Find(tree, "Canvas/Popups/SuraStart");
    ASSERT_TRUE(message);
    run->driver->bot().Tap(CanvasAt(*message));
    EXPECT_EQ(Ask("idle", 30), Json({{"idle", true}}));
    tree = Ask("tree");
  }
  EXPECT_EQ(tree["popups"], Json::array());

  const Json state = Ask("state");
  EXPECT_EQ(state["level"], run->driver->LevelInPlay());
  EXPECT_EQ(state["difficulty"], 3);
  ASSERT_GE(state["words"].size(), 2u);
  ASSERT_FALSE(state["layer_words"].empty());
  for (const Json& w : state["layer_words"])
    EXPECT_NE(std::find(state["words"].begin(), state["words"].end(), w), state["words"].end());
  EXPECT_EQ(state["found"], Json::array());

  // The cells of the board in play: the ones a press reaches.
  std::vector<const Json*> cells;
  std::map<int, int> perLayer;
  for (const Json& o : tree["objects"])
    if (o.contains("letter")) {
      ++perLayer[o["layer"].get<int>()];
      EXPECT_FALSE(o["selected"].get<bool>());
      if (o["interactable"].get<bool>()) cells.push_back(&o);
    }
  ASSERT_FALSE(cells.empty());
  const int layerInPlay = (*cells.front())["layer"];
  for (const Json* c : cells) EXPECT_EQ((*c)["layer"], layerInPlay);

  const std::string word = state["layer_words"][0];
  const std::vector<const Json*> path = PathOf(cells, engine::DecodeUtf8(word));
  ASSERT_EQ(path.size(), engine::DecodeUtf8(word).size()) << "no path for " << word;

  // Press on the first letter and move over all but the last: a selection in progress.
  level::LevelBot& finger = run->driver->bot();
  finger.Press(CanvasAt(*path[0]));
  for (size_t i = 1; i + 1 < path.size(); ++i) finger.MoveTo(CanvasAt(*path[i]));
  const std::u32string letters = engine::DecodeUtf8(word);
  const std::string partial = engine::EncodeUtf8(letters.substr(0, letters.size() - 1));
  EXPECT_EQ(Ask("state")["selection"], partial);
  const Json during = Ask("tree");
  int selected = 0;
  for (const Json& o : during["objects"])
    if (o.contains("letter") && o["selected"].get<bool>()) ++selected;
  EXPECT_EQ(selected, int(path.size()) - 1);

  finger.MoveTo(CanvasAt(*path.back()));
  finger.Release();
  EXPECT_EQ(Ask("idle", 30), Json({{"idle", true}}));
  const Json after = Ask("state");
  EXPECT_EQ(after["words"], state["words"]);
  EXPECT_NE(std::find(after["found"].begin(), after["found"].end(), word), after["found"].end());
  EXPECT_EQ(after["selection"], "");
  EXPECT_EQ(after["screen"], "game");
}

}  // namespace
}  // namespace app_test

// The automation view: request lines cut from a byte stream, the answers to malformed and
// oversized requests, the socket served from the frame loop (several clients, answers in order,
// idle answered on a later frame), and the scene tree in window pixels.
#include "engine/automation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/socket_client.h"
#include "engine/rtl_text.h"
#include "engine/scene.h"
#include "engine/textbox.h"
#include "engine/widgets.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

// ------------------------------------------------------------------------------ LineSplitter

struct SplitCase {
  const char* name;
  std::vector<std::string> chunks;
  size_t limit;
  std::vector<std::string> lines;  // "<too long>" for a line reported as too long
  size_t buffered;                 // bytes of an unfinished line left
};

TEST(LineSplitterTest, CutsTheStreamIntoLines) {
  const std::string big(70, 'x');
  const std::vector<SplitCase> cases = {
      {"several lines in one read", {"a\nbb\nccc\n"}, 64, {"a", "bb", "ccc"}, 0},
      {"a line across reads", {"{\"cmd\":", "\"tree\"", "}\n"}, 64, {"{\"cmd\":\"tree\"}"}, 0},
      {"an unfinished line waits", {"done\nhalf"}, 64, {"done"}, 4},
      {"carriage return dropped", {"a\r\nb\n"}, 64, {"a", "b"}, 0},
      {"empty lines kept for the caller", {"\n\n"}, 64, {"", ""}, 0},
      {"exactly the limit", {std::string(8, 'y') + "\n"}, 8, {std::string(8, 'y')}, 0},
      {"too long in one read, then a good line", {big + "\nok\n"}, 64, {"<too long>", "ok"}, 0},
      {"too long across reads is reported once",
       {big.substr(0, 40), big.substr(40), big, "\nafter\n"},
       64,
       {"<too long>", "after"},
       0},
      {"too long and still unfinished", {big}, 64, {"<too long>"}, 0},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineSplitter splitter(c.limit);
    std::vector<std::string> got;
    for (const std::string& chunk : c.chunks)
      for (const auto& line : splitter.Feed(chunk))
        got.push_back(line.tooLong ? "<too long>" : line.text);
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(splitter.buffered(), c.buffered);
  }
}

// ----------------------------------------------------------------------------- ParseRequest

TEST(ParseRequestTest, NamesTheCommandOrSaysWhatIsWrong) {
  struct Case {
    std::string line;
    const char* cmd;    // expected command, "" when none
    const char* error;  // a part of the expected error, "" when none
  };
  const std::vector<Case> cases = {
      {R"({"cmd":"tree"})", "tree", ""},
      {R"(  {"cmd":"state", "extra": 1}  )", "state", ""},
      {R"({"cmd":"idle"})", "idle", ""},
      {"", "", ""},  // a blank line asks nothing
      {"   ", "", ""},
      {R"({"cmd":"tree")", "", "malformed JSON"},
      {"tree", "", "malformed JSON"},
      {R"(["tree"])", "", "JSON object"},
      {R"({"command":"tree"})", "", "\"cmd\""},
      {R"({"cmd":3})", "", "\"cmd\""},
      {R"({"cmd":"click"})", "", "unknown cmd \"click\""},
      // The parser would stop at the NUL and answer the request before it.
      {std::string("{\"cmd\":\"tree\"}\0{\"cmd\":\"state\"}", 30), "", "NUL byte"},
      // Copying so deep a value (the request object grows past it) overflowed the stack.
      {"{\"x\":" + std::string(30000, '[') + std::string(30000, ']') + ",\"cmd\":\"tree\"}", "",
       "nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParsedRequest r = ParseRequest(c.line);
    EXPECT_EQ(r.cmd, c.cmd);
    if (*c.error) {
      ASSERT_TRUE(r.error.is_object());
      EXPECT_NE(r.error.value("error", "").find(c.error), std::string::npos) << r.error.dump();
    } else {
      EXPECT_TRUE(r.error.is_null()) << r.error.dump();
    }
  }
}

// ------------------------------------------------------------------------------ the server

class FakeSource : public AutomationSource {
 public:
  std::string ScreenId() const override { return screen; }
  std::vector<std::string> PopupIds() const override { return popups; }
  Json State() const override { return {{"screen", screen}, {"answers", ++stateAnswers}}; }
  bool Busy() const override { return busy; }
  bool Describe(const SceneObject& o, Json& entry) const override {
    if (o.name() != "cell") return false;
    entry["letter"] = "ب";
    return true;
  }
  std::string screen = "menu";
  std::vector<std::string> popups;
  bool busy = false;
  mutable int stateAnswers = 0;
};

// Waits for a second of game time, then ends.
struct Waiter : Component {
  void Start() override { StartRoutine(Wait()); }
  Routine Wait() { co_await WaitSeconds{1.0f}; }
};

std::filesystem::path FreshFolder() {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() /
             ("hexaya-automation-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

class AutomationServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshFolder();
    path = (dir / "game.sock").string();
    options.clock = [this] { return clockSeconds; };
    server = std::make_unique<AutomationServer>(scene, source, options);
    std::string error;
    ASSERT_TRUE(server->Listen(path, &error)) << error;
  }
  void TearDown() override {
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Runs frames until the client holds `count` lines (at most maxFrames frames).
  std::vector<std::string> Answers(test_common::SocketClient& c, size_t count, int maxFrames = 50) {
    for (int i = 0; i < maxFrames && c.Lines().size() < count; ++i) scene.Frame(0.05f);
    return c.Lines();
  }
  static Json Parse(const std::string& line) { return Json::parse(line); }

  Scene scene;
  FakeSource source;
  AutomationOptions options;
  double clockSeconds = 0;
  std::unique_ptr<AutomationServer> server;
  std::filesystem::path dir;
  std::string path;
};

TEST_F(AutomationServerTest, SocketIsPrivateCloseOnExecAndRemovedWithTheServer) {
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing of the private folder it was made in is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  test_common::SocketClient c(path);
  ASSERT_TRUE(c.connected);
  scene.Frame(0.05f);  // accepted
  ASSERT_EQ(server->clientCount(), 1u);
  // Every socket of the process is closed on exec (the test's own client is made so too).
  int sockets = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (target.rfind("socket:", 0) != 0) continue;
    const int n = std::stoi(fd.path().filename().string());
    ++sockets;
    EXPECT_TRUE(fcntl(n, F_GETFD) & FD_CLOEXEC) << "fd " << n;
  }
  EXPECT_GE(sockets, 3);  // listening, accepted, the client

  server.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(scene.onFrameEnd);
}

TEST_F(AutomationServerTest, AnswersEveryRequestInOrderAndGoesOnAfterBadOnes) {
  test_common::SocketClient c(path);
  ASSERT_TRUE(c.connected);
  // Several requests in one write, a malformed one, an unknown one, an oversized one, and a
  // request cut in two writes.
  c.Send(R"({"cmd":"state"})"
         "\n"
         "{\"cmd\": \n"
         R"({"cmd":"jump"})"
         "\n" +
         std::string(70 * 1024, ' ') + "\n" + R"({"cmd":"tr)");
  const int framesBefore = int(scene.time().frameCount);
  auto lines = Answers(c, 4);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Parse(lines[0])["screen"], "menu");
  EXPECT_NE(Parse(lines[1]).value("error", "").find("malformed JSON"), std::string::npos);
  EXPECT_NE(Parse(lines[2]).value("error", "").find("unknown cmd"), std::string::npos);
  EXPECT_EQ(Parse(lines[3])["error"], "request longer than 65536 bytes");
  c.Send("ee\"}\n");
  lines = Answers(c, 5);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(Parse(lines[4])["screen"], "menu");
  EXPECT_TRUE(Parse(lines[4])["objects"].is_array());
  // The game ran on all along.
  EXPECT_GT(int(scene.time().frameCount), framesBefore);
  EXPECT_EQ(server->clientCount(), 1u);
}

TEST_F(AutomationServerTest, ServesSeveralClientsAndDropsTheOnesThatLeave) {
  test_common::SocketClient a(path), b(path);
  {
    test_common::SocketClient gone(path);
    gone.Send(R"({"cmd":"state"})"
              "\n");
    scene.Frame(0.05f);
  }
  a.Send(R"({"cmd":"state"})"
         "\n");
  b.Send(R"({"cmd":"state"})"
         "\n"
         R"({"cmd":"state"})"
         "\n");
  ASSERT_EQ(Answers(a, 1).size(), 1u);
  ASSERT_EQ(Answers(b, 2).size(), 2u);
  scene.Frame(0.05f);
  EXPECT_EQ(server->clientCount(), 2u);
  EXPECT_EQ(source.stateAnswers, 4);
}

TEST_F(AutomationServerTest, IdleWaitsForRoutinesAndTheGameAndLaterRequestsWaitBehindIt) {
  scene.CreateObject("w")->AddComponent<Waiter>();
  scene.Frame(0.05f);
  test_common::SocketClient c(path);
  c.Send(R"({"cmd":"idle"})"
         "\n"
         R"({"cmd":"state"})"
         "\n");
  // The routine runs for a second of game time: no answer yet, not even to the later request.
  for (int i = 0; i < 10; ++i) scene.Frame(0.05f);
  EXPECT_TRUE(c.Lines().empty());
  auto lines = Answers(c, 2, 40);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Parse(lines[0]), Json({{"idle", true}}));
  EXPECT_GE(scene.time().time, 1.0);
  EXPECT_EQ(Parse(lines[1])["screen"], "menu");

  // The game says it is busy: after the wait (on the server's clock) the answer is false.
  source.busy = true;
  c.Send(R"({"cmd":"idle"})"
         "\n");
  for (int i = 0; i < 10; ++i) scene.Frame(0.05f);
  EXPECT_EQ(c.Lines().size(), 2u);
  clockSeconds += 10.5;
  lines = Answers(c, 3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Parse(lines[2]), Json({{"idle", false}}));

  // Idle already: answered on the next frame.
  source.busy = false;
  for (int i = 0; i < 3; ++i) scene.Frame(0.05f);
  c.Send(R"({"cmd":"idle"})"
         "\n");
  scene.Frame(0.05f);
  lines = c.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Parse(lines[3]), Json({{"idle", true}}));
}

TEST_F(AutomationServerTest, LeftoverSocketIsReplacedLiveSocketAndOtherFilesAreKept) {
  // A second game on the same path while this one serves it.
  FakeSource other;
  AutomationServer second(scene, other);
  std::string error;
  EXPECT_FALSE(second.Listen(path, &error));
  EXPECT_NE(error.find("another running game"), std::string::npos) << error;

  // A socket file left by a game that was killed.
  const std::string stale = (dir / "stale.sock").string();
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", stale.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);  // the file stays, nobody listens
  }
  Scene scene2;
  AutomationServer third(scene2, other);
  EXPECT_TRUE(third.Listen(stale, &error)) << error;
  test_common::SocketClient c(stale);
  EXPECT_TRUE(c.connected);

  // Any other file is not touched.
  const std::string file = (dir / "notes.txt").string();
  std::ofstream(file) << "keep me";
  Scene scene3;
  AutomationServer fourth(scene3, other);
  EXPECT_FALSE(fourth.Listen(file, &error));
  EXPECT_NE(error.find("not a socket"), std::string::npos) << error;
  std::ifstream in(file);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "keep me");

  Scene scene4;
  AutomationServer fifth(scene4, other);
  EXPECT_FALSE(fifth.Listen((dir / std::string(120, 'a')).string(), &error));
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

// -------------------------------------------------------------------------------- the tree

class SceneTreeTest : public ::testing::Test {
 protected:
  // A window wider than the portrait canvas: half scale, bars of 270 pixels left and right.
  void SetUp() override { scene.screenSize = {1080, 960}; }

  SceneObject* Box(SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->rect.anchoredPosition = pos;
    o->rect.sizeDelta = size;
    return o;
  }
  Image* ImageOn(SceneObject* o, Color c = Color::White()) {
    auto* img = o->AddComponent<Image>();
    img->color = c;
    return img;
  }
  Button* ButtonAt(SceneObject* parent, const std::string& name, Vec2 pos) {
    SceneObject* o = Box(parent, name, pos, {200, 100});
    ImageOn(o);
    return o->AddComponent<Button>();
  }
  const Json* Entry(const Json& tree, const std::string& path) {
    for (const Json& o : tree["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  Json Tree() {
    scene.Frame(0.016f);
    return SceneTree(scene, &source);
  }

  Scene scene;
  FakeSource source;
};

TEST_F(SceneTreeTest, RectanglesAreWindowPixelsAfterLetterboxing) {
  ButtonAt(nullptr, "play", {0, 0});
  // Top left of the canvas: (-540, 960) in canvas units.
  SceneObject* corner = Box(nullptr, "corner", {-540 + 50, 960 - 25}, {100, 50});
  ImageOn(corner);
  source.popups = {"win", "motivation"};
  const Json tree = Tree();
  EXPECT_EQ(tree["screen"], "menu");
  EXPECT_EQ(tree["popups"], Json({"win", "motivation"}));
  EXPECT_EQ(tree["window"], Json({1080, 960}));
  const Json* play = Entry(tree, "Canvas/play");
  ASSERT_TRUE(play);
  EXPECT_EQ((*play)["rect"], Json({490, 455, 100, 50}));
  EXPECT_EQ((*play)["interactable"], true);
  EXPECT_EQ((*play)["alpha"], 1.0);
  const Json* c = Entry(tree, "Canvas/corner");
  ASSERT_TRUE(c);
  EXPECT_EQ((*c)["rect"], Json({270, 0, 50, 25}));
  EXPECT_EQ((*c)["interactable"], false);  // takes no touches
}

TEST_F(SceneTreeTest, ListsWhatDrawsOrTakesTouchesWithItsTextAndOpacity) {
  SceneObject* panel = Box(nullptr, "panel", {0, 0}, {800, 800});  // draws nothing
  panel->AddComponent<FadeGroup>()->alpha = 0.5f;
  SceneObject* inner = Box(panel, "inner", {0, 0}, {600, 600});
  inner->AddComponent<FadeGroup>()->alpha = 0.5f;
  ImageOn(inner, Color{1, 1, 1, 0.8f});
  SceneObject* label = Box(inner, "label", {0, 200}, {500, 80});
  label->AddComponent<TextBox>("Play");
  SceneObject* empty = Box(inner, "empty", {0, -200}, {500, 80});
  empty->AddComponent<TextBox>("");
  SceneObject* verse = Box(inner, "verse", {0, 0}, {500, 80});
  auto* rtl = verse->AddComponent<RtlText>();
  verse->AddComponent<TextBox>();
  rtl->text = "بسم الله";
  SceneObject* shaped = Box(inner, "shaped", {0, -100}, {500, 80});
  SetArabicText(*shaped->AddComponent<TextBox>(), "بِسْمِ 12");
  shaped->GetComponent<ArabicShapedText>()->UseHinduNumbers = true;
  SceneObject* hidden = Box(inner, "hidden", {0, 0}, {10, 10});
  ImageOn(hidden);
  hidden->SetActive(false);
  Box(inner, "cell", {200, 200}, {50, 50});  // the source's own kind of object

  const Json tree = Tree();
  EXPECT_FALSE(Entry(tree, "Canvas/panel"));
  EXPECT_FALSE(Entry(tree, "Canvas/panel/inner/empty"));
  EXPECT_FALSE(Entry(tree, "Canvas/panel/inner/hidden"));
  const Json* in = Entry(tree, "Canvas/panel/inner");
  ASSERT_TRUE(in);
  EXPECT_EQ((*in)["alpha"], 0.2);  // 0.5 * 0.5 * 0.8
  EXPECT_FALSE(in->contains("text"));
  const Json* l = Entry(tree, "Canvas/panel/inner/label");
  ASSERT_TRUE(l);
  EXPECT_EQ((*l)["text"], "Play");
  EXPECT_EQ((*l)["alpha"], 0.25);
  EXPECT_EQ((*Entry(tree, "Canvas/panel/inner/verse"))["text"], "بسم الله");
  // What the shaped box shows, in logical order: marks dropped, Hindu digits.
  EXPECT_EQ((*Entry(tree, "Canvas/panel/inner/shaped"))["text"], "بسم ١٢");
  const Json* cell = Entry(tree, "Canvas/panel/inner/cell");
  ASSERT_TRUE(cell);
  EXPECT_EQ((*cell)["letter"], "ب");
  // Entries come in drawing order.
  std::vector<std::string> order;
  for (const Json& o : tree["objects"]) order.push_back(o["path"]);
  EXPECT_LT(std::find(order.begin(), order.end(), "Canvas/panel/inner") - order.begin(),
            std::find(order.begin(), order.end(), "Canvas/panel/inner/label") - order.begin());
}

TEST_F(SceneTreeTest, InteractableOnlyWhereAPressReachesIt) {
  ButtonAt(nullptr, "free", {-300, 600});
  ButtonAt(nullptr, "covered", {0, 0});
  ButtonAt(nullptr, "disabled", {300, -600})->SetInteractable(false);
  SceneObject* group = Box(nullptr, "group", {0, 0}, {1080, 1920});
  group->AddComponent<FadeGroup>()->interactable = false;
  ButtonAt(group, "inGroup", {300, 600});
  ButtonAt(nullptr, "outside", {2000, 0});                         // beyond the window's right edge
  SceneObject* cover = Box(nullptr, "cover", {0, 0}, {400, 300});  // drawn over "covered"
  ImageOn(cover, Color{0, 0, 0, 0.5f});
  SceneObject* withChild = Box(nullptr, "withChild", {-300, -600}, {200, 100});
  withChild->AddComponent<Button>();
  ImageOn(Box(withChild, "picture", {0, 0}, {200, 100}));  // the child takes the press

  const Json tree = Tree();
  auto interactable = [&](const std::string& path) {
    const Json* e = Entry(tree, path);
    EXPECT_TRUE(e) << path;
    return e && (*e)["interactable"].get<bool>();
  };
  EXPECT_TRUE(interactable("Canvas/free"));
  EXPECT_FALSE(interactable("Canvas/covered"));
  EXPECT_FALSE(interactable("Canvas/disabled"));
  EXPECT_FALSE(interactable("Canvas/group/inGroup"));
  EXPECT_FALSE(interactable("Canvas/outside"));
  EXPECT_FALSE(interactable("Canvas/cover"));  // takes the press but nothing handles it
  EXPECT_TRUE(interactable("Canvas/withChild/picture"));
  // Not an entry itself (draws nothing, no target), but reached through its child.
  EXPECT_FALSE(Entry(tree, "Canvas/withChild"));
}

TEST_F(SceneTreeTest, MaskCutsRectanglesAndHidesWhatIsScrolledAway) {
  SceneObject* view = Box(nullptr, "view", {0, 0}, {400, 400});
  view->AddComponent<RectMask>();
  ImageOn(Box(view, "half", {0, 200}, {400, 200}));  // upper half outside the mask
  ImageOn(Box(view, "away", {0, 1000}, {400, 200}));
  const Json tree = Tree();
  EXPECT_FALSE(Entry(tree, "Canvas/view/away"));
  const Json* half = Entry(tree, "Canvas/view/half");
  ASSERT_TRUE(half);
  // Canvas y 100..300, of which 100..200 lies inside the mask: 100 canvas units, 50 pixels.
  EXPECT_EQ((*half)["rect"], Json({440, 380, 200, 50}));
}

}  // namespace

// Damaged content: what the start-up check refuses (the configuration document, the position
// templates, the verse font) and how the game shows it (a message and a non-zero exit), and a
// damaged aya text met in play (the player is told, the level is skipped, nothing is booked).

#include <fstream>
#include <functional>

#include "app/content_check.h"
#include "assets_copy.h"
#include "board/PositionTemplate.h"
#include "common/spawn.h"
#include "engine/log.h"
#include "engine/text.h"
#include "game_run_fixture.h"
#include "screens/MenuScreenObj.h"
#include "ui/popup.h"

namespace app_test {
namespace {

// The shipped template 12/7 with its cells changed by `change`, as a template file.
std::string ChangedTemplate(const std::function<void(std::vector<board::TesselCell>&)>& change) {
  auto text = engine::Resources::Default().ReadText("LevelPositionTemplates/12/7");
  board::TemplateRead t = board::ParsePositionTemplate(text.value());
  EXPECT_TRUE(t.ok()) << t.error;
  change(t.cells);
  return board::WrapStrings(
      {board::WrapStrings({board::WrapStrings({board::WrapCells(t.cells)})})});
}

TEST(ContentCheck, TheShippedContentPasses) {
  const auto error =
      hexaya::FindContentError(engine::Resources::Default(), engine::TextEngine::Shared());
  EXPECT_FALSE(error) << error->what();
}

TEST(ContentCheck, DamagedContentIsAnErrorNamingTheResource) {
  struct Case {
    const char* what;
    std::function<void(AssetsCopy&)> damage;
    const char* path;
    const char* reason;
  } cases[] = {
      {"garbage configuration",
       [](AssetsCopy& a) { a.Write("config/initial_parameters.json", "\x01garbage{{"); },
       "config/initial_parameters", "not a configuration document: not valid JSON"},
      {"configuration of the wrong shape",
       [](AssetsCopy& a) { a.Write("config/initial_parameters.json", R"({"appVersion":[1]})"); },
       "config/initial_parameters", "appVersion: expected an object"},
      {"no configuration", [](AssetsCopy& a) { a.Remove("config/initial_parameters.json"); },
       "config/initial_parameters", "not found"},
      {"a template cell off the grid",
       [](AssetsCopy& a) {
         a.Write("LevelPositionTemplates/12/7.json",
                 ChangedTemplate([](auto& cells) { cells[5].x = 40; }));
       },
       "LevelPositionTemplates/12/7", "cell 5 (40, "},
      {"a template cell twice",
       [](AssetsCopy& a) {
         a.Write("LevelPositionTemplates/12/7.json",
                 ChangedTemplate([](auto& cells) { cells[3] = cells[1]; }));
       },
       "LevelPositionTemplates/12/7", "cell 3 (" /* ... */},
      {"a template that jumps",
       [](AssetsCopy& a) {
         a.Write("LevelPositionTemplates/12/7.json",
                 ChangedTemplate([](auto& cells) { std::swap(cells[2], cells[9]); }));
       },
       "LevelPositionTemplates/12/7", "no neighbour of the cell before it"},
      {"a template too short",
       [](AssetsCopy& a) {
         a.Write("LevelPositionTemplates/12/7.json",
                 ChangedTemplate([](auto& cells) { cells.resize(11); }));
       },
       "LevelPositionTemplates/12/7", "has 11 cells, 12 letters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssetsCopy assets;
    c.damage(assets);
    const auto error = hexaya::FindContentError(engine::Resources::AtFolder(assets.root()),
                                                engine::TextEngine::Shared());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path(), c.path);
    EXPECT_NE(error->reason().find(c.reason), std::string::npos) << error->reason();
  }
}

TEST(ContentCheck, AMissingVerseFontIsAContentError) {
  engine::TextEngine noFonts;
  auto error = hexaya::FindContentError(engine::Resources::Default(), noFonts);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->path(), "font \"verse\"");
  EXPECT_NE(error->reason().find("fonts-hosny-amiri"), std::string::npos);
  ASSERT_TRUE(noFonts.RegisterFont("verse", engine::TextEngine::Shared().FontPath("verse")));
  error = hexaya::FindContentError(engine::Resources::Default(), noFonts);
  EXPECT_FALSE(error) << error->what();
}

// The real game on a damaged assets folder: it says what is wrong and ends with status 3.
TEST(ContentCheck, TheGameStopsAtStartWithAMessageAndAnErrorStatus) {
  AssetsCopy assets;
  assets.Write("config/initial_parameters.json", "not a document");
  const std::filesystem::path data = assets.root() / "data-folder";
  const std::filesystem::path out = assets.root() / "stderr.txt";
  EXPECT_EQ(test_spawn::Run({HEXAYA_BINARY, "--headless", "--frames", "300", "--assets",
                             assets.root(), "--data-dir", data},
                            {}, out),
            3);
  std::ifstream in(out);
  const std::string said((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(said.find("content is missing or damaged (config/initial_parameters: not a "
                      "configuration document"),
            std::string::npos)
      << said;
}

// The real game in a window, whose position templates are read while the window opens: a
// damaged one still stops it with the message and status 3, before any frame and before
// anything is saved.
TEST(ContentCheck, AWindowedGameStopsBeforeItsFirstFrameOnADamagedTemplate) {
  if (std::string(getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "") != "dummy")
    GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  AssetsCopy assets;
  assets.Write("LevelPositionTemplates/12/7.json",
               ChangedTemplate([](auto& cells) { cells.resize(11); }));
  const std::filesystem::path data = assets.root() / "data-folder";
  const std::filesystem::path err = assets.root() / "stderr.txt";
  const std::filesystem::path out = assets.root() / "stdout.txt";
  EXPECT_EQ(test_spawn::Run({HEXAYA_BINARY, "--frame-stats", "3", "--assets", assets.root(),
                             "--data-dir", data.string()},
                            out, err),
            3);
  std::ifstream errIn(err), outIn(out);
  const std::string said((std::istreambuf_iterator<char>(errIn)), {});
  const std::string printed((std::istreambuf_iterator<char>(outIn)), {});
  EXPECT_NE(said.find("content is missing or damaged (LevelPositionTemplates/12/7: "),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("has 11 cells, 12 letters"), std::string::npos) << said;
  EXPECT_EQ(printed.find("frames_presented"), std::string::npos) << "no frame ran: " << printed;
  EXPECT_FALSE(std::filesystem::exists(data / "prefs.json"));
}

// A damaged aya text met in play: the first aya of the Quran, Latin only.
TEST_F(GameRunTest, ADamagedAyaIsSkippedWithoutBookingAndThePlayerIsTold) {
  AssetsCopy assets;
  assets.Write("quran/001/001", "In the name of God");
  DefaultAssets useThem(assets.root());
  auto run = Start();
  run->ToMenu();
  ASSERT_EQ(run->Position(), "001001");
  engine::Log::Capture log;
  run->driver->Tap(run->session.objects().menu->playButton->gameObject());
  run->driver->Frames(30);

  EXPECT_TRUE(log.Contains("quran/001/001"));
  EXPECT_TRUE(run->driver->PopupShowing(hexaya::kNoticePopup));
  auto* text = run->session.objects().noticeText->GetComponent<engine::TextBox>();
  EXPECT_NE(text->text.find(")"), std::string::npos);  // names the aya
  EXPECT_EQ(run->driver->CurrentScreen(), hexaya::kMenuScreen);
  EXPECT_FALSE(run->driver->PopupShowing("win"));
  EXPECT_EQ(run->Position(), "001002");
  EXPECT_EQ(run->session.GetDataInGame().ProgressEarnReward, 0);
  EXPECT_TRUE(run->session.database().CountOldReadAyat().empty());

  // The next press plays the next aya.
  run->driver->Tap(run->session.objects().noticeOk->gameObject());
  run->driver->Frames(30);
  ASSERT_TRUE(run->driver->PressPlay());
  EXPECT_EQ(run->driver->LevelInPlay(), "001002");
}

}  // namespace
}  // namespace app_test

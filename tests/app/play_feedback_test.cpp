// What a player hears and sees around a find, on the whole game: the sound of a found word and
// of a selection that ends without one, the settings gear that follows the help buttons, and
// the motivation message that waits for the win popup to close.
#include <algorithm>
#include <string>
#include <vector>

#include "board/TesselContainerManager.h"
#include "boosters/BoosterManager.h"
#include "game_run_fixture.h"
#include "level/LevelBot.h"
#include "screens/SettingsPopup.h"
#include "screens/WinPopup.h"
#include "ui/popup.h"

namespace app_test {
namespace {

using Cells = std::vector<board::TesselObj*>;
using Sounds = std::vector<std::string>;

class PlayFeedbackTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    run = Start();
    run->ToMenu();
  }

  hexaya::GameDriver& driver() { return *run->driver; }
  level::LevelBot& bot() { return run->driver->bot(); }
  board::TesselContainer* Layer() {
    board::TesselContainerManager* board = run->game().tesselContainerManager.get();
    return board ? board->GetCurrentTesselLayer() : nullptr;
  }
  Cells FirstOpenWord() {
    auto words = level::LevelBot::OpenWordPaths(*Layer());
    return words.empty() ? Cells{} : words.front();
  }

  // The reading position and difficulty the next press of play starts from.
  void PlayFrom(const std::string& id, int difficulty) {
    player::DataInGame& data = run->session.GetDataInGame();
    data.diffLevel = difficulty;
    data.randomLevels = false;
    run->session.levelSelection()->updateCurrentAya(id);
    run->session.SaveData("notDef");
  }

  // Play pressed, the sura start message tapped away, the board waiting for a finger.
  void PlayToBoard() {
    ASSERT_TRUE(driver().PressPlay());
    ASSERT_TRUE(driver().RunUntil(
        [&] {
          if (driver().PopupShowing("suraStart")) bot().Tap({0, 0});
          return bot().BoardReady() && !driver().PopupShowing("suraStart");
        },
        30));
  }

  // The word sounds played since the last call, in order.
  Sounds WordSounds() {
    Sounds out;
    for (const auto& p : run->audio.played())
      if (p.oneShot && (p.clip == "word_correct" || p.clip == "word_wrong")) out.push_back(p.clip);
    run->audio.ClearPlayed();
    return out;
  }

  engine::Button* Gear() {
    engine::SceneObject* o =
        run->session.objects().settings->gameObject().Find("settingColumn/gearButton");
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }
  bool ColumnOpen() { return run->session.objects().settings->isOpenSetting; }

  std::unique_ptr<GameRun> run;
};

// ------------------------------------------------------------------------------- sounds

TEST_F(PlayFeedbackTest, AFoundWordSoundsRightAndOnlyASelectionWithoutAWordSoundsWrong) {
  PlayFrom("002255", 3);  // four words on a board
  PlayToBoard();
  struct Case {
    const char* what;
    float holdSeconds;  // the finger stays down this long after the last letter
  };
  // At 20 frames a second the finger lifts before the word's completion has run; held, it
  // lifts after.
  for (const Case& c : {Case{"lifted at once", 0}, Case{"held, then lifted", 0.4f}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(driver().RunUntil([&] { return bot().BoardReady(); }, 10));
    const Cells word = FirstOpenWord();
    ASSERT_GE(word.size(), 2u);
    std::vector<engine::Ref<board::TesselObj>> refs(word.begin(), word.end());
    WordSounds();
    bot().Press(word.front()->gameObject().CanvasPosition());
    for (size_t i = 1; i < word.size(); ++i) bot().MoveTo(word[i]->gameObject().CanvasPosition());
    if (c.holdSeconds > 0) bot().RunFor(c.holdSeconds);
    bot().Release();
    bot().RunFor(0.5f);
    ASSERT_TRUE(std::all_of(refs.begin(), refs.end(), [](auto& r) { return !r || r->isCompleted; }))
        << "the word was not taken";
    EXPECT_EQ(WordSounds(), Sounds{"word_correct"});
  }

  // Two letters that spell nothing: one wrong sound, at the release.
  ASSERT_TRUE(driver().RunUntil([&] { return bot().BoardReady(); }, 10));
  const Cells word = FirstOpenWord();
  ASSERT_GE(word.size(), 3u) << "the test needs a word of three letters or more";
  WordSounds();
  bot().Press(word[0]->gameObject().CanvasPosition());
  bot().MoveTo(word[1]->gameObject().CanvasPosition());
  EXPECT_EQ(WordSounds(), Sounds{}) << "nothing sounds while the finger is down";
  bot().Release();
  bot().RunFor(0.5f);
  EXPECT_FALSE(word[0]->isCompleted);
  EXPECT_EQ(WordSounds(), Sounds{"word_wrong"});

  // A press and release off the board selects nothing, so nothing sounds.
  bot().Tap({0, 600});
  bot().RunFor(0.3f);
  EXPECT_EQ(WordSounds(), Sounds{});
}

// ---------------------------------------------------------------------------------- gear

TEST_F(PlayFeedbackTest, TheGearIsOffAndOnWithTheHelpButtonsAndAlwaysOpensOffTheGame) {
  boosters::BoosterManager* boosters = run->session.objects().boosters;
  engine::Button* gear = Gear();
  ASSERT_NE(gear, nullptr);
  ASSERT_TRUE(gear->interactable);
  PlayFrom("002003", 1);  // no sura start message over the board

  // Every frame from play to a used help: the gear follows the shuffle button.
  int mismatches = 0;
  bot().onFrame = [&] {
    if (driver().CurrentScreen() == "game" &&
        gear->interactable != boosters->buttonShuffle->interactable)
      ++mismatches;
  };
  PlayToBoard();
  ASSERT_FALSE(boosters->ButtonsInteractable()) << "the helps wait a few seconds";
  driver().Tap(gear->gameObject());
  bot().RunFor(0.3f);
  EXPECT_FALSE(ColumnOpen()) << "the gear opened while the helps were off";

  ASSERT_TRUE(driver().RunUntil([&] { return boosters->ButtonsInteractable(); }, 15));
  EXPECT_TRUE(gear->interactable);
  driver().Tap(gear->gameObject());
  bot().RunFor(0.3f);
  EXPECT_TRUE(ColumnOpen());
  driver().Tap(gear->gameObject());
  bot().RunFor(0.3f);
  EXPECT_FALSE(ColumnOpen());

  // A shuffle turns the helps off for its duration, and the gear with them.
  driver().Tap(boosters->buttonShuffle->gameObject());
  bot().Step();
  EXPECT_FALSE(gear->interactable);
  ASSERT_TRUE(driver().RunUntil([&] { return boosters->ButtonsInteractable(); }, 15));
  EXPECT_TRUE(gear->interactable);
  EXPECT_EQ(mismatches, 0);
  bot().onFrame = nullptr;

  // Left while the helps are still off, the game hands the menu a gear that opens.
  run->scene->backKeyPressed = true;
  bot().Step();
  ASSERT_EQ(driver().CurrentScreen(), "menu");
  ASSERT_TRUE(driver().PressPlay());
  run->scene->backKeyPressed = true;
  bot().Step();
  ASSERT_EQ(driver().CurrentScreen(), "menu");
  EXPECT_TRUE(gear->interactable);
  driver().Tap(gear->gameObject());
  bot().RunFor(0.3f);
  EXPECT_TRUE(ColumnOpen());
}

// ---------------------------------------------------------------------------- motivation

TEST_F(PlayFeedbackTest, TheMotivationMessageWaitsUntilTheWinPopupIsClosed) {
  const hexaya::GameSceneObjects& o = run->session.objects();
  PlayToBoard();
  // Enough levels played for the message to be due at this win.
  player::DataInGame& data = run->session.GetDataInGame();
  if (!data.motivationMessageParams) data.motivationMessageParams.emplace();
  data.motivationMessageParams->levelPassed = 100;
  const int32_t shownBefore = data.motivationMessageParams->showCount;

  ASSERT_TRUE(driver().PlayLevel().won);
  ASSERT_TRUE(o.win->animating());
  bool covered = false;
  ASSERT_TRUE(driver().RunUntil(
      [&] {
        covered = covered || driver().PopupShowing(hexaya::kMotivationPopup);
        return !o.win->animating();
      },
      10));
  bot().RunFor(1.0f);
  EXPECT_FALSE(covered) << "the message covered the count-up";
  EXPECT_FALSE(driver().PopupShowing(hexaya::kMotivationPopup));
  EXPECT_EQ(run->session.motivationsShown(), 0);

  // The next button is the player's to press, and the message follows the closing popup.
  driver().Tap(o.win->nextLevelButton->gameObject());
  bot().Step();
  EXPECT_FALSE(driver().PopupShowing(screens::WinPopup::kPopupId));
  EXPECT_TRUE(driver().PopupShowing(hexaya::kMotivationPopup));
  EXPECT_EQ(run->session.motivationsShown(), 1);
  EXPECT_EQ(data.motivationMessageParams->showCount, shownBefore + 1);
  EXPECT_EQ(data.motivationMessageParams->levelPassed, 1) << "counted again from the next level";

  bot().RunFor(0.5f);
  PopUpFrameWork::Popup* message = o.popups->GetPopupById(hexaya::kMotivationPopup);
  driver().Tap(*message->gameObject().Find("card/ok"));
  bot().RunFor(0.5f);
  EXPECT_FALSE(driver().PopupShowing(hexaya::kMotivationPopup));
  EXPECT_EQ(driver().CurrentScreen(), "game");
  EXPECT_EQ(run->session.motivationsShown(), 1);
}

}  // namespace
}  // namespace app_test

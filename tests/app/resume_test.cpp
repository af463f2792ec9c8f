// A level left before it is won comes back as it was through the menu and across a restart on
// the same data folder, including one that follows a kill: the data folder is copied the
// moment after the finger found a word, as the disk holds it when the process dies.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/TesselContainerManager.h"
#include "boosters/BoosterManager.h"
#include "game_run_fixture.h"
#include "level/LevelBot.h"
#include "level/WordHintTileManager.h"
#include "ui/popup.h"

namespace app_test {
namespace {

// A one-part aya with more than four candidate words: four are hidden at difficulty 3.
constexpr const char* kLevel = "002019";

class ResumeRun : public GameRunTest {
 protected:
  // The folder as a kill would leave it: the files as they are on disk now.
  std::filesystem::path KilledCopy() {
    const std::filesystem::path copy = dir / "killed";
    std::filesystem::create_directories(copy);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file())
        std::filesystem::copy_file(entry.path(), copy / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    return copy;
  }

  // On the menu, the hardest difficulty, the reading position on kLevel.
  static void PrepareLevel(GameRun& run) {
    run.ToMenu();
    run.session.GetDataInGame().diffLevel = 3;
    run.session.levelSelection()->updateCurrentAya(kLevel);
    run.session.SaveData("notDef");
  }
  // Presses play and waits for the board, tapping the sura start message away.
  static void Play(GameRun& run) {
    ASSERT_TRUE(run.driver->PressPlay());
    const bool ready = run.driver->RunUntil(
        [&] {
          if (run.driver->PopupShowing("suraStart")) {
            auto* popups = run.scene->Get<PopUpFrameWork::PopupManager>();
            run.driver->Tap(popups->GetPopupById("suraStart")->gameObject());
          }
          return run.driver->bot().BoardReady();
        },
        20);
    ASSERT_TRUE(ready) << "the board never opened";
  }
  static board::TesselContainer* Layer(GameRun& run) {
    return board::TesselContainerManager::Instance(*run.scene)->GetCurrentTesselLayer();
  }
  static std::vector<std::string> HiddenWords(GameRun& run) {
    std::vector<std::string> out;
    for (const auto& w : run.game().GetCurrentLevelData()->wordsInLevel)
      if (!w->isIgnored) out.push_back(w->word);
    return out;
  }
  static std::set<std::string> FoundWords(GameRun& run) {
    std::set<std::string> out;
    for (const auto& w : run.game().GetCurrentLevelData()->wordsInLevel)
      if (!w->isIgnored && w->completed) out.insert(w->word);
    return out;
  }
  static std::vector<std::string> OpenWordsOnBoard(GameRun& run) {
    std::vector<std::string> out;
    for (const auto& path : level::LevelBot::OpenWordPaths(*Layer(run)))
      out.push_back(path.front()->GetFullWord());
    return out;
  }
  // Traces the first open word of the board in play; the frame of its last letter is the
  // last one run.
  static std::string FindOneWord(GameRun& run) {
    const auto paths = level::LevelBot::OpenWordPaths(*Layer(run));
    EXPECT_FALSE(paths.empty());
    if (paths.empty()) return {};
    level::LevelBot& finger = run.driver->bot();
    finger.Press(paths.front().front()->gameObject().CanvasPosition());
    for (size_t i = 1; i < paths.front().size(); ++i)
      finger.MoveTo(paths.front()[i]->gameObject().CanvasPosition());
    return paths.front().front()->GetFullWord();
  }
  static int HintShow(GameRun& run, const std::string& word) {
    for (const auto& w : run.game().GetCurrentLevelData()->wordsInLevel)
      if (w->word == word) return w->hintShow;
    return -1;
  }
  // The words with revealed hint letters, in board order.
  static std::vector<std::string> Hinted(GameRun& run) {
    std::vector<std::string> out;
    for (const auto& w : run.game().GetCurrentLevelData()->wordsInLevel)
      if (w->hintShow > 0) out.push_back(w->word);
    return out;
  }
  // The hint row tile of the first letter of `word` shows it.
  static bool FirstLetterTileShown(GameRun& run, const std::string& word) {
    auto* rows = level::WordHintTileManager::Instance(*run.scene);
    if (!rows || !rows->currentWordHintLayer) return false;
    for (const auto& ref : rows->currentWordHintLayer->containers) {
      const level::WordHintContainer* c = ref.get();
      if (!c || c->GetWordFull() != word || c->wordHintTilesInGame.empty()) continue;
      const auto& last = c->wordHintTilesInGame.back();  // tiles run from the last letter
      return last && last->Revealed();
    }
    return false;
  }
  static void PressHintLetter(GameRun& run) {
    boosters::BoosterManager* b = run.session.objects().boosters;
    ASSERT_TRUE(run.driver->RunUntil([&] { return b->ButtonsInteractable(); }, 20));
    run.driver->Tap(b->buttonShowWordHintTile->gameObject());
    run.driver->Frames(3);
  }
};

TEST_F(ResumeRun, AWordFoundComesBackThroughTheMenuAndAfterAKill) {
  std::vector<std::string> words;
  std::string first, second;
  std::filesystem::path killed;
  {
    auto run = Start();
    PrepareLevel(*run);
    Play(*run);
    words = HiddenWords(*run);
    ASSERT_GE(words.size(), 3u);
    first = FindOneWord(*run);
    run->driver->bot().Release();
    run->driver->Frames(10);

    run->scene->backKeyPressed = true;  // to the menu
    run->driver->Frames(5);
    ASSERT_EQ(run->driver->CurrentScreen(), "menu");
    Play(*run);
    EXPECT_EQ(run->driver->LevelInPlay(), kLevel);
    EXPECT_EQ(HiddenWords(*run), words) << "the same words are hidden";
    EXPECT_EQ(FoundWords(*run), std::set<std::string>{first});
    const std::vector<std::string> open = OpenWordsOnBoard(*run);
    EXPECT_EQ(std::count(open.begin(), open.end(), first), 0) << "its cells are gone";

    second = FindOneWord(*run);  // killed with the finger still down
    killed = KilledCopy();
  }
  GameRun run(killed);
  run.ToMenu();
  Play(run);
  EXPECT_EQ(HiddenWords(run), words);
  EXPECT_EQ(FoundWords(run), (std::set<std::string>{first, second}));
  const std::vector<std::string> open = OpenWordsOnBoard(run);
  EXPECT_EQ(std::count(open.begin(), open.end(), first), 0);
  EXPECT_EQ(std::count(open.begin(), open.end(), second), 0);

  // The level plays on to its win, booked once.
  const level::LevelBot::Result result = run.driver->PlayLevel();
  EXPECT_TRUE(result.won) << result.failure;
  EXPECT_EQ(result.wordsFound, int(words.size()) - 2);
}

TEST_F(ResumeRun, RevealedHintLettersAndSpentHelpsSurviveARestart) {
  std::string hinted;
  int32_t heldAfter = 0;
  std::filesystem::path killed;
  {
    auto run = Start();
    PrepareLevel(*run);
    Play(*run);
    const int32_t held = run->session.GetDataInGame().boosterWordHintTile;
    ASSERT_GT(held, 0);
    PressHintLetter(*run);
    ASSERT_EQ(Hinted(*run).size(), 1u);
    hinted = Hinted(*run).front();
    heldAfter = run->session.GetDataInGame().boosterWordHintTile;
    EXPECT_EQ(heldAfter, held - 1);
    killed = KilledCopy();
  }
  GameRun run(killed);
  run.ToMenu();
  Play(run);
  EXPECT_EQ(HintShow(run, hinted), 1) << "the letter is still revealed";
  EXPECT_TRUE(FirstLetterTileShown(run, hinted));
  EXPECT_EQ(run.session.GetDataInGame().boosterWordHintTile, heldAfter) << "the help stays spent";

  // The next hint goes on to the next word, as it would have without the restart.
  PressHintLetter(run);
  const std::vector<std::string> now = Hinted(run);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now.front(), hinted);
  EXPECT_EQ(HintShow(run, hinted), 1);
}

TEST_F(ResumeRun, ProgressStoredForAnotherLevelIsIgnored) {
  std::vector<std::string> words;
  std::filesystem::path killed;
  {
    auto run = Start();
    PrepareLevel(*run);
    Play(*run);
    words = HiddenWords(*run);
    FindOneWord(*run);
    killed = KilledCopy();
  }
  GameRun run(killed);
  run.ToMenu();
  run.session.levelSelection()->updateCurrentAya("002021");
  Play(run);
  EXPECT_EQ(run.driver->LevelInPlay(), "002021");
  EXPECT_TRUE(FoundWords(run).empty());
}

}  // namespace
}  // namespace app_test

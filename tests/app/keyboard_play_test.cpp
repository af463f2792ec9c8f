// The game played from the keyboard alone, through the real scene: keys go into the engine's
// input as the window gives them, and the focus, the board and the helps answer them.
#include <algorithm>
#include <set>

#include "board/TesselContainerManager.h"
#include "boosters/BoosterManager.h"
#include "engine/focus.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "game_run_fixture.h"
#include "level/LevelBot.h"
#include "player/data_in_game.h"
#include "screens/MenuScreenObj.h"
#include "screens/WinPopup.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"

namespace app_test {
namespace {

using engine::Key;

class KeyboardPlay : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    run = Start();
    run->ToMenu();
  }

  void Press(Key k, bool shift = false) {
    run->scene->events().QueueKey(k, shift);
    run->driver->Frames(1);
  }
  void Type(const std::string& text) {
    run->scene->events().QueueText(text);
    run->driver->Frames(1);
  }
  engine::FocusNavigator& Focus() { return engine::FocusOf(*run->scene); }
  engine::SceneObject* Focused() { return Focus().Focused(); }
  // Tab until o has the focus; false after more presses than there are targets.
  bool TabTo(const engine::SceneObject& o) {
    const size_t most = Focus().Targets().size() + 1;
    for (size_t i = 0; i < most && Focused() != &o; ++i) Press(Key::Tab);
    return Focused() == &o;
  }
  bool PressWithKeys(const engine::SceneObject& o) {
    if (!TabTo(o)) return false;
    Press(Key::Enter);
    return true;
  }

  board::TesselContainerManager& Board() {
    return *board::TesselContainerManager::Instance(*run->scene);
  }
  std::vector<board::TesselObj*>& Selection() { return Board().tesselSelectedContainer; }
  bool BoardReady() { return run->driver->bot().BoardReady() && !Popup("suraStart"); }
  bool Popup(const char* id) { return run->driver->PopupShowing(id); }

  // Plays from the menu to the game screen with Tab and Enter.
  void KeysToLevel() {
    ASSERT_TRUE(PressWithKeys(run->session.objects().menu->playButton->gameObject()));
    ASSERT_TRUE(run->driver->RunUntil(
        [&] { return run->driver->CurrentScreen() == "game" && run->game().Play(); }, 10));
    ASSERT_TRUE(ReadyWithKeys());
  }
  // Waits for the board, pressing the sura start message away with the keys.
  bool ReadyWithKeys() {
    return run->driver->RunUntil(
        [&] {
          if (Popup("suraStart")) {
            Press(Key::Tab);
            Press(Key::Enter);
          }
          return BoardReady();
        },
        30);
  }

  // Picks the cell with the keys: its letter typed, or, where typing took a twin of it, the
  // letter taken off again and the cell reached with Tab and pressed with Enter.
  void KeyOnto(board::TesselObj& cell) {
    const size_t before = Selection().size();
    Type(cell.GetWord());
    if (cell.isCompleted || (!Selection().empty() && Selection().back() == &cell)) return;
    if (Selection().size() > before) Press(Key::Backspace);
    ASSERT_TRUE(TabTo(cell.gameObject()));
    Press(Key::Enter);
  }
  // The longest open word of the board in play.
  std::vector<board::TesselObj*> LongestWord() {
    auto paths = level::LevelBot::OpenWordPaths(*Board().GetCurrentTesselLayer());
    std::vector<board::TesselObj*> best;
    for (auto& p : paths)
      if (p.size() > best.size()) best = p;
    return best;
  }

  std::unique_ptr<GameRun> run;
};

TEST_F(KeyboardPlay, AWholeLevelIsPlayedFromTheMenuToTheWinWithKeysAlone) {
  KeysToLevel();
  auto& gm = run->game();
  const std::string level = run->driver->LevelInPlay();
  int wordsTyped = 0;
  const bool won = run->driver->RunUntil(
      [&] {
        if (Popup("win")) return true;
        if (Popup("suraStart") || (gm.nextPartBt && gm.nextPartBt->activeInHierarchy())) {
          if (gm.nextPartBt && gm.nextPartBt->activeInHierarchy()) {
            EXPECT_TRUE(PressWithKeys(*gm.nextPartBt));
          }
          ReadyWithKeys();
          return false;
        }
        if (!BoardReady()) return false;
        auto paths = level::LevelBot::OpenWordPaths(*Board().GetCurrentTesselLayer());
        if (paths.empty()) return false;
        std::vector<engine::Ref<board::TesselObj>> path(paths.front().begin(), paths.front().end());
        for (auto& cell : path) {
          if (!cell || !BoardReady()) break;
          KeyOnto(*cell);
          if (Selection().empty()) break;  // the word was taken
        }
        ++wordsTyped;
        run->driver->Frames(3);
        return false;
      },
      600);
  ASSERT_TRUE(won) << "level " << level << " not won from the keyboard";
  EXPECT_GT(wordsTyped, 0);
  // The win popup's next button, from the keyboard too, opens the next aya.
  run->driver->bot().RunFor(1);
  ASSERT_TRUE(PressWithKeys(run->session.objects().win->nextLevelButton->gameObject()));
  EXPECT_TRUE(run->driver->RunUntil([&] { return run->driver->LevelInPlay() != level; }, 10));
}

TEST_F(KeyboardPlay, BackspaceEscapeAndEnterOnTheSelection) {
  KeysToLevel();
  const std::vector<board::TesselObj*> word = LongestWord();
  ASSERT_GE(word.size(), 3u) << "the first board needs a word of three letters";
  struct Case {
    const char* what;
    size_t typed;    // letters of the word picked first
    Key key;         // then this key
    size_t left;     // cells still selected
    bool leftLevel;  // the key went back to the menu
    bool toldWrong;  // the letters were judged a wrong word, as a lifted finger's are
  };
  const Case cases[] = {
      {"Backspace takes the last letter off", 3, Key::Backspace, 2, false, false},
      {"Backspace on one letter empties the selection", 1, Key::Backspace, 0, false, true},
      {"Escape lets the selection go quietly and stays", 2, Key::Escape, 0, false, false},
      {"Enter on the last cell lifts the selection", 2, Key::Enter, 0, false, true},
      {"Space on the last cell lifts it too", 2, Key::Space, 0, false, true},
      {"Escape with nothing selected is the back key", 0, Key::Escape, 0, true, false},
  };
  auto toldWrong = [&] {
    bool wrong = false;
    for (const auto& p : run->audio.played()) wrong = wrong || p.clip == "word_wrong";
    return wrong;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < c.typed; ++i) KeyOnto(*word[i]);
    ASSERT_EQ(Selection().size(), c.typed);
    if (c.typed > 0) {
      EXPECT_EQ(Focused(), &word[c.typed - 1]->gameObject());
    }
    run->audio.ClearPlayed();
    Press(c.key);
    EXPECT_EQ(toldWrong(), c.toldWrong);
    ASSERT_EQ(Selection().size(), c.left);
    for (size_t i = 0; i < c.left; ++i) EXPECT_EQ(Selection()[i], word[i]);
    if (c.leftLevel) {  // the level's cells are gone with it
      run->driver->Frames(2);
      EXPECT_EQ(run->driver->CurrentScreen(), "menu");
    } else {
      EXPECT_FALSE(word.back()->isCompleted) << "a part of the word was taken as the word";
      EXPECT_EQ(run->driver->CurrentScreen(), "game");
      if (c.left > 0) Press(Key::Escape);
      EXPECT_TRUE(Selection().empty());
      EXPECT_FALSE(run->scene->events().IsPointerDown());
    }
  }
}

TEST_F(KeyboardPlay, ALetterExtendsOnlyFromTheLastCellAndPrefersTheFocusedNeighbour) {
  KeysToLevel();
  const std::vector<board::TesselObj*> word = LongestWord();
  ASSERT_GE(word.size(), 2u);
  KeyOnto(*word[0]);
  // A letter no neighbour of the last cell shows is refused: nothing is added.
  std::string absent;
  for (const char* letter : {"ظ", "ض", "غ", "ث", "ذ", "ص", "ش"}) {
    bool near = false;
    for (const board::TesselObj* n : word[0]->GetTesselsConnectAround())
      if (n->GetWord() == letter) near = true;
    if (!near) {
      absent = letter;
      break;
    }
  }
  ASSERT_FALSE(absent.empty());
  Type(absent);
  EXPECT_EQ(Selection().size(), 1u);
  // The focused neighbour is taken over the others with its letter.
  board::TesselObj* next = word[1];
  ASSERT_TRUE(TabTo(next->gameObject()));
  Type(next->GetWord());
  ASSERT_EQ(Selection().size(), 2u);
  EXPECT_EQ(Selection().back(), next);
  Press(Key::Escape);
}

TEST_F(KeyboardPlay, TabVisitsEveryButtonOfTheMenuAndShiftTabGoesBack) {
  engine::SceneObject& menu = run->session.objects().menu->gameObject();
  std::vector<engine::Button*> buttons;
  menu.GetComponentsInChildren(buttons);
  std::set<const engine::SceneObject*> pressable;
  for (engine::Button* b : buttons) {
    if (!b->interactable || !b->gameObject().activeInHierarchy()) continue;
    bool interactable = false;
    const engine::SceneObject* hit =
        run->scene->events().Raycast(b->gameObject().CanvasPosition(), &interactable);
    if (hit && interactable && (hit == &b->gameObject() || hit->IsChildOf(&b->gameObject())))
      pressable.insert(&b->gameObject());
  }
  ASSERT_GE(pressable.size(), 2u);
  const size_t targets = Focus().Targets().size();
  std::vector<const engine::SceneObject*> order;
  for (size_t i = 0; i < targets; ++i) {
    Press(Key::Tab);
    order.push_back(Focused());
  }
  for (const engine::SceneObject* b : pressable)
    EXPECT_NE(std::find(order.begin(), order.end(), b), order.end())
        << b->name() << " is never focused";
  // One more Tab comes round to the first; Shift+Tab walks the same way back.
  Press(Key::Tab);
  EXPECT_EQ(Focused(), order.front());
  for (size_t i = order.size(); i-- > 0;) {
    Press(Key::Tab, true);
    EXPECT_EQ(Focused(), order[i]) << "Shift+Tab, " << i;
  }
}

TEST_F(KeyboardPlay, TheDownArrowScrollsTheSuraListOnPastWhatShows) {
  run->session.objects().screens->Show("levels");
  run->driver->bot().RunFor(1);
  // The list's items are reused as it scrolls: a sura is told by the text its item shows.
  auto shown = [](const engine::SceneObject& o) {
    const auto* box = o.GetComponentInChildren<engine::TextBox>();
    return box ? box->text : std::string();
  };
  std::set<std::string> first;
  for (const auto& t : Focus().Targets()) first.insert(shown(*t.object));
  ASSERT_GT(first.size(), 3u);
  std::string reached;
  for (int i = 0; i < 80 && reached.empty(); ++i) {
    Press(Key::Down);
    run->driver->Frames(2);
    if (Focused() && !first.count(shown(*Focused()))) reached = shown(*Focused());
  }
  EXPECT_FALSE(reached.empty()) << "the arrow never reached a sura below the first screenful";
  EXPECT_EQ(run->driver->CurrentScreen(), "levels");
}

TEST_F(KeyboardPlay, ANumberKeyUsesItsHelpAsATapWould) {
  KeysToLevel();
  // The helps wake a moment after the board opens.
  engine::Button* letterHelp = run->session.objects().boosters->buttonShowWordHintTile.get();
  ASSERT_TRUE(
      run->driver->RunUntil([&] { return Focus().Reachable(letterHelp->gameObject()); }, 30));
  auto& data = run->session.GetDataInGame();
  const int heldBefore = data.boosterWordHintTile;
  const int goldBefore = data.gold;
  run->audio.ClearPlayed();
  Press(Key::Digit1);
  run->driver->bot().RunFor(0.5f);
  EXPECT_TRUE(data.boosterWordHintTile < heldBefore || data.gold < goldBefore)
      << "key 1 used no letter help";
  bool sounded = false;
  for (const auto& p : run->audio.played())
    if (p.clip == "button_click" || p.clip == boosters::kSoundHintUsed) sounded = true;
  EXPECT_TRUE(sounded);
  // With a popup over the board the key reaches nothing.
  run->session.objects().popups->Show("notice");
  run->driver->bot().RunFor(0.5f);
  const int held = data.boosterWordHintTile, gold = data.gold;
  Press(Key::Digit1);
  run->driver->bot().RunFor(0.5f);
  EXPECT_EQ(data.boosterWordHintTile, held);
  EXPECT_EQ(data.gold, gold);
}

// A typed letter holds the board with the keyboard's pointer until the word is done; a mouse
// click or a finger meanwhile must still be answered: the typed letters are let go as Escape
// lets them go (not judged, not taken), then the new press is taken as usual.
TEST_F(KeyboardPlay, ATapWhileTypedLettersHoldTheBoardLetsThemGoAndIsTaken) {
  KeysToLevel();
  engine::Button* letterHelp = run->session.objects().boosters->buttonShowWordHintTile.get();
  ASSERT_TRUE(
      run->driver->RunUntil([&] { return Focus().Reachable(letterHelp->gameObject()); }, 30));
  const std::vector<board::TesselObj*> word = LongestWord();
  ASSERT_GE(word.size(), 3u);
  auto toldWrong = [&] {
    bool wrong = false;
    for (const auto& p : run->audio.played()) wrong = wrong || p.clip == "word_wrong";
    return wrong;
  };
  engine::EventSystem& events = run->scene->events();

  // The mouse on the letter help.
  KeyOnto(*word[0]);
  KeyOnto(*word[1]);
  ASSERT_EQ(Selection().size(), 2u);
  auto& data = run->session.GetDataInGame();
  const int heldBefore = data.boosterWordHintTile;
  const int goldBefore = data.gold;
  run->audio.ClearPlayed();
  run->driver->Tap(letterHelp->gameObject());
  run->driver->bot().RunFor(0.5f);
  EXPECT_TRUE(data.boosterWordHintTile < heldBefore || data.gold < goldBefore)
      << "the tap on the letter help was dropped while the typed letters held the board";
  EXPECT_FALSE(events.IsPointerDown()) << "the keyboard's press is still held";
  EXPECT_TRUE(Selection().empty());
  EXPECT_FALSE(toldWrong()) << "the typed letters were judged as a lifted finger's are";
  EXPECT_FALSE(word.back()->isCompleted);
  EXPECT_TRUE(run->game().tesselsSelected.empty());

  // A finger on the board: its cell starts a selection of its own.
  KeyOnto(*word[0]);
  ASSERT_EQ(Selection().size(), 1u);
  run->audio.ClearPlayed();
  run->driver->bot().Press(word[1]->gameObject().CanvasPosition());
  EXPECT_FALSE(events.IsPointerDown(engine::EventSystem::kKeyboardPointer));
  EXPECT_TRUE(events.IsPointerDown());
  ASSERT_EQ(Selection().size(), 1u);
  EXPECT_EQ(Selection().front(), word[1]);
  EXPECT_FALSE(toldWrong());
  run->driver->bot().Release();
  EXPECT_TRUE(Selection().empty());
  EXPECT_FALSE(events.IsPointerDown());
}

}  // namespace
}  // namespace app_test

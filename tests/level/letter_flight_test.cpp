// The letters of a found word fly from the board into the hint tiles of that word, each into
// the tile of its own letter, through pointer events on the real board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Letters.h"
#include "game_fixture.h"

namespace leveltest {
namespace {

using board::TesselObj;
using Path = std::vector<TesselObj*>;

class LetterFlight : public GameFixture {
 protected:
  // The hint container of `word` among the rows shown, when exactly one shows it.
  level::WordHintContainer* OnlyContainerOf(const std::string& word) const {
    std::vector<level::WordHintContainer*> all;
    game.hintRows->gameObject().GetComponentsInChildren(all);
    level::WordHintContainer* found = nullptr;
    for (level::WordHintContainer* c : all) {
      if (!c->gameObject().activeInHierarchy() || c->GetWordFull() != word) continue;
      if (found) return nullptr;
      found = c;
    }
    return found;
  }
  // An open word whose letters differ from their mirror (so a mirrored landing shows), with
  // one hint container and other words left on its board.
  Path WordToWatch() const {
    const auto words = OpenWords();
    if (words.size() < 2) return {};
    for (const Path& w : words) {
      const std::vector<std::string> letters = board::SplitLetters(w.front()->GetFullWord());
      bool mirrored = false;
      for (size_t k = 0; k < letters.size(); ++k)
        mirrored = mirrored || letters[k] != letters[letters.size() - 1 - k];
      if (mirrored && OnlyContainerOf(w.front()->GetFullWord())) return w;
    }
    return {};
  }
};

TEST_F(LetterFlight, EachLetterLandsOnTheTileOfItsOwnLetter) {
  Path word;
  for (const char* id : {"002255", "002003", "002004", "003007"}) {
    Start(id, 3);
    word = WordToWatch();
    if (!word.empty()) break;
  }
  ASSERT_FALSE(word.empty()) << "no level of the list has a word to watch";
  const std::string text = word.front()->GetFullWord();
  const level::WordHintContainer* container = OnlyContainerOf(text);
  ASSERT_NE(container, nullptr);
  const int n = int(word.size());
  ASSERT_EQ(int(container->wordHintTilesInGame.size()), n);

  // Tile of letter k, read from what each tile shows; laid out right to left.
  std::vector<const level::WordHintTile*> tileOf(size_t(n), nullptr);
  const std::vector<std::string> letters = board::SplitLetters(text);
  for (int k = 0; k < n; ++k) {
    tileOf[size_t(k)] = container->TileAt(n - 1 - k);
    ASSERT_EQ(tileOf[size_t(k)]->Letter(), letters[size_t(k)]);
  }
  engine::RebuildLayoutTree(game.hintRows->gameObject());
  EXPECT_GT(tileOf[0]->gameObject().CanvasPosition().x,
            tileOf[size_t(n - 1)]->gameObject().CanvasPosition().x);

  std::vector<engine::Ref<TesselObj>> cells(word.begin(), word.end());
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE("letter " + std::to_string(k) + " of " + text);
    EXPECT_EQ(word[size_t(k)]->word, letters[size_t(k)]);
    EXPECT_EQ(word[size_t(k)]->Target.get(), &tileOf[size_t(k)]->gameObject())
        << "bound to the tile of letter " << n - 1 - k;
  }

  bot->Trace(word);
  // Half way: every letter is on its way, none has landed.
  RunFor(0.2f);
  for (const auto& c : cells) {
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->gameObject().activeSelf()) << "landed too early";
  }
  RunFor(0.8f);
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE("letter " + std::to_string(k) + " of " + text);
    TesselObj* cell = cells[size_t(k)].get();
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->gameObject().activeSelf()) << "still flying";
    const engine::Vec2 landed = cell->gameObject().CanvasPosition();
    const engine::Vec2 own = tileOf[size_t(k)]->gameObject().CanvasPosition();
    EXPECT_NEAR(landed.x, own.x, 1.0f);
    EXPECT_NEAR(landed.y, own.y, 1.0f);
    EXPECT_TRUE(tileOf[size_t(k)]->Revealed());
  }
}

}  // namespace
}  // namespace leveltest

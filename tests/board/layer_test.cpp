// A board layer set up from a template: word injection, dropped found words, cell binding,
// content errors, and the look of a cell.
#include <gtest/gtest.h>

#include <set>

#include "board/Letters.h"
#include "board/TesselContainer.h"
#include "board_fixture.h"
#include "engine/log.h"

namespace {

using boardtest::BoardFixture;
using boardtest::Words;

class LayerTest : public BoardFixture {};

// Word texts used below: Arabic letters, one code unit each.
const char* kKitab = "كتاب";
const char* kQalam = "قلم";

TEST_F(LayerTest, SevenLettersReadAFolderTenTemplateAndLayTheWordsAlongItsPath) {
  auto* layer = MakeLayer();
  // The letters add up to 1 + 4 + 1 + 1 = 7, below the smallest folder, so the template comes from
  // folder 10.
  auto words = Words({{"ب", true}, {kKitab, false}, {"س", true}, {"ن", true}});
  // Letters are counted, not bytes: this word takes eight bytes in UTF-8.
  ASSERT_EQ(board::LetterCount(kKitab), 4);
  layer->Setup(words, 0);

  ASSERT_EQ(pathsRead.size(), 1u);
  EXPECT_EQ(pathsRead[0].rfind("LevelPositionTemplates/10/", 0), 0u) << pathsRead[0];
  // The template number is chosen at random, so it is read back from the path: 23 characters of
  // LevelPositionTemplates/ and 3 of 10/ come before it.
  int r = std::stoi(pathsRead[0].substr(26));
  EXPECT_GE(r, 1);
  EXPECT_LE(r, 50);
  // Loads the same template again, to compare the layer with the path it must have used. Asking
  // for 7 letters leads to folder 10 as well.
  board::TemplateRead t = board::LoadPositionTemplate(board::DefaultResourceReader(), 7, r);
  ASSERT_TRUE(t.ok());

  // The template has places to spare; the layer keeps only as many from the start of the path as
  // there are letters.
  ASSERT_EQ(layer->tesselCells.size(), 7u);
  const char* expectedLetters[] = {"ب", "ك", "ت", "ا", "ب", "س", "ن"};
  for (size_t j = 0; j < 7; ++j) {
    EXPECT_EQ(layer->tesselCells[j].x, t.cells[j].x);
    EXPECT_EQ(layer->tesselCells[j].y, t.cells[j].y);
    EXPECT_EQ(layer->tesselCells[j].letter, expectedLetters[j]);
  }
  // Cell 0 belongs to the filler in front, so index 1 is the first cell of the four-letter word.
  // Each of its cells carries the whole word as its key.
  EXPECT_EQ(layer->tesselCells[1].keyWord, kKitab);
  EXPECT_TRUE(layer->tesselCells[0].isIgnored);
  EXPECT_FALSE(layer->tesselCells[2].isIgnored);

  // Bound cells: the grid cells at the template coordinates, active, with ordinals per word.
  ASSERT_EQ(layer->tesselObjsInGame.size(), 7u);
  // One number per cell, counted by entry: the four cells of the second word share ordinal 1, and
  // the entries after it go on with 2 and 3.
  const int ordinals[] = {0, 1, 1, 1, 1, 2, 3};
  for (size_t j = 0; j < 7; ++j) {
    auto* cell = layer->tesselObjsInGame[j];
    EXPECT_EQ(cell->GetX(), t.cells[j].x);
    EXPECT_EQ(cell->GetY(), t.cells[j].y);
    EXPECT_TRUE(cell->gameObject().activeSelf());
    EXPECT_EQ(cell->GetKeyWord(), ordinals[j]);
    EXPECT_EQ(cell->GetWord(), expectedLetters[j]);
    // The words lie end to end along one path, so neighbours are expected across word borders too,
    // unlike on a generated board.
    if (j > 0) {
      EXPECT_TRUE(cell->CanConnect(layer->tesselObjsInGame[j - 1]));
    }
  }
  // Counts over the whole grid, so a cell left active outside the seven in play would show up.
  int active = 0;
  for (auto* o : layer->GetTesselObjs()) active += o->gameObject().activeSelf();
  EXPECT_EQ(active, 7);
  EXPECT_EQ(layer->tesselsLayer.at(kKitab).size(), 4u);
  EXPECT_EQ(layer->tesselsLayer.at("ب").size(), 1u);
  EXPECT_TRUE(layer->LoadSuccess);
  EXPECT_EQ(layer->totalCharRemainInLevel, 7);
  EXPECT_EQ(layer->ActualWordDatas.size(), 4u);

  // The manager hears of it 0.02 s later, not at once.
  EXPECT_EQ(manager.loadReports, 0);
  // One frame of 0.01 s is still short of the delay; two more bring the total to 0.03 s, past it.
  RunFrames(1, 0.01f);
  EXPECT_EQ(manager.loadReports, 0);
  RunFrames(2, 0.01f);
  EXPECT_EQ(manager.loadReports, 1);

  layer->AddTesselLayer();
  ASSERT_EQ(game.layersHanded.size(), 1u);
  EXPECT_EQ(game.layersHanded[0].at(kKitab), layer->tesselsLayer.at(kKitab));
}

TEST_F(LayerTest, TwentyFiveLettersUseEveryCellOfAFolderTwentyFiveTemplate) {
  auto* layer = MakeLayer();
  std::string longWord;
  // Even places get one letter and odd places the other, 13 and 12 of them. The word fills folder
  // 25 to the last cell, so 25 distinct cells mean that none was bound twice.
  for (int i = 0; i < 25; ++i) longWord += (i % 2) ? "ل" : "م";
  layer->Setup(Words({{longWord.c_str(), false}}), 0);
  EXPECT_EQ(pathsRead.at(0).rfind("LevelPositionTemplates/25/", 0), 0u);
  EXPECT_EQ(layer->tesselObjsInGame.size(), 25u);
  std::set<board::TesselObj*> distinct(layer->tesselObjsInGame.begin(),
                                       layer->tesselObjsInGame.end());
  EXPECT_EQ(distinct.size(), 25u);
}

TEST_F(LayerTest, FoundWordsAreLeftOutAndOrdinalsRestartOverTheWordsInPlay) {
  auto* layer = MakeLayer();
  auto words = Words({{"ب", true}, {kKitab, false}, {"س", true}, {kQalam, false}, {"ن", true}});
  // The word is marked before Setup, because Setup decides which entries take part.
  words[1]->completed = true;
  layer->Setup(words, 0);
  ASSERT_EQ(layer->tesselObjsInGame.size(), 6u);  // 10 letters less the 4 of the found word
  std::vector<std::string> texts;
  std::vector<int> ordinals;
  for (auto* c : layer->tesselObjsInGame) {
    texts.push_back(c->GetFullWord());
    ordinals.push_back(c->GetKeyWord());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"ب", "س", kQalam, kQalam, kQalam, "ن"}));
  // Ordinals count the words still in play: the three-letter word is entry 3 in the list but gets
  // 2, the same index it has in ActualWordDatas.
  EXPECT_EQ(ordinals, (std::vector<int>{0, 1, 2, 2, 2, 3}));
  EXPECT_EQ(layer->ActualWordDatas.size(), 4u);
  EXPECT_EQ(layer->ActualWordDatas[2]->word, kQalam);
  EXPECT_FALSE(layer->tesselsLayer.count(kKitab));

  // A found word's text also drops a later entry with that text; fillers are never dropped.
  auto again = Words({{"ق", true}, {kQalam, false}, {kQalam, false}, {"ق", true}, {kKitab, false}});
  again[1]->completed = true;
  // The found text takes out both of its entries, completed or not, which leaves 1 + 1 + 4 = 6
  // cells. The two equal fillers stay, and one word is still open, so the layer is not handed
  // back.
  layer->Setup(again, 0);
  EXPECT_EQ(layer->tesselObjsInGame.size(), 6u);
  EXPECT_EQ(layer->tesselObjsInGame.front()->GetFullWord(), "ق");
  EXPECT_EQ(layer->tesselObjsInGame[1]->GetFullWord(), "ق");
  EXPECT_TRUE(manager.removed.empty());
}

// Every entry in play has its own ordinal, its place among the open words (ActualWordDatas),
// even when two entries side by side carry the same text; the level controller compares the
// two to tell a word traced over its own cells from one traced over other words' cells.
TEST_F(LayerTest, EveryEntryInPlayIsNumberedByItsPlaceAmongTheOpenWords) {
  struct Case {
    const char* what;
    content::WordList words;
    // Indices into words. The entries are reached through pointers, so they can be marked
    // completed even though the case itself is const.
    std::vector<size_t> found;  // entries completed before the set-up
    std::vector<int> ordinals;  // per cell in play
  };
  const Case cases[] = {
      {"two equal fillers",
       Words({{"ب", true}, {"ب", true}, {kQalam, false}}),
       {},
       {0, 1, 2, 2, 2}},
      {"equal fillers made neighbours by a found word",
       Words({{"ن", true}, {kKitab, false}, {"ن", true}, {kQalam, false}}),
       {1},
       {0, 1, 2, 2, 2}},
      {"the same word twice",
       Words({{kQalam, false}, {kQalam, false}, {"س", true}}),
       {},
       {0, 0, 0, 1, 1, 1, 2}},
      {"distinct entries",
       Words({{"ب", true}, {kKitab, false}, {"س", true}}),
       {},
       {0, 1, 1, 1, 1, 2}},
  };
  auto* layer = MakeLayer();
  // One layer runs through the cases in turn, so each Setup must also clear what the one before it
  // left behind.
  for (const Case& c : cases) {
    for (size_t k : c.found) c.words[k]->completed = true;
    layer->Setup(c.words, 0);
    std::vector<int> ordinals;
    for (auto* cell : layer->tesselObjsInGame) ordinals.push_back(cell->GetKeyWord());
    EXPECT_EQ(ordinals, c.ordinals) << c.what;
    for (auto* cell : layer->tesselObjsInGame) {
      // The cast turns a negative ordinal into a huge number, so this one comparison guards both
      // ends of the range before the index is used.
      ASSERT_LT(size_t(cell->GetKeyWord()), layer->ActualWordDatas.size()) << c.what;
      EXPECT_EQ(layer->ActualWordDatas[size_t(cell->GetKeyWord())]->word, cell->GetFullWord())
          << c.what;
    }
  }
}

TEST_F(LayerTest, ALayerWithNothingToFindIsHandedBackToTheManager) {
  auto* layer = MakeLayer();
  auto fillersOnly = Words({{"ب", true}, {"س", true}});
  // Fillers are not words to find, so a layer made only of them counts as solved. It goes to the
  // manager's removed list, and LoadSuccess stays false.
  layer->Setup(fillersOnly, 0);
  EXPECT_FALSE(layer->hasNotSolved());
  ASSERT_EQ(manager.removed.size(), 1u);
  EXPECT_FALSE(layer->LoadSuccess);

  auto allFound = Words({{"ب", true}, {kQalam, false}});
  allFound[1]->completed = true;
  layer->Setup(allFound, 0);
  EXPECT_EQ(manager.removed.size(), 2u);
  // The load report normally comes with a delay, so some frames must pass before its absence means
  // anything.
  RunFrames(5);
  EXPECT_EQ(manager.loadReports, 0);

  auto open = Words({{kQalam, false}});
  // The words are assigned directly, which tests hasNotSolved without a Setup. The extra
  // parentheses keep the comma from splitting the macro's argument.
  EXPECT_TRUE((layer->wordDatas = open, layer->hasNotSolved()));
}

TEST_F(LayerTest, MissingOrShortTemplateIsAContentErrorAndTheLayerStillPlays) {
  auto* layer = MakeLayer();
  // The layer picks one of the fifty at random, so each of them has to be overridden for the
  // outcome to be certain.
  for (int r = 1; r <= 50; ++r) overrides[board::TemplateResourcePath(10, r)] = "";
  engine::Log::Capture log;
  layer->Setup(Words({{kKitab, false}, {kQalam, false}}), 0);
  EXPECT_TRUE(log.Contains("content error: position template LevelPositionTemplates/10/"));
  EXPECT_NE(layer->lastTemplateError.find("is missing"), std::string::npos);
  // A path made on the grid takes its place: every letter on a chain of neighbours.
  ASSERT_EQ(layer->tesselObjsInGame.size(), 7u);
  // A missing template costs only the authored shape. The replacement path still has to link each
  // letter to the one before, or the words could not be traced.
  for (size_t j = 1; j < 7; ++j) {
    EXPECT_TRUE(layer->tesselObjsInGame[j]->CanConnect(layer->tesselObjsInGame[j - 1]));
  }

  // Well-formed but short: 3 cells for 4 letters, so it is the count that is refused and not the
  // nesting.
  std::string shortText = board::WrapStrings({board::WrapStrings(
      {board::WrapStrings({board::WrapCells(std::vector<board::TesselCell>(3))})})});
  for (int r = 1; r <= 50; ++r) overrides[board::TemplateResourcePath(10, r)] = shortText;
  layer->Setup(Words({{kKitab, false}}), 0);
  EXPECT_NE(layer->lastTemplateError.find("has 3 cells, 4 letters need a place"),
            std::string::npos);
  // The short template is dropped as a whole and not filled up, so all four letters have a place
  // again.
  EXPECT_EQ(layer->tesselObjsInGame.size(), 4u);
}

TEST_F(LayerTest, TemplateCellsOffTheGridAreSkipped) {
  auto* layer = MakeLayer();
  std::vector<board::TesselCell> cells(10);
  const auto& g = boardtest::ShippedGrid();
  for (size_t i = 0; i < cells.size(); ++i) {
    // Takes the first ten grid cells in index order. They need not form a path, since this test is
    // only about finding cells by their coordinates.
    cells[i].x = g.cells[i].x;
    cells[i].y = g.cells[i].y;
  }
  cells[1].x = 99;  // no such cell
  std::string text =
      board::WrapStrings({board::WrapStrings({board::WrapStrings({board::WrapCells(cells)})})});
  for (int r = 1; r <= 50; ++r) overrides[board::TemplateResourcePath(10, r)] = text;
  layer->Setup(Words({{kKitab, false}}), 0);
  // The two lists part here: tesselCells keeps an entry for each of the 4 letters, while
  // tesselObjsInGame holds the 3 that found a grid cell. Index j therefore no longer means the
  // same letter in both.
  EXPECT_EQ(layer->tesselCells.size(), 4u);
  ASSERT_EQ(layer->tesselObjsInGame.size(), 3u);
  EXPECT_EQ(layer->tesselObjsInGame[1]->GetWord(), "ا");  // the "ت" had no place
  // The remaining count follows the bound cells, not the letters, so it can still reach zero.
  EXPECT_EQ(layer->totalCharRemainInLevel, 3);
}

TEST_F(LayerTest, ResetEmptiesTheLayerAndHidesEveryCell) {
  auto* layer = MakeLayer();
  layer->Setup(Words({{kKitab, false}, {kQalam, false}}), 0);
  // Setup alone does not raise these flags here, so they are set by hand to give Reset something
  // to clear.
  layer->FinishAnimation = layer->PlayingAnimation = layer->finishedThisContainer = true;
  layer->Reset();
  EXPECT_TRUE(layer->tesselObjsInGame.empty());
  EXPECT_TRUE(layer->tesselCells.empty());
  EXPECT_TRUE(layer->tesselsLayer.empty());
  EXPECT_FALSE(layer->LoadSuccess || layer->FinishAnimation || layer->PlayingAnimation ||
               layer->finishedThisContainer);
  for (auto* o : layer->GetTesselObjs()) EXPECT_FALSE(o->gameObject().activeSelf());
  // This works on the whole grid and not on the cells in play, of which there are none after
  // Reset.
  layer->VisibleTesselObj(true);
  for (auto* o : layer->GetTesselObjs()) EXPECT_TRUE(o->gameObject().activeSelf());
}

TEST_F(LayerTest, ACellShowsItsLetterAndASelectedLookOfOtherColours) {
  auto* layer = MakeLayer();
  layer->Setup(Words({{kKitab, false}}), 0);
  RunFrames(1);
  board::TesselObj* cell = layer->tesselObjsInGame[0];
  auto* bkg = cell->GetTesselImage();
  auto* letter = cell->wordImage.get();
  ASSERT_TRUE(bkg && letter);
  EXPECT_EQ(bkg->shape, engine::Image::Shape::HexagonFlat);
  EXPECT_EQ(letter->letter, "ك");
  // A new cell starts at scale zero with its letter hidden. It needs ShowText or the appear clip
  // before it can be seen.
  EXPECT_EQ(cell->gameObject().rect.localScale, engine::Vec2(0, 0));  // grown by its animation
  EXPECT_FALSE(letter->gameObject().activeSelf());

  cell->ShowText();
  EXPECT_TRUE(letter->gameObject().activeSelf());
  EXPECT_EQ(letter->color, engine::Color::Black());
  EXPECT_NEAR(bkg->gameObject().rect.sizeDelta.x, 120, 0.01);

  // The normal colour is remembered and not written out, so the test asks only that selection
  // changes it and that deselection brings back exactly the same one.
  const engine::Color normal = bkg->color;
  cell->SetSelected(true, false);
  EXPECT_NE(bkg->color, normal);
  EXPECT_EQ(letter->color, engine::Color::White());
  cell->SetSelected(false, true);
  EXPECT_EQ(bkg->color, normal);
  EXPECT_EQ(letter->color, engine::Color::Black());

  // The appear clip ends with the cell at full size and its letter shown.
  cell->VisibleWord(false);
  cell->PlayAppearAnimation();
  // The clip runs over time, so enough frames must pass for it to end. Scale and rotation are then
  // compared exactly, because it must finish on its final values and not near them.
  RunFrames(40);
  EXPECT_EQ(cell->gameObject().rect.localScale, engine::Vec2(1, 1));
  EXPECT_TRUE(letter->gameObject().activeSelf());
  EXPECT_EQ(bkg->gameObject().rect.rotationZ, 0);  // the shake has settled
}

// A sprite table that has no entry for any letter. Null is how GetWordsImage says that a letter is
// missing, so the cell must check for it.
class NoLetters : public board::IBoardPictures {
 public:
  const board::WordImageData* GetWordsImage(const std::string&) const override { return nullptr; }
  board::BlockPicture GetBlock(bool) const override {
    return {nullptr, engine::Color::Hex(0xff0000)};
  }
};

TEST_F(LayerTest, ALetterMissingFromTheSpriteTableHasNoSelectedLookButStillPlays) {
  auto* layer = MakeLayer();
  NoLetters pictures;
  // The table is swapped on every grid cell before Setup, since it is not known beforehand which
  // cells the random template will use.
  for (auto* o : layer->GetTesselObjs()) o->pictures = &pictures;
  layer->Setup(Words({{kQalam, false}}), 0);
  board::TesselObj* cell = layer->tesselObjsInGame.at(0);
  const engine::Color before = cell->GetTesselImage()->color;
  cell->SetSelected(true, false);
  EXPECT_EQ(cell->GetTesselImage()->color, before);
  // Without a letter image the selection is refused as a whole: the flag stays false along with
  // the colour, so state and look agree. The layer still has its three cells.
  EXPECT_FALSE(cell->selected);
  EXPECT_EQ(layer->tesselObjsInGame.size(), 3u);
}

TEST(Letters, SplitsCodePointsAndCountsCodeUnits) {
  EXPECT_EQ(board::SplitLetters("كتاب"), (std::vector<std::string>{"ك", "ت", "ا", "ب"}));
  // For these letters the count equals the number of pieces, which lets it stand for the number of
  // cells a word needs. Outside the basic plane the two can differ, as the next count of 1 + 2 = 3
  // shows.
  EXPECT_EQ(board::LetterCount("كتاب"), 4);
  EXPECT_EQ(board::LetterCount(""), 0);
  EXPECT_EQ(board::LetterCount("a\xF0\x9F\x98\x80"), 3);  // one astral code point: two units
  EXPECT_EQ(board::SplitLetters("\xD8").size(), 1u);      // a cut sequence stays one piece
}

}  // namespace

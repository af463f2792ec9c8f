// The position generator: random self-avoiding paths, its bounded and self-cleaning attempts,
// the nested output format, the level file and the template maker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "board/Letters.h"
#include "board/MakePositionCreateFile.h"
#include "board/MakeTemplates.h"
#include "board/TesselContainerCreateLevelPosition.h"
#include "board_fixture.h"
#include "engine/log.h"

namespace {

using board::TesselCell;
using boardtest::BoardFixture;
using boardtest::Words;
namespace fs = std::filesystem;

// Every board of a layer text: per word, its cells.
std::vector<std::vector<std::vector<TesselCell>>> Boards(const std::string& layerText) {
  std::vector<std::vector<std::vector<TesselCell>>> out;
  // Wrappers nest as strings: a layer text holds board texts, a board text holds word texts, and
  // only a word's array holds cell objects, so each level needs its own parse. Malformed text or a
  // missing key throws, which gtest counts as a failed test.
  const auto layer = nlohmann::json::parse(layerText);
  for (const auto& boardText : layer.at("private_ad")) {
    std::vector<std::vector<TesselCell>> words;
    const auto boardJson = nlohmann::json::parse(boardText.get<std::string>());
    for (const auto& wordText : boardJson.at("private_ad")) {
      std::vector<TesselCell> cells;
      const auto word = nlohmann::json::parse(wordText.get<std::string>());
      for (const auto& c : word.at("private_ad")) cells.push_back(board::TesselCellFromJson(c));
      words.push_back(cells);
    }
    out.push_back(words);
  }
  return out;
}

// Both pointers stay null until Make has run, and nothing here deletes them. A test that needs
// another number of boards sets game.boards before it calls Make.
class GeneratorTest : public BoardFixture {
 protected:
  board::TesselContainer* layer = nullptr;
  board::TesselContainerCreateLevelPosition* gen = nullptr;

  void Make(const content::WordList& words) {
    // The flag goes on before the layer is set up, because in generator mode Setup binds no cells
    // for play and reads no template. The generator's own Setup comes last, once the layer has its
    // words.
    game.generator = true;
    layer = MakeLayer();
    gen = layer->GetComponent<board::TesselContainerCreateLevelPosition>();
    // ASSERT macros leave the enclosing function with a plain return, so a helper that uses them
    // has to be void.
    ASSERT_TRUE(gen);
    layer->Setup(words, 0);
    gen->Setup();
  }

  // Checks one board: words in order, paths of neighbours, no cell used twice.
  void ExpectValidBoard(const std::vector<std::vector<TesselCell>>& board,
                        const content::WordList& words) {
    const auto& g = boardtest::ShippedGrid();
    // The sizes are asserted, not just expected, because the loops below index board[w] and
    // letters[j] by the other container's length.
    ASSERT_EQ(board.size(), words.size());
    // One set serves the whole board, so it catches a cell shared by two words as well as a path
    // that crosses itself.
    std::set<int> used;
    for (size_t w = 0; w < words.size(); ++w) {
      std::vector<std::string> letters = board::SplitLetters(words[w]->word);
      ASSERT_EQ(board[w].size(), letters.size());
      for (size_t j = 0; j < board[w].size(); ++j) {
        const TesselCell& c = board[w][j];
        EXPECT_EQ(c.letter, letters[j]);
        EXPECT_EQ(c.keyWord, words[w]->word);
        // This holds for filler entries too: generated cells leave the flag clear, while a layer
        // set up for play sets it on a filler's cell.
        EXPECT_FALSE(c.isIgnored);
        EXPECT_EQ(g.Find(c.x, c.y), c.letterPosition);
        EXPECT_TRUE(used.insert(c.letterPosition).second) << "cell used twice";
        // Only steps inside one word must touch. The first cell of a word may lie anywhere, so j =
        // 0 is left out.
        if (j > 0) {
          EXPECT_TRUE(g.AreNeighbours(board[w][j - 1].letterPosition, c.letterPosition));
        }
      }
    }
  }
};

TEST_F(GeneratorTest, TenBoardsOfDisjointNeighbourPathsAndOneReport) {
  // Six entries with 1 + 1 + 4 + 1 + 3 + 1 = 11 letters, so each board needs eleven different
  // cells.
  auto words =
      Words({{"ب", true}, {"س", true}, {"كتاب", false}, {"ن", true}, {"قلم", false}, {"ر", true}});
  Make(words);
  EXPECT_TRUE(layer->tesselObjsInGame.empty());  // generator mode: no play set-up
  EXPECT_TRUE(pathsRead.empty());
  // One call is one try, which adds a board or adds nothing. A generator that has given up does
  // not reach LoadBoardSuccess, so the assertion on LoadBoardFailed is what ends the loop in that
  // case.
  while (!gen->LoadBoardSuccess) {
    int before = gen->countCreateBoardSuccess;
    bool made = gen->MakeLevelPosition();
    EXPECT_EQ(gen->countCreateBoardSuccess, before + (made ? 1 : 0));
    ASSERT_FALSE(gen->LoadBoardFailed) << gen->failure;
  }
  EXPECT_EQ(gen->countCreateBoardSuccess, 10);
  // The manager gets one report for the whole layer, not one per board.
  EXPECT_EQ(manager.loadReports, 1);
  EXPECT_FALSE(gen->MakeLevelPosition());  // done: further calls change nothing
  EXPECT_EQ(gen->countCreateBoardSuccess, 10);

  auto boards = Boards(gen->jsonData);
  ASSERT_EQ(boards.size(), 10u);
  for (const auto& b : boards) ExpectValidBoard(b, words);
  // The map holds the cells of a single board: after ten boards the four-letter word has 4 cells,
  // not 40.
  EXPECT_EQ(gen->tesselsInLevel.at("كتاب").size(), 4u);

  // Setup starts over.
  gen->Setup();
  EXPECT_TRUE(gen->jsonData.empty() && gen->gridCellsData.empty());
  EXPECT_EQ(gen->countCreateBoardSuccess, 0);
  EXPECT_FALSE(gen->LoadBoardSuccess);
}

TEST_F(GeneratorTest, AOneLetterWordIsItsStartCell) {
  game.boards = 1;
  auto words = Words({{"ب", false}});
  Make(words);
  ASSERT_TRUE(gen->MakeAllBoards());
  // A path of one cell has no step to take and so no dead end, and on an empty board any start is
  // free. The first attempt must succeed.
  EXPECT_EQ(gen->attempts, 1);
  auto boards = Boards(gen->jsonData);
  ASSERT_EQ(boards.size(), 1u);
  ExpectValidBoard(boards[0], words);
}

TEST_F(GeneratorTest, MarksLeftByEarlierAttemptsNeverBlockLaterOnes) {
  // As a dead end once left them: every cell marked, candidates or not.
  game.boards = 3;
  std::string word25(25 * 2, '\0');
  word25.clear();
  // The letter takes two bytes in UTF-8, so it is appended as a string; the word has 25 letters in
  // 50 bytes.
  for (int i = 0; i < 25; ++i) word25 += "م";
  auto words = Words({{word25.c_str(), false}});
  Make(words);
  // If an attempt trusted marks it did not set itself, it would find no free start cell here and
  // every board would fail.
  for (auto* c : layer->GetTesselObjs()) c->HasWord = true;
  // A random path of 25 cells can run into dead ends many times before one gets through, so the
  // limit is set high to keep chance from failing the test.
  gen->maxAttemptsPerBoard = 100000;
  ASSERT_TRUE(gen->MakeAllBoards()) << gen->failure;
  for (const auto& b : Boards(gen->jsonData)) ExpectValidBoard(b, words);
}

TEST_F(GeneratorTest, ALayerThatCannotFitIsGivenUpAndReported) {
  std::string tooLong;
  // Forty letters against 36 cells: no path can exist, so only the attempt limit can end the
  // search. The count of exactly 500 below shows that the whole allowance is spent first.
  for (int i = 0; i < 40; ++i) tooLong += "م";
  Make(Words({{tooLong.c_str(), false}}));
  gen->maxAttemptsPerBoard = 500;
  // The capture starts after Make because the message comes from MakeAllBoards. The repeated-text
  // test below starts its capture before Make, since that message is logged during set-up.
  engine::Log::Capture log;
  EXPECT_FALSE(gen->MakeAllBoards());
  EXPECT_TRUE(gen->LoadBoardFailed);
  EXPECT_EQ(gen->attempts, 500);
  EXPECT_NE(gen->failure.find("40 letters on a grid of 36 cells"), std::string::npos)
      << gen->failure;
  EXPECT_TRUE(log.Contains("[TesselContainerCreateLevelPosition] layer 0: no board after 500"));
  // Giving up shows in LoadBoardFailed, failure and the log; the manager's load report is kept for
  // success.
  EXPECT_EQ(manager.loadReports, 0);
}

TEST_F(GeneratorTest, ARepeatedTextIsReportedAndEachEntryStillGetsItsOwnPath) {
  engine::Log::Capture log;
  game.boards = 5;
  auto words = Words({{"ب", false}, {"كتاب", false}, {"ب", false}});
  Make(words);
  // The text is listed once although two entries carry it. The boards still hold three words,
  // since ExpectValidBoard wants one path per entry and no shared cell.
  EXPECT_EQ(gen->repeatedTexts, (std::vector<std::string>{"ب"}));
  EXPECT_TRUE(log.Contains("layer 0 holds the text \"ب\" 2 times"));
  ASSERT_TRUE(gen->MakeAllBoards());
  for (const auto& b : Boards(gen->jsonData)) ExpectValidBoard(b, words);
}

class LevelFileTest : public GeneratorTest {
 protected:
  // gtest builds a new fixture object for each test, so the test's name in the path gives each one
  // its own folder. The folder is not created here, which lets a test check that nothing was
  // written; remove_all accepts a path that does not exist.
  fs::path dir =
      fs::temp_directory_path() /
      ("hexaya_board_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void TearDown() override { fs::remove_all(dir); }
  // Binary mode keeps the bytes as written, so two files can be compared exactly. A file that
  // cannot be opened reads as an empty string.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(LevelFileTest, TwoLayersMakeOneFileNamedAfterTheLevelAndTheGameMovesOn) {
  game.generator = true;
  game.boards = 2;
  auto* first = MakeLayer();
  auto* second = MakeLayer();
  // Layer number and order in manager.generators agree here, and the file is expected to hold the
  // layers in that same order.
  second->Layer = 1;
  auto w1 = Words({{"كتاب", false}});
  auto w2 = Words({{"قلم", false}, {"ن", false}});
  first->Setup(w1, 0);
  second->Setup(w2, 0);
  for (auto* l : {first, second}) {
    auto* g = l->GetComponent<board::TesselContainerCreateLevelPosition>();
    g->Setup();
    manager.generators.push_back(g);
  }
  auto* writer = scene.root().AddComponent<board::MakePositionCreateFile>();
  writer->tesselContainerManager = &manager;
  writer->gameManager = &game;
  writer->originPath = dir.string();
  // The writer refuses while generators are unfinished, and it must do so before it creates the
  // output folder.
  EXPECT_FALSE(writer->CreateFileJson());  // not done yet: nothing written
  EXPECT_FALSE(fs::exists(dir));
  for (auto* g : manager.generators) ASSERT_TRUE(g->MakeAllBoards());
  ASSERT_TRUE(writer->CreateFileJson());
  EXPECT_EQ(game.filesWritten, 1);

  // The file name is the game's resource name followed by _Position.json, inside originPath.
  auto file = nlohmann::json::parse(Slurp(dir / "255_Position.json"));
  ASSERT_EQ(file.at("private_ad").size(), 2u);
  auto b1 = Boards(file["private_ad"][0].get<std::string>());
  auto b2 = Boards(file["private_ad"][1].get<std::string>());
  ASSERT_EQ(b1.size(), 2u);
  ASSERT_EQ(b2.size(), 2u);
  ExpectValidBoard(b1[0], w1);
  ExpectValidBoard(b2[1], w2);
  // The reader of templates takes the first word of the first board of the first layer.
  auto t = board::ParsePositionTemplate(Slurp(dir / "255_Position.json"));
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t.cells.size(), 4u);
}

TEST_F(LevelFileTest, UnsafeNamesAndUnwritableFoldersWriteNothing) {
  // Both kinds of slash are refused, as are the empty name and the two dot names, so a name cannot
  // lead out of the output folder.
  const std::pair<const char*, bool> names[] = {{"255", true}, {"", false},     {".", false},
                                                {"..", false}, {"../x", false}, {"a\\b", false}};
  for (auto [name, ok] : names)
    EXPECT_EQ(board::MakePositionCreateFile::IsPlainName(name), ok) << name;

  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, leaving a regular file. Using that
  // file as a folder in the next path makes the write fail whatever the user's rights are.
  std::ofstream(dir / "file") << "x";
  std::string error;
  EXPECT_FALSE(board::MakePositionCreateFile::CreateGameLevelJson(
      "{}", (dir / "file" / "a.json").string(), &error));
  EXPECT_FALSE(error.empty());

  game.generator = true;
  game.resourceName = "../escape";
  auto* l = MakeLayer();
  l->Setup(Words({{"قلم", false}}), 0);
  auto* g = l->GetComponent<board::TesselContainerCreateLevelPosition>();
  g->Setup();
  // The board is finished first, so the name is the only thing left that can stop the writer.
  ASSERT_TRUE(g->MakeAllBoards());
  manager.generators = {g};
  auto* writer = scene.root().AddComponent<board::MakePositionCreateFile>();
  writer->tesselContainerManager = &manager;
  writer->gameManager = &game;
  // From the folder out, the name ../escape would land in dir itself, which is why the check below
  // looks for the file there.
  writer->originPath = (dir / "out").string();
  engine::Log::Capture log;
  EXPECT_FALSE(writer->CreateFileJson());
  EXPECT_TRUE(log.Contains("is not a plain file name"));
  EXPECT_FALSE(fs::exists(dir / "escape_Position.json"));
  EXPECT_EQ(game.filesWritten, 0);
}

TEST_F(LevelFileTest, TheTemplateMakerWritesReadableTemplatesPerFolder) {
  board::MakeTemplatesOptions o;
  o.outputDir = dir.string();
  o.minLetters = 24;
  o.maxLetters = 25;
  o.perSize = 3;
  board::MakeTemplatesReport report = board::MakeTemplates(boardtest::ShippedGrid(), o);
  ASSERT_TRUE(report.ok()) << report.error;
  // Two sizes, 24 and 25, with three templates each make six files.
  EXPECT_EQ(report.filesWritten, 6);
  // Maps a resource path to the files just written: LevelPositionTemplates/24/1 loses its prefix
  // and becomes 24/1.json under dir. A missing file must give nullopt, which the loader reports as
  // an error.
  auto reader = [&](const std::string& path) -> std::optional<std::string> {
    fs::path p = dir / (path.substr(std::string("LevelPositionTemplates/").size()) + ".json");
    if (!fs::exists(p)) return std::nullopt;
    return Slurp(p);
  };
  for (int n : {24, 25})
    for (int r = 1; r <= 3; ++r) {
      auto t = board::LoadPositionTemplate(reader, n, r);
      EXPECT_TRUE(t.ok()) << t.error;
      EXPECT_EQ(t.cells.size(), size_t(n));
    }
  EXPECT_FALSE(board::LoadPositionTemplate(reader, 25, 4).ok());

  // The same seed makes the same templates.
  fs::path again = dir / "again";
  // Only the folder changes, so equal files mean that the output depends on the options and the
  // grid alone. The second folder lies inside dir and is removed with it.
  o.outputDir = again.string();
  ASSERT_TRUE(board::MakeTemplates(boardtest::ShippedGrid(), o).ok());
  EXPECT_EQ(Slurp(dir / "25" / "2.json"), Slurp(again / "25" / "2.json"));

  o.outputDir = (dir / "25" / "1.json").string();  // a file, not a folder
  EXPECT_FALSE(board::MakeTemplates(boardtest::ShippedGrid(), o).ok());
}

}  // namespace

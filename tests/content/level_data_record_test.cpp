// The level record: text clean-up, parts of a long aya, joined groups, found words, the booking
// of a win, and what happens when content is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/level_data.h"
#include "content/localization_helper.h"
#include "content/quran_index.h"
#include "content/word_candidates.h"
#include "engine/log.h"

namespace content {
namespace {

// Stands in for the game around a record: the flags are plain fields a test sets before SetUp, and
// the two calls that would change progress are written to lists, so a test can check both what was
// reported and that nothing was.
struct FakeHost : LevelHost {
  bool generatorMode = false;
  bool dailyChallenge = false;
  bool randomPlay = false;
  int difficulty = 1;
  std::vector<std::string> currentAyaUpdates;
  std::vector<std::pair<int, int>> booked;

  bool makeLevelPosition() const override { return generatorMode; }
  bool DailyChallengeMode() const override { return dailyChallenge; }
  bool randomLevels() const override { return randomPlay; }
  int diffLevel() const override { return difficulty; }
  void updateCurrentAya(const std::string& id) override { currentAyaUpdates.push_back(id); }
  void addAyaProgress(int sura, int aya) override { booked.emplace_back(sura, aya); }
};

const std::string kAya3 = "وَٱلَّذِينَ يُؤْمِنُونَ بِمَآ أُنزِلَ إِلَيْكَ";
const std::string kAya4 = "وَبِٱلْـَٔاخِرَةِ هُمْ يُوقِنُونَ";
const std::string kAya5 = "أُو۟لَٰٓئِكَ عَلَىٰ هُدًى مِّن رَّبِّهِمْ";

// Gives each test a small index, a map of texts by resource path, and a host that records calls.
// GoogleTest builds a new fixture object for each test, so a test may change or erase texts
// without touching the others.
class LevelRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sura 1 has no joined groups. Sura 2 has two, ayat 3 to 5 and aya 7 alone, each kept as a
    // JSON text inside the list.
    index.quranIndexList = {
        {1, 7, "الفاتحة", {}, 0},
        {2, 10, "البقرة", {R"({"private_ad":[3,4,5]})", R"({"private_ad":[7]})"}, 0},
    };
    texts["quran/001/001"] = "بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ";
    texts["quran/001/002"] = "  ٱلْحَمْدُ  لِلَّهِ   رَبِّ ";
    // Three lines stand for three parts. The first ends in a space before the line break, which
    // the test of the parts relies on for its empty last token.
    texts["quran/001/003"] = "قُلْ هُوَ ٱللَّهُ أَحَدٌ \nٱللَّهُ ٱلصَّمَدُ لَمْ يَلِدْ\nوَلَمْ يُولَدْ وَلَمْ يَكُن لَّهُۥ كُفُوًا أَحَدٌۢ";
    texts["quran/002/003"] = kAya3;
    texts["quran/002/004"] = kAya4;
    texts["quran/002/005"] = kAya5;
    texts["quran/002/006"] = "إِنَّ ٱلَّذِينَ كَفَرُوا۟ سَوَآءٌ عَلَيْهِمْ";
    texts["quran/002/007"] = "خَتَمَ ٱللَّهُ عَلَىٰ قُلُوبِهِمْ";
  }

  LevelData Record() {
    // The loader captures the fixture and looks in the map when it is called, so changes made to
    // texts before SetUp take effect, and the fixture must outlive the record.
    TextLoader loader = [this](const std::string& path) {
      engine::TextResult result;
      result.path = path;
      if (auto it = texts.find(path); it != texts.end()) {
        result.text = it->second;
      } else {
        // A missing path leaves the text unset and gives a reason instead; this is how the loader
        // reports failure without throwing.
        result.reason = "no such resource";
      }
      return result;
    };
    return LevelData(host, index, loader, random);
  }

  FakeHost host;
  engine::Random random{17};
  QuranIndex index;
  std::map<std::string, std::string> texts;
};

TEST_F(LevelRecord, CollapsesSpacesAndTrims) {
  LevelData level = Record();
  ASSERT_TRUE(level.SetUp("001002"));
  EXPECT_EQ(level.ayaText, "ٱلْحَمْدُ لِلَّهِ رَبِّ");
  EXPECT_EQ(level.finalWordArray, (std::vector<std::string>{"ٱلْحَمْدُ", "لِلَّهِ", "رَبِّ"}));
}

TEST_F(LevelRecord, AyaWithoutLineBreakHasNoParts) {
  LevelData level = Record();
  ASSERT_TRUE(level.SetUp("001001"));
  EXPECT_EQ(level.ID, "001001");
  EXPECT_EQ(level.cuAya, std::make_pair(1, 1));
  EXPECT_TRUE(level.partArray.empty());
  // Without a line break the part fields stay unset; the text is not treated as a list of one
  // part.
  EXPECT_FALSE(level.ayaTextParts.has_value());
  EXPECT_FALSE(level.fullText.has_value());
  EXPECT_FALSE(level.hasAyaParts);
  EXPECT_TRUE(level.joinedAyat.empty());
  EXPECT_EQ(level.ayatSequence, std::vector<std::string>{"001001"});
  ASSERT_TRUE(level.textAsset.has_value());
  EXPECT_EQ(level.textAsset->name, "001");
  EXPECT_EQ(level.finalWordArray.size(), 4u);
  // A plain aya does not report a new reading position; that happens for joined groups, as the
  // group test below shows.
  EXPECT_TRUE(host.currentAyaUpdates.empty());
}

TEST_F(LevelRecord, ThreeLinesArePlayedAsThreeParts) {
  LevelData level = Record();
  ASSERT_TRUE(level.SetUp("001003"));
  ASSERT_EQ(level.partArray.size(), 3u);
  // The full text ends in a space, and there is a single space between the first two lines
  // although the first already ends in one.
  EXPECT_EQ(*level.fullText,
            "قُلْ هُوَ ٱللَّهُ أَحَدٌ ٱللَّهُ ٱلصَّمَدُ لَمْ يَلِدْ وَلَمْ يُولَدْ وَلَمْ يَكُن "
            "لَّهُۥ كُفُوًا أَحَدٌۢ ");
  // A line that ends in a space keeps an empty last token.
  EXPECT_EQ(level.finalWordArray, (std::vector<std::string>{"قُلْ", "هُوَ", "ٱللَّهُ", "أَحَدٌ", ""}));
  // SetUp has already loaded the first part, so the flag means that another part is still to come,
  // not that the aya was split.
  EXPECT_TRUE(level.hasAyaParts);
  // A copy of the list of shared pointers keeps the first part's entries alive, so the later
  // comparison cannot be misled by a new entry at a reused address.
  const WordList firstPart = level.wordsInLevel;

  ASSERT_TRUE(level.SetUpPart());
  EXPECT_EQ(level.finalWordArray, (std::vector<std::string>{"ٱللَّهُ", "ٱلصَّمَدُ", "لَمْ", "يَلِدْ"}));
  EXPECT_TRUE(level.hasAyaParts);
  EXPECT_NE(level.wordsInLevel, firstPart);

  ASSERT_TRUE(level.SetUpPart());
  EXPECT_EQ(level.finalWordArray.size(), 7u);
  // The flag drops while the last part is being played, so a caller that loops on it stops after
  // three parts and does not ask for a fourth.
  EXPECT_FALSE(level.hasAyaParts);
  EXPECT_EQ(level.partArray.size(), 3u);  // the lines stay for the full verse display

  // Asking for a part after the last is refused with false and leaves the flag down. The capture
  // object takes the log while it is in scope.
  engine::Log::Capture log;
  EXPECT_FALSE(level.SetUpPart());
  EXPECT_FALSE(level.hasAyaParts);
}

TEST_F(LevelRecord, LettersCountAfterTheLastPartCoversTheWholeAya) {
  LevelData level = Record();
  ASSERT_TRUE(level.SetUp("001003"));
  while (level.hasAyaParts) ASSERT_TRUE(level.SetUpPart());
  // Collects the tokens of all three lines, because the count must cover the whole aya while
  // finalWordArray holds the last part alone.
  std::vector<std::string> all;
  for (const auto& line : level.partArray) {
    for (auto& token : SplitTokens(line)) all.push_back(token);
  }
  EXPECT_EQ(level.lettersCount, LevelData::CountWordsListLetters(all));
  // The letters of the three lines after normalisation, 47 in all: the first line is 2 + 2 + 4 + 3
  // = 11. Fixed numbers also catch a mistake in the counting function, which the line above uses
  // on both sides.
  EXPECT_EQ(level.lettersCount, 11 + 14 + 22);
}

TEST_F(LevelRecord, JoinedGroupIsTheSameLevelFromAnyOfItsAyat) {
  const std::string expectedText = kAya3 + " * " + kAya4 + " * " + kAya5;
  const std::vector<std::string> sequence = {"002003", "002004", "002005"};
  // Filled on the first pass and compared on the next two, so the tokens must not depend on which
  // aya of the group was asked for.
  std::vector<std::string> firstTokens;
  for (const char* id : {"002003", "002004", "002005"}) {
    // The host is shared by all three passes; without clearing, the updates would pile up and the
    // check for a single one would fail.
    host.currentAyaUpdates.clear();
    LevelData level = Record();
    ASSERT_TRUE(level.SetUp(id)) << id;
    EXPECT_EQ(level.ayaText, expectedText) << id;
    EXPECT_EQ(level.joinedAyat, (std::vector<int>{3, 4, 5})) << id;
    EXPECT_EQ(level.ayatSequence, sequence) << id;
    // The text asset is that of the last aya in the group, whichever one was asked for, while ID
    // keeps the identifier that was passed in.
    EXPECT_EQ(level.textAsset->name, "005") << id;
    EXPECT_EQ(level.ID, id);
    if (firstTokens.empty()) firstTokens = level.finalWordArray;
    EXPECT_EQ(level.finalWordArray, firstTokens) << id;
    // Sequential play goes on after the group.
    EXPECT_EQ(host.currentAyaUpdates, std::vector<std::string>{"002005"}) << id;
  }
}

TEST_F(LevelRecord, RandomPlayLeavesTheReadingPositionAlone) {
  host.randomPlay = true;
  LevelData level = Record();
  // The same identifier in sequential play reports 002005, so the empty list below comes from the
  // random play flag.
  ASSERT_TRUE(level.SetUp("002004"));
  EXPECT_TRUE(host.currentAyaUpdates.empty());
}

TEST_F(LevelRecord, GroupOfOneAyaIsAPlainAya) {
  LevelData grouped = Record();
  ASSERT_TRUE(grouped.SetUp("002007"));
  // The group list is filled with its one aya, so a non-empty joinedAyat does not by itself mean
  // that several texts were joined. The text has no star, and no reading position is reported.
  EXPECT_EQ(grouped.joinedAyat, std::vector<int>{7});
  EXPECT_EQ(grouped.ayatSequence, std::vector<std::string>{"002007"});
  EXPECT_EQ(grouped.ayaText, texts["quran/002/007"]);
  EXPECT_EQ(grouped.finalWordArray.size(), 4u);
  EXPECT_TRUE(host.currentAyaUpdates.empty());
  grouped.Save();
  // The aya is booked once, although it is both the level's own aya and a member of a group.
  EXPECT_EQ(host.booked, (std::vector<std::pair<int, int>>{{2, 7}}));
}

struct SaveCase {
  const char* id;
  bool daily;
  std::vector<std::pair<int, int>> booked;
};

// Starting from the middle aya, 002004, a win books 3, 4 and 5 of sura 2. In a daily challenge
// Save books nothing and also leaves levelCompleted false.
TEST_F(LevelRecord, SaveBooksEveryAyaOfTheLevelExceptInADailyChallenge) {
  const SaveCase cases[] = {
      {"001001", false, {{1, 1}}},
      {"002004", false, {{2, 3}, {2, 4}, {2, 5}}},
      {"001001", true, {}},
      {"002004", true, {}},
  };
  for (const auto& c : cases) {
    // One host serves all four cases, so earlier bookings must go before the next record is saved.
    host.booked.clear();
    host.dailyChallenge = c.daily;
    LevelData level = Record();
    ASSERT_TRUE(level.SetUp(c.id));
    level.Save();
    EXPECT_EQ(host.booked, c.booked) << c.id << (c.daily ? " daily" : "");
    EXPECT_EQ(level.levelCompleted, !c.daily) << c.id;
  }
}

TEST_F(LevelRecord, FoundWordMarksEveryOpenEntryOfThatText) {
  LevelData level = Record();
  auto entry = [](const std::string& word, bool ignored) {
    auto e = std::make_shared<WordData>();
    e->word = word;
    e->isIgnored = ignored;
    return e;
  };
  // The entries are set by hand, without SetUp. The same word stands at places 1 and 3, so one
  // call to FoundWord has to complete both and not stop at the first match.
  level.wordsInLevel = {entry("ب", true), entry("كتب", false), entry("قال", false),
                        entry("كتب", false)};
  level.FoundWord("كتب");
  EXPECT_TRUE(level.wordsInLevel[1]->completed);
  EXPECT_TRUE(level.wordsInLevel[3]->completed);
  EXPECT_FALSE(level.wordsInLevel[2]->completed);

  level.FoundWord("كَتَبَ");  // not the normal form: no match
  // This word is not in the level at all: a miss changes nothing, and the filler at place 0 stays
  // open too.
  level.FoundWord("ملك");
  EXPECT_FALSE(level.wordsInLevel[2]->completed);
  EXPECT_FALSE(level.wordsInLevel[0]->completed);
}

TEST_F(LevelRecord, EntriesAreNormalisedWordsAndFillers) {
  // Replaces the fixture's five words with eleven, and must come before SetUp, which reads the
  // text.
  texts["quran/002/006"] =
      "إِنَّ ٱلَّذِينَ كَفَرُوا۟ سَوَآءٌ عَلَيْهِمْ ءَأَنذَرْتَهُمْ أَمْ لَمْ تُنذِرْهُمْ لَا "
      "يُؤْمِنُونَ";
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    for (bool generator : {false, true}) {
      host.difficulty = difficulty;
      host.generatorMode = generator;
      LevelData level = Record();
      ASSERT_TRUE(level.SetUp("002006"));
      int words = 0;
      for (const auto& e : level.wordsInLevel) {
        // Filtering a word that is already in normal form changes nothing, so equality here shows
        // that the stored word was filtered.
        EXPECT_EQ(e->word, LocalizationHelper::filterW(e->word));
        EXPECT_EQ(e->hintShow, 0);
        EXPECT_FALSE(e->completed);
        // In generator mode no entry is ignored, not even one of a single letter. Otherwise
        // exactly the one-letter entries are ignored.
        if (generator) {
          EXPECT_FALSE(e->isIgnored);
        }
        if (LetterLength(e->word) > 1) {
          ++words;
          EXPECT_FALSE(e->isIgnored);
        } else if (!generator) {
          EXPECT_TRUE(e->isIgnored);
        }
      }
      // Difficulty 1 gives one word, 2 gives two, but 3 gives four, so the number of words does
      // not simply follow the level.
      EXPECT_EQ(words, difficulty == 3 ? 4 : difficulty) << "difficulty " << difficulty;
    }
  }
}

TEST_F(LevelRecord, MissingOrBrokenContentIsRefusedWithoutSideEffects) {
  texts["quran/001/005"] = "   ";
  // Takes away the last text of the group 3 to 5, so 002004 must be refused although its own text
  // is still there.
  texts.erase("quran/002/005");
  // In order: no text, blank text, a group with a text missing, too short, a letter among the
  // digits, empty, a sura past the index, and sura 0.
  const char* ids[] = {"001004", "001005", "002004", "2255", "00a001", "", "200001", "000001"};
  for (const char* id : ids) {
    engine::Log::Capture log;
    LevelData level = Record();
    EXPECT_FALSE(level.SetUp(id)) << id;
    EXPECT_TRUE(log.Contains("[LevelData]")) << id;
    EXPECT_TRUE(level.wordsInLevel.empty()) << id;
  }
  // Checked after the loop on the shared host, so a side effect of any one of the eight
  // identifiers would show here.
  EXPECT_TRUE(host.currentAyaUpdates.empty());
  EXPECT_TRUE(host.booked.empty());
}

// The damaged forms of an aya text, as files in an assets folder: each is a content error
// naming the file, the record holds no words, and nothing is ever booked for it.
TEST_F(LevelRecord, ADamagedAyaTextIsAContentErrorNamingTheFile) {
  namespace fs = std::filesystem;
  // The process number in the name keeps test runs that go on at the same time out of each other's
  // folder.
  const fs::path root = fs::temp_directory_path() / ("hexaya-damaged-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "quran" / "002");
  auto write = [&](const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // a record reads it. Binary mode keeps the line breaks as given.
    std::ofstream(root / path, std::ios::binary) << text;
  };
  // Sura 2 as in the fixture: ayat 3 to 5 are one group.
  write("quran/002/003", kAya3);
  write("quran/002/004", kAya4);
  write("quran/002/005", kAya5);
  struct Case {
    const char* what;
    std::string id;
    std::string file;                 // the damaged file, named in the error
    std::optional<std::string> text;  // nullopt: no file; "<dir>": a folder in its place
    const char* reason;
  };
  // Aya 1 of sura 2 is in no group, so its file alone decides the result. In the part case the
  // first line is a good text and the second has no word to find: SetUp must refuse the whole aya
  // at once, before the player reaches the bad part.
  const Case cases[] = {
      {"missing", "002001", "quran/002/001", std::nullopt, "cannot read aya text"},
      {"empty", "002001", "quran/002/001", "", "is empty"},
      {"blank", "002001", "quran/002/001", " \n\t  \n", "is empty"},
      {"a folder", "002001", "quran/002/001", "<dir>", "not a regular file"},
      {"Latin only", "002001", "quran/002/001", "In the name of God", "no Arabic letter"},
      {"a lone pause mark", "002001", "quran/002/001", "\u06D6", "no Arabic letter"},
      {"marks and digits", "002001", "quran/002/001", "\u06DD\u0661\u0662 * \u06D7",
       "no Arabic letter"},
      {"one word, none to find", "002001", "quran/002/001", "\u0628\u0650\u0633\u0652\u0645\u0650",
       "without a word to find"},
      {"a part without a word", "002001", "quran/002/001", kAya3 + "\n\u0642\u0644 \u06D6",
       "without a word to find"},
      {"damaged inside a group", "002004", "quran/002/004", "Latin", "no Arabic letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the place whether a file or a folder is there, so the missing case really finds
    // nothing.
    fs::remove_all(root / c.file);
    // The folder marker has to be tested before the general branch, or it would be written to a
    // file as Latin text.
    if (c.text && *c.text == "<dir>") {
      fs::create_directories(root / c.file);
    } else if (c.text) {
      write(c.file, *c.text);
    }
    const engine::Resources resources = engine::Resources::AtFolder(root);
    engine::Log::Capture log;
    LevelData level(host, index, ResourceTextLoader(resources), random);
    EXPECT_FALSE(level.SetUp(c.id));
    // For the group case the named file is the damaged one inside the group, so the error leads to
    // the text that needs attention.
    EXPECT_NE(level.contentError.find(c.file), std::string::npos) << level.contentError;
    EXPECT_NE(level.contentError.find(c.reason), std::string::npos) << level.contentError;
    EXPECT_TRUE(log.Contains(c.file));
    EXPECT_TRUE(level.wordsInLevel.empty());
    level.Save();  // a win can never be booked for it
    EXPECT_TRUE(host.booked.empty());
    EXPECT_TRUE(host.currentAyaUpdates.empty());
    fs::remove_all(root / c.file);
    // Aya 4 belongs to a group of three, so its good text is put back after the case; aya 1 is
    // written again by whoever needs it.
    if (c.file == "quran/002/004") write(c.file, kAya4);
  }
  // The same folder with the texts whole plays.
  write("quran/002/001", kAya3);
  const engine::Resources resources = engine::Resources::AtFolder(root);
  LevelData level(host, index, ResourceTextLoader(resources), random);
  EXPECT_TRUE(level.SetUp("002001")) << level.contentError;
  // A successful SetUp leaves the error text empty, so an empty contentError and a true result go
  // together.
  EXPECT_TRUE(level.contentError.empty());
  EXPECT_FALSE(level.wordsInLevel.empty());
  fs::remove_all(root);
}

}  // namespace
}  // namespace content

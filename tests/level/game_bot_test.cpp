// The pointer bot wins every aya of sura 2 and of the last juz at each difficulty, playing
// level after level on one game screen as a player would: it taps the sura start message
// away, the next-part button after each part, and the win panel's next button.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "content/quran_index.h"
#include "game_fixture.h"

namespace leveltest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSampleEvery = 12;  // sanitizers are slow: every 12th level of the range
#else
constexpr int kSampleEvery = 1;
#endif

struct Range {
  const char* name;
  int firstSura, lastSura;
};

class BotWinsEveryAya : public GameFixture,
                        public ::testing::WithParamInterface<std::tuple<Range, int>> {};

TEST_P(BotWinsEveryAya, InOrder) {
  const auto [range, difficulty] = GetParam();
  gm()->loadQuranIndex();
  const content::QuranIndex& index = gm()->quranIndex();
  gm()->GetDataInGame().diffLevel = difficulty;

  // The levels of the range in Quran order: a joined group is one level, played from its first
  // aya.
  std::vector<std::string> levels;
  for (int sura = range.firstSura; sura <= range.lastSura; ++sura) {
    const int count = index.Sura(sura)->ayat_count;
    for (int aya = 1; aya <= count;) {
      levels.push_back(content::QuranIndex::PosToId(sura, aya));
      const std::vector<int> group = index.GetJoinedAyat(sura, aya);
      aya = group.empty() ? aya + 1 : group.back() + 1;
    }
  }
  std::vector<std::string> played;
  for (size_t i = 0; i < levels.size(); i += kSampleEvery) played.push_back(levels[i]);

  size_t next = 1;
  game.win->onNext = [&] {
    if (next < played.size()) gm()->SetUpGame(played[next++], false, false);
  };
  level::StartLevelOnGameScreen(game, played.front());

  level::LevelBot::Options options;
  options.dt = 0.05f;
  options.maxSeconds = 600;
  level::LevelBot fast(scene, *gm(), options.dt);
  int wins = 0;
  for (size_t i = 0; i < played.size(); ++i) {
    level::LevelBot::Result r = fast.PlayToWin(options);
    ASSERT_TRUE(r.won) << "level " << played[i] << " at difficulty " << difficulty << ": "
                       << r.failure << " after " << r.wordsFound << " words";
    ASSERT_EQ(gm()->GetCurrentLevelData()->ID, played[i]);
    // Every word to find was traced and accepted (one trace finds all entries of its text).
    EXPECT_GE(r.wordsFound, 1) << played[i];
    for (const auto& w : gm()->GetCurrentLevelData()->wordsInLevel)
      EXPECT_TRUE(w->isIgnored || w->completed) << played[i] << " " << w->word;
    ++wins;
    // The panel's button, as a finger presses it, starts the next level.
    if (i + 1 < played.size()) {
      fast.Tap(game.win->gameObject().Find("Panel/NextButton")->CanvasPosition());
      ASSERT_FALSE(game.win->isShowing);
    }
  }
  EXPECT_EQ(wins, int(played.size()));

  EXPECT_EQ(analytics.Count("end"), wins);
}

INSTANTIATE_TEST_SUITE_P(Ranges, BotWinsEveryAya,
                         ::testing::Combine(::testing::Values(Range{"Sura2", 2, 2},
                                                              Range{"LastJuz", 78, 114}),
                                            ::testing::Values(1, 2, 3)),
                         [](const auto& row) {
                           return std::string(std::get<0>(row.param).name) + "_Difficulty" +
                                  std::to_string(std::get<1>(row.param));
                         });

}  // namespace
}  // namespace leveltest

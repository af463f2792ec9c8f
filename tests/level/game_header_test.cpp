// The header lines a level sets up and the sura start message.
#include <gtest/gtest.h>

#include <string>

#include "content/localization_helper.h"
#include "content/quran_index.h"
#include "engine/rtl_text.h"
#include "game_fixture.h"
#include "level/GameScreen.h"

namespace leveltest {
namespace {

using content::LocalizationHelper;

// Shared by the plain tests and the parameterized SuraStart tests. A level is set up but no word
// is traced, so the checks see the header and the message as the setup left them.
class GameHeader : public GameFixture {
 protected:
  // Sets the level up without playing it, and lets the screen settle one frame.
  void SetUpOnly(const std::string& id, bool dailyChallenge = false) {
    // Runs only when the game screen is not up yet. The step comes first because the screen
    // manager starts during a frame, and Show needs it running.
    if (game.screens->CurrentScreenId() != level::GameManager::kGameScreen) {
      bot->Step();
      game.screens->Show(level::GameManager::kGameScreen);
    }
    gm()->SetUpGame(id, dailyChallenge, false);
    bot->Step();
  }
  // Loads the index before handing it out, so a test can ask for it before any level is set up.
  // Expected texts thus come from the manager's own index.
  const content::QuranIndex& Index() {
    gm()->loadQuranIndex();
    return gm()->quranIndex();
  }
};

TEST_F(GameHeader, ASingleAyaShowsTheSuraAndItsNumber) {
  // Aya 7 must stand alone: in a joined group the header would use the "Ayat" form with a range.
  ASSERT_TRUE(Index().GetJoinedAyat(2, 7).empty());
  SetUpOnly("002007");
  // The id holds sura and aya in three digits each, so "002007" is sura 2, aya 7. The leading
  // space is part of the expected text.
  EXPECT_EQ(HeaderLine(0),
            " " + Index().Sura(2)->sura_name + " - " + LocalizationHelper::Localize("Aya") + " 7");
  EXPECT_EQ(HeaderLine(1), LocalizationHelper::Localize("LevelTitle"));
}

TEST_F(GameHeader, AJoinedGroupShowsItsFirstAndLastAya) {
  // The first group of the index that does not start at aya 1.
  int sura = 0, first = 0, last = 0;
  for (const auto& s : Index().quranIndexList) {
    for (int aya = 2; aya <= s.ayat_count && !sura; ++aya) {
      auto group = Index().GetJoinedAyat(s.sura_num, aya);
      // Accepts an aya only where it opens its group, so the id built from it below names the
      // group's first aya.
      if (group.size() >= 2 && group.front() == aya) {
        sura = s.sura_num;
        first = group.front();
        last = group.back();
      }
    }
    if (sura) break;
  }
  ASSERT_NE(sura, 0) << "the index has no joined group";
  SetUpOnly(content::QuranIndex::PosToId(sura, first));
  EXPECT_EQ(HeaderLine(0), " " + Index().Sura(sura)->sura_name + " - " +
                               LocalizationHelper::Localize("Ayat") + " " + std::to_string(first) +
                               " - " + std::to_string(last));
  // The event carries how many ayat the group has, not an aya number: a group of 3 to 5 would give
  // 3.
  EXPECT_EQ(analytics.events.back().ayat, int(Index().GetJoinedAyat(sura, first).size()));
}

TEST_F(GameHeader, ADailyChallengeSaysSo) {
  // The same id as in the single aya test, so only the flag can account for the different line.
  SetUpOnly("002007", true);
  EXPECT_EQ(HeaderLine(0), LocalizationHelper::Localize("daily_challenge"));
  EXPECT_TRUE(gm()->DailyChallengeMode());
}

TEST_F(GameHeader, ExtraHeaderBoxesAreHiddenAndALongerListIsCut) {
  // An empty string still counts as a line: its box stays and shows nothing, while the second box,
  // which gets no entry, is hidden.
  gm()->ShowHeaderInfor({""});
  EXPECT_EQ(HeaderLine(0), "");
  EXPECT_EQ(HeaderLine(1), "<hidden>");
  // Follows the one-line list on purpose: the box hidden by it has to come back with "b".
  gm()->ShowHeaderInfor({"a", "b", "c"});
  EXPECT_EQ(HeaderLine(0), "a");
  EXPECT_EQ(HeaderLine(1), "b");
}

struct SuraStartCase {
  const char* level;
  bool randomPlay;
  bool shown;
  bool basmalah;
};

class SuraStart : public GameHeader, public ::testing::WithParamInterface<SuraStartCase> {};

TEST_P(SuraStart, OpensOnAya1InSequentialPlay) {
  const SuraStartCase c = GetParam();
  // Set before the level, because the setup decides whether the message opens.
  gm()->GetDataInGame().randomLevels = c.randomPlay;
  SetUpOnly(c.level);
  EXPECT_EQ(game.suraStart->isShowing, c.shown);
  // Rows that expect no message stop here, so their basmalah value is never read.
  if (!c.shown) return;
  const int sura = content::QuranIndex::IdToPos(c.level).first;
  EXPECT_EQ(gm()->suraStartMessageTitle->text, Index().Sura(sura)->sura_name);
  EXPECT_EQ(gm()->basmalah->activeSelf(), c.basmalah);
  // A tap closes it and the board takes touches again.
  bot->Tap({0, 0});
  RunFor(0.5f);
  EXPECT_FALSE(game.suraStart->isShowing);
}

// Sura 2 opens with the basmalah and sura 9 without it. The last two rows each break one
// condition: random play, then an aya other than 1.
INSTANTIATE_TEST_SUITE_P(Levels, SuraStart,
                         ::testing::Values(SuraStartCase{"002001", false, true, true},
                                           SuraStartCase{"009001", false, true, false},
                                           SuraStartCase{"002001", true, false, false},
                                           SuraStartCase{"002007", false, false, false}));

// Left alone, the card closes after its time, its bar running out meanwhile, and says that it
// will close and that a tap closes it sooner.
TEST_F(GameHeader, TheSuraStartCardClosesByItselfAfterItsTimeAndSaysSo) {
  SetUpOnly("002001");
  ASSERT_TRUE(game.suraStart->isShowing);
  engine::SceneObject* hint = game.suraStart->gameObject().FindChild("Panel")->FindChild("Hint");
  ASSERT_NE(hint, nullptr);
  const std::string said = hint->GetComponent<engine::ArabicShapedText>()->fixedText;
  // The two fragments mean "closes" and "touch"; the rest of the wording is free to change.
  EXPECT_NE(said.find("تُغلق"), std::string::npos) << said;
  EXPECT_NE(said.find("المس"), std::string::npos) << said;
  engine::SceneObject* bar = game.suraStart->countdownBar.get();
  ASSERT_NE(bar, nullptr);
  RunFor(level::SURA_START_SECONDS / 2);
  EXPECT_TRUE(game.suraStart->isShowing);
  EXPECT_NEAR(bar->rect.localScale.x, 0.5f, 0.05f);
  // Stops 0.15 s short of the full time; the 0.3 s run after it ends 0.15 s past it, which
  // brackets the closing moment.
  RunFor(level::SURA_START_SECONDS / 2 - 0.15f);
  EXPECT_TRUE(game.suraStart->isShowing) << "closed before its time";
  RunFor(0.3f);
  EXPECT_FALSE(game.suraStart->isShowing);
}

TEST_F(GameHeader, ANextPartKeepsTheHeaderAndOpensNoSuraStart) {
  SetUpOnly("002255");
  ASSERT_TRUE(gm()->GetCurrentLevelData()->hasAyaParts);
  const std::string line = HeaderLine(0);
  gm()->ClickNextPartBut();
  bot->Step();
  EXPECT_EQ(HeaderLine(0), line);
  // Moving to the next part belongs to the same play, so no second start is reported.
  EXPECT_EQ(analytics.Count("start"), 1);
}

}  // namespace
}  // namespace leveltest

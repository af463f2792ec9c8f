// The levels screen driven by taps: the sura list of the range in play with the finished counts
// of the progress database, pages of 50 ayat, aya buttons that start their level, and the back
// button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "content/localization_helper.h"
#include "screens_fixture.h"

namespace screens_test {

using ScreenObjFrameWork::RecyclingListView;
using ScreenObjFrameWork::RecyclingListViewItem;
namespace {

namespace fs = std::filesystem;
using player::Ranges;
using Strings = std::vector<std::string>;

class LevelsScreen : public ScreensFixture {
 protected:
  RecyclingListView& List() { return *levels->suraListPanel->theList; }
  // The row showing a sura of the list, scrolled into view.
  screens::PackItem* Row(int row) {
    // Scrolling comes first and a frame follows, so that the list can give the row an item before
    // it is asked for. Rows count from 0, and the result is null when the row has no item.
    List().ScrollToRow(row);
    Frames(1);
    RecyclingListViewItem* item = List().GetRowItem(row);
    return item ? item->gameObject().GetComponent<screens::PackItem>() : nullptr;
  }
  // With the full range in play, row 1 is sura 2. A failed ASSERT leaves only this helper, not the
  // test that called it.
  void OpenSura(int row) {
    screens::PackItem* item = Row(row);
    ASSERT_NE(item, nullptr);
    Tap(*item);
  }
  Strings PagerLabels() {
    Strings out;
    for (screens::LevelPager* p : levels->Pagers()) out.push_back(p->text->text);
    return out;
  }
  // Besides collecting the numbers of the open page, it checks that each button shows its own
  // number and is unlocked, so every test that calls it checks this too.
  std::vector<int> AyaNumbers() {
    std::vector<int> out;
    for (engine::SceneObject* b : levels->AyaButtons()) {
      auto* item = b->GetComponent<screens::LevelItem>();
      EXPECT_EQ(item->tx->text, std::to_string(item->aya_num));
      EXPECT_FALSE(item->isLocked);
      out.push_back(item->aya_num);
    }
    return out;
  }
  // Looks only at the page now open, so the pager of the aya must be tapped first; null when the
  // aya is on another page.
  screens::LevelItem* AyaButton(int aya) {
    for (engine::SceneObject* b : levels->AyaButtons())
      if (auto* item = b->GetComponent<screens::LevelItem>(); item->aya_num == aya) return item;
    return nullptr;
  }
  // Both ends are included: Range(251, 286) gives 36 numbers.
  static std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
  }
};

TEST_F(LevelsScreen, ListsTheSurasOfTheRangeInPlay) {
  struct Case {
    Ranges range;
    int firstSura, rows;
  };
  // The suras of a range follow one another, so the last is firstSura + rows - 1: 78 + 37 - 1 =
  // 114 for JAma and 7 + 12 - 1 = 18 for Q2.
  for (Case c : {Case{Ranges::FQ, 1, 114}, Case{Ranges::JAma, 78, 37}, Case{Ranges::Q2, 7, 12}}) {
    SCOPED_TRACE(std::string(player::RangeName(c.range)));
    // The range is set before the screen opens, because the list is filled for the range in play
    // at that moment.
    host->selection.setCurrentRange(c.range);
    Open("levels");
    EXPECT_EQ(List().RowCount(), c.rows);
    ASSERT_EQ(levels->suraListPanel->data.size(), size_t(c.rows));
    EXPECT_EQ(levels->suraListPanel->data.front()->sura_num, c.firstSura);
    EXPECT_EQ(levels->suraListPanel->data.back()->sura_num, c.firstSura + c.rows - 1);
    screens::PackItem* first = Row(0);
    ASSERT_NE(first, nullptr);
    // The index counts from 0 and suras from 1, hence the minus one: sura 78 is entry 77.
    EXPECT_EQ(Shown(*first->packNameText), index.quranIndexList[size_t(c.firstSura - 1)].sura_name);
    EXPECT_EQ(first->chapterTitle->text, std::to_string(c.firstSura));
    EXPECT_TRUE(first->headerCurrent->activeSelf());
    EXPECT_FALSE(first->headerCompleted->activeSelf());
    EXPECT_FALSE(first->lockedObj->activeSelf());
    EXPECT_EQ(host->headers.back(), Strings{content::LocalizationHelper::Localize("chapters")});
    EXPECT_EQ(pages.back(), "levels");
    EXPECT_TRUE(levels->suraView->activeSelf());
    EXPECT_FALSE(levels->ayatView->activeSelf());
    Open("menu");
    EXPECT_EQ(List().RowCount(), 0);  // emptied on hide
    EXPECT_TRUE(levels->suraListPanel->data.empty());
  }
}

TEST_F(LevelsScreen, RowTextsAppearShortlyAfterTheRowIsFirstDrawn) {
  Open("levels");
  // The item is taken straight from the list and not through Row(), which would run another frame
  // before the texts are seen still hidden.
  screens::PackItem* row =
      levels->suraListPanel->theList->GetRowItem(0)->gameObject().GetComponent<screens::PackItem>();
  EXPECT_FALSE(row->packNameText->enabled());
  // The cast drops any part of a frame, so two more are run to be surely past the delay.
  Frames(int(screens::PackItem::kTextDelaySeconds / kFrame) + 2);
  EXPECT_TRUE(row->packNameText->enabled());
  EXPECT_TRUE(row->startLevelText->enabled());
  EXPECT_TRUE(row->textHasSet);
}

// Adds a real progress database in a temporary folder named after the running test, filled before
// the test body starts and lent to the host by plain pointer.
class LevelsWithDatabase : public LevelsScreen {
 protected:
  void SetUp() override {
    LevelsScreen::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / (std::string("hexaya_levels_") + info->name());
    // Progress left by an earlier run would change the counts, so each test starts with an empty
    // folder.
    fs::remove_all(dir);
    db = std::make_unique<player::SqliteHelper>(dir, index);
    // The fill is a routine run on the levels screen, so it moves on only as frames pass.
    levels->StartRoutine(db->creatAndFillDB());
    // Waits for both conditions, since not filling may also mean not yet started. The limit of 400
    // frames turns a fill that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 400 && (db->filling() || !db->isOpen()); ++i) Frames(1);
    ASSERT_TRUE(db->isOpen());
    ASSERT_FALSE(db->filling());
    host->database = db.get();
  }
  void TearDown() override {
    // The host lets go of the pointer before the database is destroyed, and the folder is removed
    // only after that, when its files are no longer in use.
    host->database = nullptr;
    db.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<player::SqliteHelper> db;
};

TEST_F(LevelsWithDatabase, RowsShowTheFinishedCountsOfTheDatabase) {
  db->addAyaProgress(1, 1);
  db->addAyaProgress(1, 2);
  db->addAyaProgress(1, 2);  // a repeat is not a new aya
  db->addAyaProgress(2, 255);
  Open("levels");
  EXPECT_EQ(host->indexRefreshes, 1);
  struct Case {
    int row;
    const char* finished;
    const char* total;
  };
  // Row 0 has ayat 1 and 2 of sura 1, the repeat not counted: 2 of 7. Row 1 has one of 286, and
  // row 2 is sura 3 with nothing finished.
  for (Case c : {Case{0, "2", "7"}, Case{1, "1", "286"}, Case{2, "0", "200"}}) {
    screens::PackItem* row = Row(c.row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->startLevelText->text, c.finished) << c.row;
    EXPECT_EQ(row->endLevelText->text, c.total) << c.row;
  }

  // Every opening reads the database again.
  Open("menu");
  // A third distinct aya of sura 1, so the count must go from 2 to 3 on the next opening.
  db->addAyaProgress(1, 7);
  Open("levels");
  EXPECT_EQ(Row(0)->startLevelText->text, "3");
}

TEST_F(LevelsScreen, ASuraIsSplitIntoPagesOfFiftyAyat) {
  struct Case {
    int sura;
    Strings labels;
    std::vector<int> firstPage, lastPage;
  };
  // The cases cover less than a page, exactly one page and several. 50 ayat make one page with no
  // empty second one; 286 make five full pages and a sixth of 36, from 251 to 286. Labels put the
  // higher number first.
  const std::vector<Case> cases = {
      {1, {"7 - 1"}, Range(1, 7), Range(1, 7)},
      {77, {"50 - 1"}, Range(1, 50), Range(1, 50)},
      {2,
       {"50 - 1", "100 - 51", "150 - 101", "200 - 151", "250 - 201", "286 - 251"},
       Range(1, 50),
       Range(251, 286)},
  };
  Open("levels");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sura);
    OpenSura(c.sura - 1);
    EXPECT_TRUE(levels->ayatView->activeSelf());
    EXPECT_FALSE(levels->suraView->activeSelf());
    EXPECT_EQ(Shown(*levels->suraTitle), index.quranIndexList[size_t(c.sura - 1)].sura_name);
    EXPECT_EQ(levels->selecteSura.sura_num, c.sura);
    EXPECT_EQ(PagerLabels(), c.labels);
    EXPECT_EQ(levels->pagesList.size(), c.labels.size());
    EXPECT_EQ(AyaNumbers(), c.firstPage);  // the first page opens by itself

    // For a sura with one page this taps the page already open, which must leave the same ayat in
    // place.
    Tap(*levels->Pagers().back());
    EXPECT_EQ(AyaNumbers(), c.lastPage);
    // Page ids count from 0, so the last is the label count minus one: 5 for sura 2. Every other
    // pager must be back in its idle colour.
    for (screens::LevelPager* p : levels->Pagers())
      EXPECT_EQ(p->background->color,
                p->id == int(c.labels.size()) - 1 ? p->selectedColor : p->idleColor);
    Tap(*levels->gameObject().Find("backButton"));
    Frames(1);  // the buttons of the sura left are freed at the end of the frame
  }
}

TEST_F(LevelsScreen, AyaButtonsSitInRightToLeftRowsInsideTheirHolder) {
  Open("levels");
  OpenSura(1);
  std::vector<engine::SceneObject*> buttons = levels->AyaButtons();
  ASSERT_EQ(buttons.size(), 50u);
  // With the buttons numbered from 0, columns - 1 ends the first row and columns begins the
  // second, which lies lower because y grows upwards.
  const int columns = levels->ayatColumns;
  EXPECT_GT(buttons[0]->CanvasPosition().x, buttons[1]->CanvasPosition().x);
  EXPECT_FLOAT_EQ(buttons[0]->CanvasPosition().y, buttons[size_t(columns - 1)]->CanvasPosition().y);
  EXPECT_GT(buttons[0]->CanvasPosition().y, buttons[size_t(columns)]->CanvasPosition().y);
  engine::SceneObject* holder = levels->ayatListContainer.get();
  // Two opposite corners are enough, as an upright button lies inside the holder when both of them
  // do.
  for (engine::SceneObject* b : buttons) {
    EXPECT_TRUE(holder->ContainsCanvasPoint(b->LocalToCanvas().Apply(b->LocalMin())));
    EXPECT_TRUE(holder->ContainsCanvasPoint(b->LocalToCanvas().Apply(b->LocalMin() + b->Size())));
  }
}

TEST_F(LevelsScreen, AnAyaButtonMakesThatAyaCurrentAndPlaysIt) {
  host->data.randomLevels = true;  // a picked aya is played as picked
  // Positions are six digits, three for the sura and three for the aya: "010005" is sura 10, aya
  // 5.
  host->data.rangesProgress->FQ = player::RangeProgress{"010005", "010005"};
  host->selection.setCurrentRange(Ranges::FQ);
  Open("levels");
  OpenSura(1);
  // Pager 2 is the third page, ayat 101 to 150, the one that holds aya 120.
  Tap(*levels->Pagers()[2]);
  screens::LevelItem* aya = AyaButton(120);
  ASSERT_NE(aya, nullptr);
  Tap(*aya);

  EXPECT_EQ(host->plays, std::vector<bool>{true});
  ASSERT_EQ(host->setUps.size(), 1u);
  EXPECT_EQ(host->setUps[0], std::make_tuple(std::string("002120"), false, false));
  // Earlier than the furthest position reached: current moves, lastAllowed stays.
  EXPECT_EQ(host->selection.currentRangeProgress()->current, "002120");
  EXPECT_EQ(host->selection.currentRangeProgress()->lastAllowed, "010005");
  EXPECT_EQ(manager->CurrentScreenId(), "game");
}

TEST_F(LevelsScreen, BackGoesFromTheAyatToTheSurasAndThenToTheSettings) {
  Open("levels");
  OpenSura(0);
  ASSERT_TRUE(levels->ayatView->activeSelf());
  // Found once and tapped twice: the same button serves both views, and what it does depends on
  // which of them is showing.
  engine::SceneObject* back = levels->gameObject().Find("backButton");
  ASSERT_NE(back, nullptr);

  Tap(*back);
  EXPECT_TRUE(levels->suraView->activeSelf());
  EXPECT_FALSE(levels->ayatView->activeSelf());
  EXPECT_EQ(levels->suraTitle->text, "");
  EXPECT_EQ(manager->CurrentScreenId(), "levels");

  Tap(*back);
  EXPECT_EQ(manager->CurrentScreenId(), "settings");
  EXPECT_EQ(host->screensAsked.back(), "settings");
}

}  // namespace
}  // namespace screens_test

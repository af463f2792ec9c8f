// The levels screen ("levels"): the suras of the range in play with their progress, then the
// ayat of the chosen sura in pages of 50, then a tap on an aya plays it. The chosen aya becomes
// the current position of the range, so play goes on in order from there.
//
// Sections: SuraListPanel (the recycling sura list) · LevelsScreenObj (views, pages, ayat).
// The rows and buttons are in screens/LevelsScreenItems.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/quran_index.h"
#include "engine/ref.h"
#include "engine/textbox.h"
#include "engine/widgets.h"
#include "screens/ScreensHost.h"
#include "ui/recycling_list_view.h"
#include "ui/screen_obj.h"

namespace screens {

class LevelsScreenObj;
class LevelPager;

// ------------------------------------------------------------------------------ SuraListPanel

// The list of suras, one row per entry, rows made only for the visible positions.
class SuraListPanel : public engine::Component {
 public:
  engine::Ref<RecyclingListView> theList;
  // The index entries shown; they are the host's own entries, so a refresh of the finished
  // counts shows in the rows. Valid while the screen is shown (emptied on hide).
  std::vector<const content::QuranIndexSura*> data;
  engine::Ref<LevelsScreenObj> levelsScreenObj;

  // The row count becomes the list's length; rows are filled as they come into view.
  void SetUp(std::vector<const content::QuranIndexSura*> thedata, LevelsScreenObj* scr);
  // No rows.
  void Clear();
  // Fills one row object with the entry of rowIndex.
  void PopulateItem(RecyclingListViewItem* item, int rowIndex);
};

// ---------------------------------------------------------------------------- LevelsScreenObj

class LevelsScreenObj : public ScreenObjFrameWork::ScreenObj {
 public:
  static constexpr const char* kScreenId = "levels";
  static constexpr const char* kSettingsScreen = "settings";

  engine::Ref<SuraListPanel> suraListPanel;
  engine::Ref<engine::SceneObject> suraView;  // one of the two views is visible at a time
  engine::Ref<engine::SceneObject> ayatView;
  engine::Ref<engine::SceneObject> pagerView;          // holds the page buttons
  engine::Ref<engine::SceneObject> ayatListContainer;  // holds the aya buttons
  engine::Ref<engine::TextBox> suraTitle;
  // The card behind the aya view: it ends below the last row of aya buttons.
  engine::Ref<engine::SceneObject> ayatCard;
  float ayatCardPadding = 40;
  content::QuranIndexSura selecteSura;                 // a copy of the chosen entry
  std::vector<std::pair<int32_t, int32_t>> pagesList;  // (first aya, last aya) per page
  int32_t ayatCountInPage = 50;

  // Authored templates of a page button (with a LevelPager) and of an aya button (with a
  // LevelItem).
  engine::Template levelPagerTemplate;
  engine::Template levelItemTemplate;
  // The aya buttons are laid out in rows of this many, right to left, top to bottom.
  int32_t ayatColumns = 6;
  engine::Vec2 ayaCellSpacing{18, 18};

  // Must outlive this component; without it the screen only shows and hides.
  ScreensHost* host = nullptr;

  // Opens on the sura list of the range in play (or of the range of a jump), with fresh
  // finished counts.
  void Show(bool back, bool immediate) override;
  // Empties the sura list; a jump not taken is dropped.
  void Hide(bool back, bool immediate) override;

  // A jump to an aya: opens the sura list of `range` instead of the range in play. `apply`
  // (which makes `range` the one in play) runs only when an aya is picked, just before that
  // aya becomes current; backing out leaves the range and position the player had.
  void JumpToAya(player::Ranges range, std::function<void()> apply);
  // Whether the list shown is that of a jump not yet taken.
  bool jumping() const { return jump_.has_value(); }

  // The index entries of the suras of the range listed (that of a jump, else the range in
  // play), first to last inclusive.
  std::vector<const content::QuranIndexSura*> getCuRangeIndex() const;

  void SelectSura(const content::QuranIndexSura& sura);
  void SelectPage(int32_t id);
  // Makes the aya of the chosen sura current and plays it (after taking a pending jump).
  void SelectAya(int32_t aya);

  // "Ayat" shows the aya view; anything else the sura view (and clears the title).
  void switchList(const std::string& toShow);
  // One button per aya of the pair, first to last inclusive.
  void SetAyatPage(const content::QuranIndexSura& sura, std::pair<int32_t, int32_t> ayatRange);
  void EmptyPager();
  void EmptyAyaContainer();
  // From the ayat back to the suras; from the suras back to the settings.
  void backButClick();

  // The page buttons and aya buttons now shown, in order.
  std::vector<LevelPager*> Pagers() const;
  std::vector<engine::SceneObject*> AyaButtons() const;

 private:
  struct Jump {
    player::Ranges range;
    std::function<void()> apply;
  };

  void PlaceAyaButton(engine::SceneObject* button, int index) const;
  // Fits the card to `buttons` aya buttons of `cell` size.
  void FitAyatCard(int buttons, engine::Vec2 cell);

  std::optional<Jump> jump_;
  std::vector<int32_t> readAyat_;  // of the chosen sura, ascending
};

// Builds the screen under parent (a stretched object named "levels") for the 1080 x 1920
// canvas: the sura list with its row template, the aya view with its title, page row and aya
// grid, and the back button, with Arabic labels.
LevelsScreenObj* BuildLevelsScreen(engine::SceneObject* parent, ScreensHost* host);

}  // namespace screens

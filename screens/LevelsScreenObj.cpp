/*
 * Lets the player pick a sura from a recycling list, then an aya from a paged grid, and starts
 * play there. Show gathers pointers to the host's index entries and gives them to the list panel,
 * whose callback fills rows on demand. SelectSura copies the chosen entry, loads its read ayat and
 * cuts it into pages; SelectPage rebuilds the grid from that state, so it depends on a SelectSura
 * before it. A pending jump changes which range is listed until SelectAya takes it or Hide drops
 * it.
 */
#include "screens/LevelsScreenObj.h"

#include <algorithm>
#include <string>

#include "content/localization_helper.h"
#include "engine/log.h"
#include "engine/widgets_layout.h"
#include "screens/LevelsScreenItems.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

using ScreenObjFrameWork::RecyclingListView;
using ScreenObjFrameWork::RecyclingListViewItem;

// ------------------------------------------------------------------------------ SuraListPanel

void SuraListPanel::SetUp(std::vector<const content::QuranIndexSura*> thedata,
                          LevelsScreenObj* scr) {
  data = std::move(thedata);
  levelsScreenObj = scr;
  RecyclingListView* list = theList.get();
  if (!list) {
    engine::Log::Error("[SuraListPanel] no list view on '" + name() + "'; no rows shown");
    return;
  }
  // The callback holds a reference that it checks on each call, not a bare this, because the list
  // may ask for a row when the panel is gone.
  engine::Ref<SuraListPanel> self(this);
  list->ItemCallback = [self](RecyclingListViewItem* item, int row) {
    if (SuraListPanel* panel = self.get()) panel->PopulateItem(item, row);
  };
  // Both data and ItemCallback must be set by now, since filling rows reads them.
  const int count = int(data.size());
  if (list->RowCount() == count)
    list->Refresh();  // same length, new entries or counts
  else
    list->SetRowCount(count);
}

void SuraListPanel::Clear() {
  // Emptied before the list, so a late row request fails the bounds check in PopulateItem instead
  // of reading an old pointer.
  data.clear();
  if (RecyclingListView* list = theList.get()) list->Clear();
}

void SuraListPanel::PopulateItem(RecyclingListViewItem* item, int rowIndex) {
  if (!item || rowIndex < 0 || rowIndex >= int(data.size())) return;
  PackItem* row = item->gameObject().GetComponent<PackItem>();
  if (!row) {
    engine::Log::Error("[SuraListPanel] row '" + item->name() + "' has no PackItem");
    return;
  }
  row->Setup(data[size_t(rowIndex)], levelsScreenObj.get(), false);
}

// ---------------------------------------------------------------------------- LevelsScreenObj

void LevelsScreenObj::Show(bool back, bool immediate) {
  if (host) {
    host->ShowHeaderInfor({content::LocalizationHelper::Localize("chapters")});
  } else {
    engine::Log::Warning("[LevelsScreenObj] no game host wired; the sura list stays empty");
  }
  switchList("sura");
  // The pointers gathered here are used after the count update below, so that update must change
  // the entries in place and not reallocate the index.
  std::vector<const content::QuranIndexSura*> suras = getCuRangeIndex();
  // The entries listed are the host's own, so the refreshed counts reach the rows.
  if (host) host->UpdateQuranIndexList();
  if (SuraListPanel* panel = suraListPanel.get()) panel->SetUp(std::move(suras), this);
  ScreenObj::Show(back, immediate);
}

void LevelsScreenObj::Hide(bool back, bool immediate) {
  if (SuraListPanel* panel = suraListPanel.get()) panel->Clear();
  jump_.reset();
  ScreenObj::Hide(back, immediate);
}

void LevelsScreenObj::JumpToAya(player::Ranges range, std::function<void()> apply) {
  if (!host) return;
  // Stored before the screen opens, because Show reads jump_ through getCuRangeIndex to choose the
  // range it lists.
  jump_ = Jump{range, std::move(apply)};
  host->OnEventChapter();
  // Not shown (the screen is missing): nothing must wait for a pick that cannot come.
  if (!canvasGroup()->interactable) jump_.reset();
}

// The pointers lead into the host's index vector and hold only while that vector is not resized. A
// range whose first sura lies after its last gives an empty list.
std::vector<const content::QuranIndexSura*> LevelsScreenObj::getCuRangeIndex() const {
  std::vector<const content::QuranIndexSura*> out;
  if (!host) return out;
  const player::RangeData& range = jump_ ? host->rangeData(jump_->range) : host->currentRange();
  const std::vector<content::QuranIndexSura>& index = host->quranIndexList();
  const int32_t first = range.firstSura(), last = range.lastSura();
  for (int32_t n = first; n <= last; ++n) {
    // Suras count from 1 and the vector from 0, so sura 1 is index[0]. A number outside the index
    // is skipped and the rest of the range is still listed.
    if (n < 1 || n > int32_t(index.size())) {
      engine::Log::Error("[LevelsScreenObj] the range names sura " + std::to_string(n) +
                         ", which the Quran index lacks; left out of the list");
      continue;
    }
    out.push_back(&index[size_t(n - 1)]);
  }
  return out;
}

void LevelsScreenObj::SelectSura(const content::QuranIndexSura& sura) {
  if (suraTitle) look::SetRtl(*suraTitle, sura.sura_name);
  // The copy, the read ayat and the pages must all be in place before SelectPage runs at the end,
  // as it draws from these members and not from the argument.
  selecteSura = sura;
  readAyat_ = host ? host->ReadAyatOfSura(sura.sura_num) : std::vector<int32_t>{};
  switchList("Ayat");

  EmptyPager();
  pagesList.clear();
  int32_t perPage = ayatCountInPage;
  if (perPage <= 0) {
    engine::Log::Error("[LevelsScreenObj] ayatCountInPage is " + std::to_string(perPage) +
                       "; 50 used");
    perPage = 50;
  }
  const int32_t n = sura.ayat_count;
  // Division rounded up: 286 ayat at 50 a page give 5 full pages plus one for the remaining 36, so
  // 6; 100 give exactly 2, and 0 give none.
  const int32_t pages = n / perPage + (n % perPage != 0 ? 1 : 0);
  for (int32_t i = 0; i < pages; ++i) {
    const int32_t first = i * perPage + 1;
    // The last page may be short: with 286 ayat, page index 5 starts at 251 and ends at min(300,
    // 286) = 286.
    const int32_t last = std::min((i + 1) * perPage, n);
    // Recorded even when there is no pager view or the button can't be made, so SelectPage still
    // works without page buttons.
    pagesList.emplace_back(first, last);
    if (!pagerView) continue;
    if (auto* pager =
            engine::Templates::Instantiate<LevelPager>(levelPagerTemplate, pagerView.get()))
      pager->SetUp(i, this, pagesList.back());
  }
  // Placed now, so the buttons are where they will be drawn before the next draw.
  if (pagerView)
    if (auto* layout = pagerView->GetComponent<engine::LayoutGroup>()) layout->Rebuild();
  // A sura without ayat has no page to select, so the buttons left from the previous sura are
  // removed here.
  if (!pagesList.empty())
    SelectPage(0);
  else
    EmptyAyaContainer();
}

void LevelsScreenObj::SelectPage(int32_t page) {
  if (page < 0 || page >= int32_t(pagesList.size())) {
    engine::Log::Error("[LevelsScreenObj] page " + std::to_string(page) + " of " +
                       std::to_string(pagesList.size()) + " does not exist");
    return;
  }
  SetAyatPage(selecteSura, pagesList[size_t(page)]);
  // Pagers leaves out destroyed buttons, so those of the previous sura, which may still be
  // children in this frame, are not touched.
  for (LevelPager* pager : Pagers()) pager->SetSelected(pager->id == page);
}

void LevelsScreenObj::SelectAya(int32_t aya) {
  if (!host) return;
  if (jump_) {
    // Moved out before the reset, which would destroy the stored function. It runs before
    // updateCurrentAya so that the new position goes to the range jumped to, not the one played
    // before.
    std::function<void()> apply = std::move(jump_->apply);
    jump_.reset();
    if (apply) apply();
  }
  host->updateCurrentAya(content::QuranIndex::PosToId(selecteSura.sura_num, aya));
  host->PlayGameLastLevel(true);
}

void LevelsScreenObj::switchList(const std::string& toShow) {
  // The match is exact and case-sensitive, so "sura" from Show and "Sura" from backButClick both
  // lead to the sura view.
  const bool ayat = toShow == "Ayat";
  if (ayatView) ayatView->SetActive(ayat);
  if (suraView) suraView->SetActive(!ayat);
  if (!ayat && suraTitle) look::SetRtl(*suraTitle, "");
}

void LevelsScreenObj::SetAyatPage(const content::QuranIndexSura& sura,
                                  std::pair<int32_t, int32_t> ayatRange) {
  EmptyAyaContainer();
  if (!ayatListContainer) return;
  int index = 0;
  engine::Vec2 cell{};
  // The aya number runs through the sura while index restarts at 0 on each page: on the second
  // page of 50, aya 51 takes place 0.
  for (int32_t aya = ayatRange.first; aya <= ayatRange.second; ++aya, ++index) {
    auto* item =
        engine::Templates::Instantiate<LevelItem>(levelItemTemplate, ayatListContainer.get());
    if (!item) return;  // the template is missing or broken (logged)
    item->SetUp(sura, aya, this, false);
    // The binary search relies on readAyat_ being in ascending order.
    item->SetRead(std::binary_search(readAyat_.begin(), readAyat_.end(), aya));
    PlaceAyaButton(&item->gameObject(), index);
    cell = item->gameObject().Size();
  }
  FitAyatCard(index, cell);
}

void LevelsScreenObj::FitAyatCard(int buttons, engine::Vec2 cell) {
  engine::SceneObject* card = ayatCard.get();
  if (!card || !ayatListContainer || buttons <= 0) return;
  // The card keeps its top edge and ends a padding below the last row.
  const int columns = ayatColumns > 0 ? ayatColumns : 1;
  // Rounded up, so a partly filled row counts: 50 buttons in 6 columns give 55 / 6 = 9 rows.
  const int rows = (buttons + columns - 1) / columns;
  const float gridHeight = float(rows) * cell.y + float(rows - 1) * ayaCellSpacing.y;
  engine::Rect& r = card->rect;
  // Height and centre are both rewritten from this edge, so repeated fits don't drift: a card
  // centred at 0 and 1000 high has its top at 500; with a bottom of -300 it becomes 800 high,
  // centred at 100, top still 500.
  const float top = r.anchoredPosition.y + r.sizeDelta.y / 2;
  const engine::Rect& holder = ayatListContainer->rect;
  const float gridTop = holder.anchoredPosition.y + holder.sizeDelta.y / 2;
  const float bottom = gridTop - gridHeight - ayatCardPadding;
  r.sizeDelta.y = top - bottom;
  r.anchoredPosition.y = (top + bottom) / 2;
}

namespace {
// Removed objects leave the layout at once; they are freed at the end of the frame.
void EmptyChildren(engine::SceneObject* holder) {
  if (!holder) return;
  for (engine::SceneObject* child : holder->Children()) {
    child->SetActive(false);
    child->Destroy();
  }
}
}  // namespace

void LevelsScreenObj::EmptyPager() { EmptyChildren(pagerView.get()); }
void LevelsScreenObj::EmptyAyaContainer() { EmptyChildren(ayatListContainer.get()); }

// Going back to the suras leaves a pending jump in place, so another sura of the same range can be
// chosen.
void LevelsScreenObj::backButClick() {
  if (ayatView && ayatView->activeSelf()) {
    switchList("Sura");
    return;
  }
  if (host) host->ShowScreen(kSettingsScreen);
}

std::vector<LevelPager*> LevelsScreenObj::Pagers() const {
  std::vector<LevelPager*> out;
  if (!pagerView) return out;
  for (engine::SceneObject* child : pagerView->Children())
    if (!child->IsDestroyed())
      if (auto* pager = child->GetComponent<LevelPager>()) out.push_back(pager);
  return out;
}

std::vector<engine::SceneObject*> LevelsScreenObj::AyaButtons() const {
  std::vector<engine::SceneObject*> out;
  if (!ayatListContainer) return out;
  for (engine::SceneObject* child : ayatListContainer->Children())
    if (!child->IsDestroyed()) out.push_back(child);
  return out;
}

// Needs a non-null ayatListContainer, which SetAyatPage checks first. Positions are offsets from
// the container's centre: with 6 columns, cells 130 wide and gaps of 18, the grid is 870 wide,
// column 0 sits at x = 370 and column 5 at -370.
void LevelsScreenObj::PlaceAyaButton(engine::SceneObject* button, int index) const {
  const int columns = ayatColumns > 0 ? ayatColumns : 1;
  const engine::Vec2 cell = button->Size();
  const engine::Vec2 holder = ayatListContainer->Size();
  const float gridWidth = float(columns) * cell.x + float(columns - 1) * ayaCellSpacing.x;
  const int row = index / columns, column = index % columns;
  engine::Rect& r = button->rect;
  r.anchorMin = r.anchorMax = {0.5f, 0.5f};
  r.pivot = {0.5f, 0.5f};
  // The first aya of a row is on the right, as an Arabic line begins.
  r.anchoredPosition = {gridWidth / 2 - cell.x / 2 - float(column) * (cell.x + ayaCellSpacing.x),
                        holder.y / 2 - cell.y / 2 - float(row) * (cell.y + ayaCellSpacing.y)};
}

}  // namespace screens

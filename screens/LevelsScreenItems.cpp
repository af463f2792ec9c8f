/*
 * Fills in the rows and buttons of the levels screen and passes their taps on to it. Each item is
 * given its data and the screen by its setup call, and until then a tap has no effect. A tap then
 * goes to SelectSura, SelectPage or SelectAya on that screen. A sura row also holds its texts back
 * for a moment, through a routine, the first time it is set up while active.
 */
#include "screens/LevelsScreenItems.h"

#include <algorithm>
#include <string>

#include "screens/LevelsScreenObj.h"
#include "ui/look.h"

namespace look = ScreenObjFrameWork::look;

namespace screens {

// ------------------------------------------------------------------------------------ PackItem

void PackItem::Setup(const content::QuranIndexSura* dataObject, LevelsScreenObj* delegataScr,
                     bool isExpanded) {
  packData = dataObject;
  delegateScreen = delegataScr;
  isOpen = isExpanded;
  // Without a sura the row keeps its old texts, but packData is already null, so a tap selects
  // nothing.
  if (!dataObject) return;
  if (packNameText) look::SetRtl(*packNameText, dataObject->sura_name);
  if (startLevelText) startLevelText->text = std::to_string(dataObject->finishedAyat);
  if (endLevelText) endLevelText->text = std::to_string(dataObject->ayat_count);
  if (chapterTitle) chapterTitle->text = std::to_string(dataObject->sura_num);
  if (lockedObj) lockedObj->SetActive(false);
  if (headerCompleted) headerCompleted->SetActive(false);
  if (headerCurrent) headerCurrent->SetActive(true);
  if (progressFill) {
    // An empty sura counts as 0 rather than dividing by zero. With 3 of 4 ayat finished, done is
    // 0.75 and the left anchor moves to 0.25.
    float done = dataObject->ayat_count > 0
                     ? float(dataObject->finishedAyat) / float(dataObject->ayat_count)
                     : 0.0f;
    // Fills from the right, where the row's text begins.
    progressFill->rect.anchorMin.x = 1.0f - std::clamp(done, 0.0f, 1.0f);
    progressFill->rect.anchorMax.x = 1.0f;
  }
  // A row that is set up again after its texts have appeared skips the delay. An earlier routine
  // is stopped first so that two never run together.
  if (!textHasSet && IsActiveAndEnabled()) {
    SetTextsEnabled(false);
    StopRoutine(textRoutine_);
    textRoutine_ = StartRoutine(EnableTextsAfterDraw());
  }
}

void PackItem::OnEventClicked() {
  isOpen = !isOpen;
  LevelsScreenObj* screen = delegateScreen.get();
  if (screen && packData) screen->SelectSura(*packData);
}

engine::Routine PackItem::EnableTextsAfterDraw() {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kTextDelaySeconds};
  SetTextsEnabled(true);
  // Set only once the wait is over, so a routine stopped midway leaves the delay to be run by the
  // next Setup.
  textHasSet = true;
}

void PackItem::SetTextsEnabled(bool enabled) {
  for (engine::TextBox* box :
       {packNameText.get(), startLevelText.get(), endLevelText.get(), chapterTitle.get()})
    if (box) box->SetEnabled(enabled);
}

// ---------------------------------------------------------------------------------- LevelPager

void LevelPager::SetUp(int32_t myid, LevelsScreenObj* delegarScr,
                       std::pair<int32_t, int32_t> ayatRange) {
  id = myid;
  delegateScreen = delegarScr;
  // Last first: read from the right, the label runs from the page's first aya to its last.
  if (text) text->text = std::to_string(ayatRange.second) + " - " + std::to_string(ayatRange.first);
  // A button given a new page starts idle, whatever it showed before; the selected look needs a
  // separate call.
  SetSelected(false);
}

void LevelPager::OnEventClicked() {
  if (LevelsScreenObj* screen = delegateScreen.get()) screen->SelectPage(id);
}

void LevelPager::SetSelected(bool selected) {
  if (background) background->color = selected ? selectedColor : idleColor;
  if (text) text->color = selected ? selectedTextColor : idleTextColor;
}

// ----------------------------------------------------------------------------------- LevelItem

void LevelItem::SetUp(const content::QuranIndexSura& /*sura*/, int32_t aya,
                      LevelsScreenObj* delegarScr, bool lockedNow) {
  // The read state is not touched here, so an item used for another aya keeps its old colours
  // until SetRead is called.
  aya_num = aya;
  delegateScreen = delegarScr;
  isLocked = lockedNow;
  if (locked) locked->SetActive(lockedNow);
  if (tx) tx->text = std::to_string(aya);
}

void LevelItem::SetRead(bool read) {
  isRead = read;
  if (engine::Image* face = background.get()) face->color = read ? readColor : unreadColor;
  if (engine::TextBox* number = tx.get()) number->color = read ? readTextColor : unreadTextColor;
  if (engine::SceneObject* mark = readMark.get()) mark->SetActive(read);
}

void LevelItem::OnEventClicked() {
  if (isLocked) return;
  if (LevelsScreenObj* screen = delegateScreen.get()) screen->SelectAya(aya_num);
}

}  // namespace screens

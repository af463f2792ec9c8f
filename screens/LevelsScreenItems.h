// The rows and buttons of the levels screen: a sura row of the recycling list (PackItem), a
// page button (LevelPager) and an aya button (LevelItem).
#pragma once

#include <cstdint>
#include <utility>

#include "content/quran_index.h"
#include "engine/ref.h"
#include "engine/textbox.h"
#include "engine/widgets.h"

namespace screens {

class LevelsScreenObj;

// One sura: its name, ayat finished out of its ayat. A tap opens its ayat.
class PackItem : public engine::Component {
 public:
  // After the row is first drawn its texts wait this long before they are enabled.
  static constexpr float kTextDelaySeconds = 0.1f;

  engine::Ref<engine::TextBox> packNameText;    // sura name, right to left
  engine::Ref<engine::TextBox> startLevelText;  // ayat finished
  engine::Ref<engine::TextBox> endLevelText;    // ayat of the sura
  engine::Ref<engine::SceneObject> headerCurrent;
  engine::Ref<engine::SceneObject> headerCompleted;
  engine::Ref<engine::SceneObject> lockedObj;
  engine::Ref<engine::SceneObject> progressFill;  // stretches with finished / ayat
  const content::QuranIndexSura* packData = nullptr;
  engine::Ref<LevelsScreenObj> delegateScreen;
  engine::Ref<engine::TextBox> chapterTitle;  // the sura number
  bool textHasSet = false;
  bool isOpen = false;

  void Setup(const content::QuranIndexSura* dataObject, LevelsScreenObj* delegataScr,
             bool isExpanded);
  void OnEventClicked();

 private:
  engine::Routine EnableTextsAfterDraw();
  void SetTextsEnabled(bool enabled);
  engine::RoutineId textRoutine_ = 0;
};

// One page of ayat, labelled "last - first".
class LevelPager : public engine::Component {
 public:
  int32_t id = 0;
  engine::Ref<LevelsScreenObj> delegateScreen;
  engine::Ref<engine::TextBox> text;
  engine::Ref<engine::Image> background;
  // Colours of the page shown and of the others.
  engine::Color selectedColor = engine::Color::Hex(0x2e7d5b);
  engine::Color idleColor = engine::Color::Hex(0xe9dcc0);
  engine::Color selectedTextColor = engine::Color::White();
  engine::Color idleTextColor = engine::Color::Hex(0x1f3b34);

  void SetUp(int32_t myid, LevelsScreenObj* delegarScr, std::pair<int32_t, int32_t> ayatRange);
  void OnEventClicked();
  void SetSelected(bool selected);
};

// One aya of the page, showing its number.
class LevelItem : public engine::Component {
 public:
  int32_t aya_num = 0;
  engine::Ref<LevelsScreenObj> delegateScreen;
  bool isLocked = false;
  engine::Ref<engine::SceneObject> locked;
  engine::Ref<engine::TextBox> tx;
  // How an aya already read differs from the others: its face and number colours and a mark.
  engine::Ref<engine::Image> background;
  engine::Ref<engine::SceneObject> readMark;
  engine::Color readColor = engine::Color::Hex(0x2e7d5b);
  engine::Color unreadColor = engine::Color::White();
  engine::Color readTextColor = engine::Color::White();
  engine::Color unreadTextColor = engine::Color::Hex(0x1f3b34);
  bool isRead = false;

  void SetUp(const content::QuranIndexSura& sura, int32_t aya, LevelsScreenObj* delegarScr,
             bool isLocked);
  void SetRead(bool read);
  void OnEventClicked();
};

}  // namespace screens

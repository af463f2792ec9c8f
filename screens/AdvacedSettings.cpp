/*
 * Keeps the settings controls and the saved player record in step. Each switch method changes the
 * record the host holds, passes the change on to the host's events or to the scene, saves, and has
 * the matching set method redraw. The set methods take no argument and read the record again, so
 * the record must be changed before they run. Show calls all five of them, which is how the
 * controls come to match the saved state on opening. Without a host the controls stay as they are.
 */
#include "screens/AdvacedSettings.h"

#include <cstdlib>
#include <optional>

#include "content/localization_helper.h"
#include "engine/log.h"

namespace screens {
namespace {

constexpr const char* kSaveCaller = "notDef";

// The match is exact. An unknown name gives nullopt, which lets switchRange refuse it instead of
// falling back to some range.
std::optional<player::Ranges> RangeByName(const std::string& name) {
  for (player::Ranges r : player::kAllRanges)
    if (player::RangeName(r) == name) return r;
  return std::nullopt;
}

// Puts a knob at a horizontal offset from the centre of its track, keeping its height.
void PlaceKnob(engine::SceneObject* knob, float offset) {
  if (knob) knob->rect.anchoredPosition.x = offset;
}

// The width left for the knob to move in, 0 when either object is missing. As the knob is anchored
// at the track's centre, half of this each way reaches both ends: a 380 track with an 82 knob
// gives 298, so the stops are at -149 and 149.
float Travel(const engine::Ref<engine::SceneObject>& track,
             const engine::Ref<engine::SceneObject>& knob) {
  if (!track || !knob) return 0;
  return track->Size().x - knob->Size().x;
}

}  // namespace

void AdvacedSettings::Show(bool back, bool immediate) {
  if (host) {
    host->ShowHeaderInfor({content::LocalizationHelper::Localize("settings")});
    player::DataInGame& data = host->GetDataInGame();
    // Only the first opening writes and saves; later ones find the flag set and skip the save.
    if (data.hasOpenSetupPage <= 0) {
      data.hasOpenSetupPage = 1;
      host->SaveData(kSaveCaller);
    }
  } else {
    engine::Log::Warning("[AdvacedSettings] no game host wired; the controls stay as they are");
  }
  ScreenObj::Show(back, immediate);
  setDiffLevel();
  setRandom();
  setRange();
  setTextSize();
  setReducedMotion();
}

void AdvacedSettings::Hide(bool back, bool immediate) {
  if (host) host->ShowHeaderInfor({""});
  ScreenObj::Hide(back, immediate);
}

void AdvacedSettings::switchDiffLevel() {
  if (!host) return;
  player::DataInGame& data = host->GetDataInGame();
  // Anything above 2 wraps to 1, so 3 goes to 1, and a record still at 0 moves to 1.
  data.diffLevel = data.diffLevel > 2 ? 1 : data.diffLevel + 1;
  host->EventSetDifficulty(data.diffLevel);
  host->SaveData(kSaveCaller);
  setDiffLevel();
}

void AdvacedSettings::switchRandom() {
  if (!host) return;
  player::DataInGame& data = host->GetDataInGame();
  data.randomLevels = !data.randomLevels;
  host->EventSetRandom(data.randomLevels);
  host->SaveData(kSaveCaller);
  setRandom();
}

int32_t TextSizeOf(int32_t stored) {
  // A value outside 90 to 200, such as 0, is taken as no size at all rather than pulled to the
  // nearest one.
  if (stored < 90 || stored > 200) return 100;
  int32_t best = kTextSizes[0];
  // 112 is 12 from 100 and 13 from 125, so it gives 100; 113 gives 125, and 200 gives 150.
  for (int32_t size : kTextSizes)
    if (std::abs(size - stored) < std::abs(best - stored)) best = size;
  return best;
}

void ApplyDisplaySettings(engine::Scene& scene, const player::DataInGame& data) {
  // The stored percent goes through TextSizeOf here too, so an odd value in the record still
  // yields an offered scale: 130 becomes 125, then 1.25.
  scene.textScale = float(TextSizeOf(data.textSizePercent)) / 100.0f;
  scene.reducedMotion = data.reducedMotion;
}

void AdvacedSettings::switchTextSize(int32_t percent) {
  if (!host) return;
  player::DataInGame& data = host->GetDataInGame();
  // Snapped before it is stored, so the record, the scene and the marked button agree.
  data.textSizePercent = TextSizeOf(percent);
  ApplyDisplaySettings(scene(), data);
  host->SaveData(kSaveCaller);
  setTextSize();
}

void AdvacedSettings::switchReducedMotion() {
  if (!host) return;
  player::DataInGame& data = host->GetDataInGame();
  data.reducedMotion = !data.reducedMotion;
  ApplyDisplaySettings(scene(), data);
  host->SaveData(kSaveCaller);
  setReducedMotion();
}

void AdvacedSettings::setTextSize() {
  if (!host) return;
  const int32_t size = TextSizeOf(host->GetDataInGame().textSizePercent);
  for (const engine::Ref<OptionButton>& ref : textSizeButtons)
    if (OptionButton* option = ref.get())
      option->SetValue(option->keyValue == std::to_string(size));
}

void AdvacedSettings::setReducedMotion() {
  if (!host) return;
  const bool on = host->GetDataInGame().reducedMotion;
  const float half = Travel(motionBg, motionCircle) / 2;
  PlaceKnob(motionCircle.get(), on ? -half : half);
  if (motionBg)
    if (auto* track = motionBg->GetComponent<engine::Image>())
      track->color = on ? randomOnColor : randomOffColor;
}

void AdvacedSettings::switchRange(const std::string& rng) {
  if (!host) return;
  std::optional<player::Ranges> range = RangeByName(rng);
  if (!range) {
    engine::Log::Error("[AdvacedSettings] unknown range \"" + rng + "\"; nothing changed");
    return;
  }
  if (*range == player::Ranges::Custom) {
    // The player picks an aya of the whole Quran from the sura list and reads on in order;
    // nothing changes until the pick.
    LevelsScreenObj* levels = levelsScreen.get();
    if (!levels) levels = scene().Find<LevelsScreenObj>();
    if (!levels) {
      engine::Log::Error("[AdvacedSettings] no levels screen; \"Custom\" opens nothing");
      return;
    }
    // The pick comes later, if at all, so the callback holds a Ref and checks that the screen
    // still exists.
    engine::Ref<AdvacedSettings> self(this);
    levels->JumpToAya(player::Ranges::FQ, [self] {
      if (AdvacedSettings* s = self.get()) s->applyCustomRange();
    });
    return;
  }
  host->setCurrentRange(*range);
  setRange();
  host->EventSetRange(*range);
  host->SaveData(kSaveCaller);
}

void AdvacedSettings::applyCustomRange() {
  if (!host) return;
  // The record gets FQ while the event below reports Custom, so setRange marks the whole Quran
  // option after a pick.
  host->setCurrentRange(player::Ranges::FQ);
  host->GetDataInGame().randomLevels = false;
  host->EventSetRandom(false);
  setRange();
  setRandom();
  host->EventSetRange(player::Ranges::Custom);
  host->SaveData(kSaveCaller);
}

void AdvacedSettings::switchCustomListItem(OptionButton* item) {
  if (item) item->SetValue(!item->val);
}

void AdvacedSettings::ok() {
  if (host) host->ShowScreen(kMenuScreen);
}

void AdvacedSettings::setDiffLevel() {
  if (!host) return;
  const int32_t level = host->GetDataInGame().diffLevel;
  const float half = Travel(diffLevelBg, diffLevelCircle) / 2;
  // Difficulty 1 sits on the right, where a right-to-left row starts. Records older than the
  // setting (0) show as 1.
  PlaceKnob(diffLevelCircle.get(), level <= 1 ? half : level == 2 ? 0 : -half);
}

void AdvacedSettings::setRandom() {
  if (!host) return;
  const bool on = host->GetDataInGame().randomLevels;
  const float half = Travel(randomBg, randomCircle) / 2;
  PlaceKnob(randomCircle.get(), on ? -half : half);
  if (randomBg)
    if (auto* track = randomBg->GetComponent<engine::Image>())
      track->color = on ? randomOnColor : randomOffColor;
}

void AdvacedSettings::setRange() {
  if (!host) return;
  const std::string name(player::RangeName(host->GetDataInGame().currentRangeName));
  engine::Ref<AdvacedSettings> self(this);
  for (const engine::Ref<OptionButton>& ref : rangeOptButtons) {
    OptionButton* option = ref.get();
    if (!option) continue;
    const bool selected = option->keyValue == name;
    // Only the first run labels the buttons and adds their listeners. Adding them on every run
    // would make one press call switchRange several times.
    if (!rangesHasSet) {
      option->SetUp(content::LocalizationHelper::Localize(option->keyValue), 0, selected);
      if (engine::Button* b = option->button()) {
        b->onClick.AddListener([self, key = option->keyValue] {
          if (AdvacedSettings* s = self.get()) s->switchRange(key);
        });
      }
    } else {
      option->SetValue(selected);
    }
  }
  // Buttons put into rangeOptButtons after this point would get neither label nor listener, so the
  // list must be filled before the first Show with a host.
  rangesHasSet = true;
  if (listCover) listCover->SetActive(name != "Custom");
}

}  // namespace screens

/*
 * Turns the live scene into answers for an automation client: names of what is on show, fields for
 * one object, a JSON snapshot and a busy flag. Nothing is kept between calls; each one goes back
 * to the session, the scene's registry or the store, so the answers follow the game from frame to
 * frame. Session pieces that are not there yet come out as empty strings, empty arrays or nulls,
 * so the questions can be asked during start-up too. State() reports the live record and the
 * stored one side by side, and they may differ until the next save.
 */
#include "app/automation_source.h"

#include <typeindex>

#include "app/game_scene.h"
#include "board/BoardLetter.h"
#include "board/TesselContainer.h"
#include "board/TesselContainerManager.h"
#include "board/TesselObj.h"
#include "board/effects/CurveMove.h"
#include "board/effects/MoveTo.h"
#include "level/GameManager.h"
#include "player/data_in_game.h"
#include "player/saved_state.h"
#include "services/StartupSequence.h"
#include "ui/popup.h"
#include "ui/screen_obj.h"
#include "ui/ui_animation.h"

namespace hexaya {

using Json = nlohmann::ordered_json;

namespace {

// Looks the manager up under its exact type. A null from the registry stays null through the cast,
// so callers test the result before using it.
board::TesselContainerManager* Board(engine::Scene& scene) {
  return static_cast<board::TesselContainerManager*>(
      scene.Registered(std::type_index(typeid(board::TesselContainerManager))));
}

// The hidden words of a list, fillers left out; only those found with `foundOnly`.
Json Words(const content::WordList& list, bool foundOnly) {
  // Starts as an explicit array because a default Json is null: a list with no match must come out
  // as [] and not as null.
  Json out = Json::array();
  for (const auto& w : list)
    if (w && !w->isIgnored && (!foundOnly || w->completed)) out.push_back(w->word);
  return out;
}

// The predicate is asked only of components that are active and enabled, so a move left half done
// on a hidden object does not count. The search ends at the first hit.
template <class T, class Pred>
bool AnyActive(const engine::SceneObject& root, Pred pred) {
  std::vector<T*> all;
  root.GetComponentsInChildren<T>(all);
  for (T* c : all)
    if (c->IsActiveAndEnabled() && pred(*c)) return true;
  return false;
}

}  // namespace

std::string GameAutomationSource::ScreenId() const {
  auto* screens = session_.objects().screens;
  return screens ? screens->CurrentScreenId() : std::string();
}

// An active popup's id is found by comparing its address with the entries of popupInfos. One that
// is no longer showing is skipped, and one without an entry there adds no id.
std::vector<std::string> GameAutomationSource::PopupIds() const {
  std::vector<std::string> ids;
  auto* popups = session_.objects().popups;
  if (!popups) return ids;
  for (const auto& active : popups->activePopups) {
    const PopUpFrameWork::Popup* p = active.get();
    if (!p || !p->isShowing) continue;
    for (const auto& info : popups->popupInfos)
      if (info.popup.get() == p) {
        ids.push_back(info.popupId);
        break;
      }
  }
  return ids;
}

// Returns true for a board cell only. A letter picture gets its "text" and still returns false.
bool GameAutomationSource::Describe(const engine::SceneObject& object, Json& entry) const {
  if (const auto* cell = object.GetComponent<board::TesselObj>()) {
    const auto* layer = object.GetComponentInParent<board::TesselContainer>();
    entry["letter"] = cell->word;
    // -1 marks a cell with no board above it, since 0 is a real layer.
    entry["layer"] = layer ? layer->Layer : -1;
    entry["selected"] = cell->selected;
    return true;
  }
  if (const auto* letter = object.GetComponent<board::BoardLetter>())
    if (!letter->letter.empty()) entry["text"] = letter->letter;
  return false;
}

Json GameAutomationSource::State() const {
  Json s;
  s["screen"] = ScreenId();
  const level::GameManager* gm = session_.objects().gameManager;
  if (!gm)  // a level opened on its own (--level) has no session around it
    gm = static_cast<const level::GameManager*>(
        scene_.Registered(std::type_index(typeid(level::GameManager))));
  const content::LevelData* level = gm ? gm->GetCurrentLevelData() : nullptr;
  s["level"] = level ? Json(level->ID) : Json(nullptr);
  const board::TesselContainerManager* board = Board(scene_);
  const board::TesselContainer* layer = board ? board->GetCurrentTesselLayer() : nullptr;
  // "layer_words" covers the board in play, "words" the whole level. If a level hides A, B and C
  // and B is completed, "words" is [A, B, C] and "found" is [B].
  s["layer_words"] = layer ? Words(layer->wordDatas, false) : Json::array();
  s["words"] = level ? Words(level->wordsInLevel, false) : Json::array();
  s["found"] = level ? Words(level->wordsInLevel, true) : Json::array();
  s["selection"] = gm ? gm->selectedWord : std::string();
  if (session_.HasData()) {
    const player::DataInGame& data = session_.GetDataInGame();
    s["hilals"] = data.hilals;
    s["gold"] = data.gold;
    s["difficulty"] = data.diffLevel;
    s["range"] = std::string(player::RangeName(data.currentRangeName));
  } else {
    // The keys are kept with null values, so a reader finds them whether or not the record has
    // been read.
    s["hilals"] = s["gold"] = s["difficulty"] = s["range"] = nullptr;
  }
  // What the last save wrote, not the live record.
  const std::string stored = store_.GetString(player::SavedState::kDataKey);
  // The last argument turns parse exceptions off; malformed text gives a discarded value instead,
  // reported below as null just like an empty store.
  Json saved = stored.empty() ? Json(nullptr) : Json::parse(stored, nullptr, false);
  s["saved"] = saved.is_discarded() ? Json(nullptr) : std::move(saved);
  return s;
}

bool GameAutomationSource::Busy() const {
  // Start-up is waiting for the services or the configuration, or loading.
  if (const services::StartupSequence* startup = session_.objects().startup) {
    using Stage = services::StartupSequence::Stage;
    // Started still counts as busy until appIsReady, because that stage is reached before loading
    // is over. A stage not named here falls through to the animation checks.
    const Stage stage = startup->stage();
    if (stage == Stage::Idle || stage == Stage::CheckingServices ||
        stage == Stage::ReadingConfiguration || (stage == Stage::Started && !session_.appIsReady()))
      return true;
  }
  const engine::SceneObject& root = scene_.root();
  // Looping animations are the look of a screen at rest, not a change under way.
  if (AnyActive<UIAnimation>(root, [](const UIAnimation& a) {
        return a.IsPlaying() && a.loopType == UIAnimation::LoopType::None;
      }))
    return true;
  if (AnyActive<board::CurveMove>(root, [](const board::CurveMove& m) { return m.isUpdate; }))
    return true;
  if (AnyActive<board::MoveTo>(root, [](const board::MoveTo& m) { return m.needUpdate; }))
    return true;
  // The boards' opening and hand-over steps (their animations themselves are routines).
  if (const board::TesselContainerManager* board = Board(scene_))
    return board->gameState != board::GameState::NONE &&
           board->gameState != board::GameState::MAKE_LEVEL_POSITION;
  return false;
}

}  // namespace hexaya

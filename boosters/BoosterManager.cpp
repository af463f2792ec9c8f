/*
 * Runs the player's helps: a handler checks that the help can act, uses a held one or buys one,
 * carries it out, then lowers the saved count and reports the use. The counts live in the game's
 * saved data, reached through SavedCount, and AddBooster changes, shows and saves them.
 * Collaborators are looked up at each call, a set reference before a scene search.
 * VisibleButtonBooster locks and unlocks the buttons, at once or through a single cancellable
 * delayed routine.
 */
#include "boosters/BoosterManager.h"

#include "board/TesselContainerManager.h"
#include "board/effects/WorldSpace.h"
#include "engine/log.h"
#include "level/GameManager.h"
#include "level/WordHintTileManager.h"

namespace boosters {

// Points into the saved data, so a caller can both read and change the count. Null for a type
// without a stored count, such as ADVANCE.
int32_t* SavedCount(player::DataInGame& data, BoosterType type) {
  switch (type) {
    case BoosterType::WORD_HINT_TILE:
      return &data.boosterWordHintTile;
    case BoosterType::SHOW_FULL_WORD:
      return &data.boosterShowFullWord;
    case BoosterType::SHUFFLE:
      return &data.boosterShuffle;
    default:
      return nullptr;
  }
}

void BoosterManager::Awake() { SingletonComponent::Awake(); }

void BoosterManager::Start() { UpdateAllBoosterText(); }

// ------------------------------------------------------------------------- Collaborators

level::GameManager* BoosterManager::GameManagerRef() const {
  if (auto* gm = gameManager.get()) return gm;
  return scene().Find<level::GameManager>();
}

level::WordHintTileManager* BoosterManager::HintRows() const {
  if (auto* h = wordHintTileManager.get()) return h;
  if (level::GameManager* gm = GameManagerRef())
    if (auto* h = gm->wordHintTileManager.get()) return h;
  return scene().Find<level::WordHintTileManager>();
}

board::TesselContainer* BoosterManager::CurrentLayer() const {
  // A set callback has the last word: if it returns null, the scene is not searched.
  if (currentLayer) return currentLayer();
  level::GameManager* gm = GameManagerRef();
  board::TesselContainerManager* board = gm ? gm->tesselContainerManager.get() : nullptr;
  if (!board) board = scene().Find<board::TesselContainerManager>();
  return board ? board->GetCurrentTesselLayer() : nullptr;
}

void BoosterManager::PlayHintSound() {
  // Without a game manager the help simply runs silently.
  if (level::GameManager* gm = GameManagerRef()) gm->Sound().SoundPlayOneShot(kSoundHintUsed);
}

// -------------------------------------------------------------------- Labels and counts

HintData* BoosterManager::Record(BoosterType type) {
  const int index = HintDataIndex(type);
  // A negative index or a list that is too short gives null, which BuyHelp treats as a price of 0
  // and UpdateBoosterText as nothing to show.
  return index >= 0 && size_t(index) < hintDatas.size() ? &hintDatas[size_t(index)] : nullptr;
}

int32_t BoosterManager::Count(BoosterType type) const {
  level::GameManager* gm = GameManagerRef();
  if (!gm) return 0;
  const int32_t* field = SavedCount(gm->GetDataInGame(), type);
  return field ? *field : 0;
}

bool BoosterManager::BuyHelp(BoosterType type) {
  const HintData* record = Record(type);
  const int32_t cost = record ? record->cost : 0;
  if (!CanBuy(cost)) {
    if (onTooLittleGold) onTooLittleGold(type, cost);
    return false;
  }
  // The count below writes the state, and with it the gold taken.
  if (gold && !gold->Spend(cost, false)) return false;
  // ADVANCE has no count to raise, so the state is saved directly to keep the payment. Other types
  // gain one here, which the handler takes off again after use: 0 becomes 1, then 0.
  if (type == BoosterType::ADVANCE) {
    if (level::GameManager* gm = GameManagerRef()) gm->SaveData("notDef");
  } else {
    AddBooster(type, 1);
  }
  return true;
}

void BoosterManager::UpdateBoosterText(BoosterType type) {
  if (type == BoosterType::NONE) return;
  HintData* record = Record(type);
  if (!record) return;
  const int32_t held = Count(type);
  // The label shows either the number held, such as x3, or the price; the coin goes with the
  // price.
  const bool showCount = type != BoosterType::ADVANCE && held >= 1;
  if (engine::TextBox* label = record->boosterText.get())
    label->text = showCount ? "x" + std::to_string(held) : std::to_string(record->cost);
  if (engine::SceneObject* coin = record->goldObj.get()) coin->SetActive(!showCount);
}

void BoosterManager::UpdateAllBoosterText() {
  for (BoosterType type : kAllBoosterTypes) UpdateBoosterText(type);
}

void BoosterManager::AddBooster(BoosterType type, int32_t value) {
  level::GameManager* gm = GameManagerRef();
  if (!gm) {
    engine::Log::Error("[BoosterManager] no level controller: the help count cannot change");
    return;
  }
  // The value is added without a lower bound, so callers make sure one is held before passing -1.
  if (int32_t* field = SavedCount(gm->GetDataInGame(), type)) {
    *field += value;
    UpdateBoosterText(type);
  }
  // Saves even for a type without a stored count.
  gm->SaveData("notDef");
}

// ---------------------------------------------------------------------------------- Helps

void BoosterManager::OnEventBoosterWordHintTile() {
  level::WordHintTileManager* hints = HintRows();
  // Nothing is bought or counted for a hint that cannot be given.
  if (!hints || !hints->BoosterWordHintTile(true)) return;
  if (Count(BoosterType::WORD_HINT_TILE) <= 0 && !BuyHelp(BoosterType::WORD_HINT_TILE)) return;
  // The count drops only once the hint is given; if this call refuses, a help just bought stays in
  // the saved count.
  if (hints->BoosterWordHintTile(false)) {
    PlayHintSound();
    useHelpEvent(level::HelpUseKind::LetterHelp);
    AddBooster(BoosterType::WORD_HINT_TILE, -1);
  }
}

// With isHelp the reveal is free: no purchase, no count taken and no use reported, though the
// buttons still lock and the sound still plays.
void BoosterManager::OnEventBoosterFullWordOnLayer(bool isHelp) {
  board::TesselContainer* layer = CurrentLayer();
  // No board, or nothing left on it to reveal: nothing is spent.
  if (!layer || !layer->hasNotSolved()) return;
  if (Count(BoosterType::SHOW_FULL_WORD) <= 0 && !isHelp && !BuyHelp(BoosterType::SHOW_FULL_WORD))
    return;
  // The buttons come back when the word is found.
  VisibleButtonBooster(false);
  // The reveal starts from the button's place on the board plane, or from the canvas centre when
  // no button is set.
  engine::Vec2 from{0, 0};
  if (engine::Button* b = buttonShowFullWordOnLayer.get())
    from = board::WorldPosition(b->gameObject());
  layer->boosterHost = &guidedHelp;
  StartRoutine(layer->BoosterShowFullWordOnLayer(from, isHelp));
  PlayHintSound();
  if (!isHelp) {
    AddBooster(BoosterType::SHOW_FULL_WORD, -1);
    useHelpEvent(level::HelpUseKind::WordHelp);
  }
}

void BoosterManager::OnEventBoosterShuffle(bool shuffleWrongPosition) {
  board::TesselContainer* layer = CurrentLayer();
  if (!layer) return;
  if (Count(BoosterType::SHUFFLE) <= 0 && !shuffleWrongPosition && !BuyHelp(BoosterType::SHUFFLE))
    return;
  layer->Shuffle();
  VisibleButtonBooster(false);
  // Must follow the lock above: VisibleButtonBooster cancels a pending delayed change, so in the
  // other order it would cancel this unlock and leave the buttons off.
  StartDelayVisible(true, layer->DurationLoadShuffleSuccess);
  PlayHintSound();
  // The free reshuffle after a path over other words' letters costs and reports nothing.
  if (!shuffleWrongPosition) {
    AddBooster(BoosterType::SHUFFLE, -1);
    useHelpEvent(level::HelpUseKind::Reshuffel);
  }
}

void BoosterManager::OnEventTutoria() {
  // The guided help has no count: every use is paid, as its button's price says.
  if (!BuyHelp(BoosterType::ADVANCE)) return;
  // Locked before the callback, so whatever the guided help does to the buttons is not overwritten
  // here.
  VisibleButtonBooster(false);
  getAdvanceHelp();
  useHelpEvent(level::HelpUseKind::ProgramHelp);
}

// --------------------------------------------------------------------------- Availability

std::vector<engine::Button*> BoosterManager::HelpButtons() const {
  // Unset references are left out. The settings button is not a help, so ButtonsInteractable and
  // hideBoosterButtons pass it by.
  std::vector<engine::Button*> out;
  for (const auto* ref :
       {&buttonShuffle, &buttonShowFullWordOnLayer, &buttonShowWordHintTile, &buttonAdvance})
    if (engine::Button* b = ref->get()) out.push_back(b);
  return out;
}

bool BoosterManager::ButtonsInteractable() const {
  const auto buttons = HelpButtons();
  // With no buttons set the answer is false, not true by default.
  if (buttons.empty()) return false;
  for (engine::Button* b : buttons)
    if (!b->interactable) return false;
  return true;
}

void BoosterManager::VisibleButtonBooster(bool visible) {
  // A direct call overrides a delayed one; otherwise the old timer would later flip the buttons
  // back.
  if (delayCorutine) {
    StopRoutine(delayCorutine);
    delayCorutine = 0;
  }
  for (engine::Button* b : HelpButtons()) b->SetInteractable(visible);
  if (engine::Button* b = buttonSetting.get()) b->SetInteractable(visible);
  for (const auto* ref : {&buttonShuffle_Text, &buttonShowFullWordOnLaye_Text,
                          &buttonShowWordHintTile_Text, &buttonAdvance_Text})
    if (engine::TextBox* caption = ref->get())
      caption->color.a = visible ? 1.0f : CAPTION_ALPHA_OFF;
}

engine::Routine BoosterManager::DelayVisible(bool visible, float seconds) {
  co_await engine::WaitSeconds{seconds};
  // Has to be cleared before the next call, which would otherwise stop the very routine it is
  // running in.
  delayCorutine = 0;  // done waiting: nothing left to cancel
  VisibleButtonBooster(visible);
}

void BoosterManager::StartDelayVisible(bool visible, float seconds) {
  // Keeps at most one delayed change waiting; a new one replaces the old and starts its full
  // delay.
  if (delayCorutine) StopRoutine(delayCorutine);
  delayCorutine = StartRoutine(DelayVisible(visible, seconds));
}

void BoosterManager::VisibleButtonBoosterDelay(bool visible) {
  StartDelayVisible(visible, float(helpToolsDelay));
}

void BoosterManager::hideBoosterButtons(bool visible) {
  // Switches whole objects on or off, true showing them, and leaves their interactable state as it
  // was.
  for (engine::Button* b : HelpButtons()) b->gameObject().SetActive(visible);
}

}  // namespace boosters

#include "board/TesselContainerManager.h"

#include <algorithm>
#include <cmath>

#include "board/Letters.h"
#include "board/MakePositionCreateFile.h"
#include "board/effects/EffectManager.h"
#include "board/effects/TemplateContainer.h"
#include "board/effects/WorldSpace.h"
#include "engine/focus.h"
#include "engine/log.h"
#include "engine/widgets.h"
#include "ui/timer.h"

namespace board {

using ScreenObjFrameWork::Timer;
namespace {

constexpr const char* kManagerTag = "[TesselContainerManager] ";

// Passes the touches on a board area that is not the manager's own object (nor below it)
// on to the manager.
class BoardAreaTouches : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IDragHandler,
                         public engine::IPointerUpHandler {
 public:
  engine::Ref<TesselContainerManager> manager;
  void OnPointerDown(const engine::PointerEvent& e) override {
    if (auto* m = manager.get()) m->OnPointerDown(e);
  }
  void OnDrag(const engine::PointerEvent& e) override {
    if (auto* m = manager.get()) m->OnDrag(e);
  }
  void OnPointerUp(const engine::PointerEvent& e) override {
    if (auto* m = manager.get()) m->OnPointerUp(e);
  }
  float DragThreshold() const override { return 0; }
};

// Letters a player may type for one another when the board has no cell of the exact one: the
// hamza and madda forms of alef, alef maqsura and ya, ta marbuta and ha.
std::string LooseLetter(const std::string& letter) {
  if (letter == "أ" || letter == "إ" || letter == "آ") return "ا";
  if (letter == "ى") return "ي";
  if (letter == "ة") return "ه";
  return letter;
}

engine::Vec2 Normalized(engine::Vec2 v) {
  float length = v.Length();
  return length > 0 ? v / length : engine::Vec2{0, 0};
}

}  // namespace

const char* ToString(GameState state) {
  switch (state) {
    case GameState::NONE:
      return "NONE";
    case GameState::ANIMATION_LAYER_BEGIN_GAME:
      return "ANIMATION_LAYER_BEGIN_GAME";
    case GameState::WAIT_RUN_ANIMATION_BEGIN_GAME:
      return "WAIT_RUN_ANIMATION_BEGIN_GAME";
    case GameState::ANIMATION_HIDE_LAYER:
      return "ANIMATION_HIDE_LAYER";
    case GameState::WAIT_RUN_ANIMATION_HIDE_LAYER:
      return "WAIT_RUN_ANIMATION_HIDE_LAYER";
    case GameState::ANIMATION_SHOW_NEXT_LAYER:
      return "ANIMATION_SHOW_NEXT_LAYER";
    case GameState::WAIT_RUN_ANIMATION_NEXT_LAYER:
      return "WAIT_RUN_ANIMATION_NEXT_LAYER";
    case GameState::MAKE_LEVEL_POSITION:
      return "MAKE_LEVEL_POSITION";
  }
  return "?";
}

void TesselContainerManager::Awake() { SingletonComponent::Awake(); }

// The authored references are set after the component is created, so they are read here.
void TesselContainerManager::Start() {
  if (!rectT) rectT = &gameObject();
  // The gaps between cells must take touches too, or a drag across a found word's hole
  // would start nothing.
  engine::SceneObject& area = BoardArea();
  if (!area.GetComponent<engine::Graphic>()) area.AddComponent<engine::Graphic>();
  if (&area != &gameObject() && !area.IsChildOf(&gameObject()) &&
      !area.GetComponent<BoardAreaTouches>())
    area.AddComponent<BoardAreaTouches>()->manager = this;
  if (!makePositionCreateFile) makePositionCreateFile = GetComponent<MakePositionCreateFile>();
}

engine::SceneObject& TesselContainerManager::BoardArea() const {
  engine::SceneObject* area = rectT.get();
  return area ? *area : gameObject();
}

engine::SceneObject& TesselContainerManager::TouchMarker() {
  if (!touchPoint) {
    // Not under this object: Reset destroys its children.
    engine::SceneObject* marker = scene().CreateObject("TouchPoint");
    marker->rect.sizeDelta = {1, 1};
    touchPoint = marker;
  }
  return *touchPoint.get();
}

void TesselContainerManager::HideAllArrowDirection() {
  if (auto* effects = scene().Find<EffectManager>()) effects->HideAllArrowDirection();
}

// -------------------------------------------------------------------- Set-up and reports

void TesselContainerManager::SetUp() {
  Reset();
  if (gameManager && gameManager->makeLevelPosition())
    Timer::Schedule(this, MAKE_LEVEL_POSITION_DELAY_SECONDS,
                    [this] { gameState = GameState::MAKE_LEVEL_POSITION; });
  StartRoutine(SetUpLayers());
}

engine::Routine TesselContainerManager::SetUpLayers() {
  co_await engine::EndOfFrame{};
  tesselsMakeLevelPosition.clear();
  const bool generator = gameManager && gameManager->makeLevelPosition();
  const std::vector<content::WordList> groups =
      gameManager ? gameManager->allWordsInLevel() : std::vector<content::WordList>{};
  // Every layer is set up in this one step, before the first set-up report (0.02 s later).
  for (size_t i = 0; i < groups.size(); ++i) {
    TesselContainer* layer = RegisterTesselContainer();
    if (!layer) break;
    tesselContainersInLevel.push_back(layer);
    layer->Layer = static_cast<int32_t>(i);
    layer->Setup(groups[i], 0);
    SetWorldPosition(layer->gameObject(), {OFF_SCREEN, OFF_SCREEN});
    if (generator) {
      if (auto* maker = layer->GetComponent<TesselContainerCreateLevelPosition>()) {
        tesselsMakeLevelPosition.push_back(maker);
        maker->Setup();
      }
    }
    ScaleTesselContainer(layer);
  }
}

TesselContainer* TesselContainerManager::RegisterTesselContainer() {
  std::erase_if(tesselContainerList, [](const engine::Ref<TesselContainer>& r) {
    return !r || r->gameObject().IsDestroyed();
  });
  TesselContainer* layer = nullptr;
  for (auto& pooled : tesselContainerList)
    if (!pooled->gameObject().activeSelf()) {
      layer = pooled.get();
      layer->gameObject().SetActive(true);
      break;
    }
  if (!layer) {
    const engine::Template* tmpl = &tesselContainerTemplate;
    if (!*tmpl)
      if (auto* templates = scene().Find<TemplateContainer>())
        tmpl = &templates->tesselContainerTemplate;
    if (!*tmpl) {
      engine::Log::Error(std::string(kManagerTag) + "no layer template to clone");
      return nullptr;
    }
    layer = engine::Templates::Instantiate<TesselContainer>(*tmpl, &gameObject());
    if (!layer) {
      engine::Log::Error(std::string(kManagerTag) + "the layer template made no layer");
      return nullptr;
    }
    layer->gameObject().SetActive(true);
    tesselContainerList.push_back(layer);
  }
  layer->manager = this;
  if (gameManager) layer->gameManager = gameManager;
  if (wordHintHost) layer->wordHintHost = wordHintHost;
  return layer;
}

void TesselContainerManager::CountTesselContainerLoadSuccess() {
  ++countLoadSuccess;
  if (countLoadSuccess != static_cast<int32_t>(tesselContainersInLevel.size())) return;
  LoadAllBoardSuccess = true;
  // Far below any count: the reports of later set-ups (shuffles) never reach it again.
  countLoadSuccess = -9999;
  if (gameManager && gameManager->makeLevelPosition()) {
    StartRoutine(WriteLevelPositionFile());
    return;
  }
  gameState = GameState::ANIMATION_LAYER_BEGIN_GAME;
  TesselContainerIndex = static_cast<int32_t>(tesselContainersInLevel.size()) - 1;
  currentTesselContainerIndex = 0;
  currentTesselLayer = tesselContainersInLevel.front();
  currentTesselLayer->AddTesselLayer();
}

engine::Routine TesselContainerManager::WriteLevelPositionFile() {
  // The last generator reports before it marks itself done; the file is written once it has.
  co_await engine::NextFrame{};
  MakePositionCreateFile* maker = makePositionCreateFile.get();
  if (!maker) {
    engine::Log::Error(std::string(kManagerTag) + "generator mode without a file writer");
    co_return;
  }
  if (!maker->tesselContainerManager) maker->tesselContainerManager = this;
  if (!maker->gameManager) maker->gameManager = gameManager;
  maker->CreateFileJson();
}

void TesselContainerManager::RemoveTesselContainerInLevel(TesselContainer& layer) {
  if (layer.finishedThisContainer) return;
  if (LoadAllBoardSuccess) {
    // A later set-up (a shuffle) of a level under way found nothing left to play: the layer
    // is done. Dropping it would shift the layers after it under currentTesselContainerIndex.
    if (&layer == currentTesselLayer.get()) layer.CompleteLayer();
    return;
  }
  std::erase(tesselContainersInLevel, &layer);
  // Layers dropped in the same set-up share one check, so an empty level is won once.
  if (winCheck_ && scene().routines().IsRunning(winCheck_)) return;
  winCheck_ = Timer::Schedule(this, WIN_WITHOUT_LAYERS_DELAY_SECONDS, [this] {
    winCheck_ = 0;
    if (tesselContainersInLevel.empty() && gameManager) gameManager->WinGame();
  });
}

void TesselContainerManager::Reset() {
  LoadAllBoardSuccess = false;
  tesselContainersInLevel.clear();
  tesselSelectedContainer.clear();
  tesselsMakeLevelPosition.clear();
  countLoadSuccess = 0;
  tesselContainerList.clear();
  // Destruction waits for the end of the frame; deactivating now stops the old layers'
  // routines and timers at once, so none of them reports into the new level.
  for (engine::SceneObject* child : gameObject().Children()) {
    child->SetActive(false);
    child->Destroy();
  }
  currentTesselLayer.reset();
  tesselSelected.reset();
  gameState = GameState::NONE;
  StopAllRoutines();
  winCheck_ = 0;
}

// --------------------------------------------------------------------------- State machine

void TesselContainerManager::Update(float /*dt*/) {
  const int32_t layers = static_cast<int32_t>(tesselContainersInLevel.size());
  auto opening = [&]() -> TesselContainer* {
    if (TesselContainerIndex < 0 || TesselContainerIndex >= layers) return nullptr;
    return tesselContainersInLevel[size_t(TesselContainerIndex)];
  };
  switch (gameState) {
    case GameState::ANIMATION_LAYER_BEGIN_GAME:
      if (TesselContainer* layer = opening()) {
        layer->gameObject().SetAsLastSibling();
        layer->StartRoutine(layer->AnimationOpenTesselBeginGame(TesselContainerIndex != 0));
        gameState = GameState::WAIT_RUN_ANIMATION_BEGIN_GAME;
      } else {
        gameState = GameState::NONE;
      }
      break;
    case GameState::WAIT_RUN_ANIMATION_BEGIN_GAME: {
      TesselContainer* layer = opening();
      if (!layer) {
        gameState = GameState::NONE;
        break;
      }
      if (!layer->FinishAnimation) break;
      if (TesselContainerIndex != 0) {
        layer->FinishAnimation = false;
        gameState = GameState::ANIMATION_HIDE_LAYER;
        break;
      }
      if (wordHintHost) wordHintHost->SetCurrentWordHintLayer(layers - 1);
      if (boosterHost) boosterHost->VisibleButtonBoosterDelay(true);
      if (gameManager && gameManager->hasHelp()) gameManager->getAdvanceHelp();
      gameState = GameState::NONE;
      break;
    }
    case GameState::ANIMATION_HIDE_LAYER:
      if (TesselContainer* layer = opening()) {
        layer->StartRoutine(layer->AnimationHideLayer());
        gameState = GameState::WAIT_RUN_ANIMATION_HIDE_LAYER;
      } else {
        gameState = GameState::NONE;
      }
      break;
    case GameState::WAIT_RUN_ANIMATION_HIDE_LAYER: {
      TesselContainer* layer = opening();
      if (!layer) {
        gameState = GameState::NONE;
        break;
      }
      if (!layer->FinishAnimation) break;
      layer->FinishAnimation = false;
      --TesselContainerIndex;
      gameState = GameState::ANIMATION_LAYER_BEGIN_GAME;
      break;
    }
    case GameState::ANIMATION_SHOW_NEXT_LAYER:
      if (TesselContainer* layer = currentTesselLayer.get()) {
        layer->StartRoutine(layer->AnimationNextLayer());
        gameState = GameState::WAIT_RUN_ANIMATION_NEXT_LAYER;
      } else {
        gameState = GameState::NONE;
      }
      break;
    case GameState::WAIT_RUN_ANIMATION_NEXT_LAYER: {
      TesselContainer* layer = currentTesselLayer.get();
      if (!layer) {
        gameState = GameState::NONE;
        break;
      }
      if (!layer->FinishAnimation) break;
      if (boosterHost) boosterHost->VisibleButtonBooster(true);
      gameState = GameState::NONE;
      break;
    }
    case GameState::MAKE_LEVEL_POSITION:
      for (TesselContainerCreateLevelPosition* maker : tesselsMakeLevelPosition)
        if (maker && !maker->LoadBoardSuccess) maker->MakeLevelPosition();
      break;
    case GameState::NONE:
      break;
  }
  if (TesselContainer* layer = currentTesselLayer.get()) ScaleTesselContainer(layer);
}

// ---------------------------------------------------------------------------------- Layers

void TesselContainerManager::ScaleTesselContainer(TesselContainer* layer) {
  if (!layer) return;
  engine::SceneObject& area = BoardArea();
  for (auto& c : area.components()) c->Layout();
  const engine::Vec2 size = area.Size();
  // The cells in play fill the area, up to a largest size; a layer that does not know them
  // is fitted by its whole rectangle.
  float s = 0;
  const engine::Vec2 extent = layer->playExtent;
  if (extent.x > 0 && extent.y > 0) {
    s = std::min({size.x / extent.x, size.y / extent.y, MAX_BOARD_SCALE});
  } else {
    const float layerWidth = layer->GetRectT().sizeDelta.x;
    if (layerWidth <= 0) return;  // a layer without a width cannot be fitted
    s = std::min(size.x, size.y) / layerWidth;
  }
  ScaleContainer = s;
  layer->GetRectT().localScale = {s, s};
}

void TesselContainerManager::LoadNextTesselContainer() {
  ++currentTesselContainerIndex;
  HideAllArrowDirection();
  const int32_t layers = static_cast<int32_t>(tesselContainersInLevel.size());
  if (currentTesselContainerIndex >= layers) {
    if (gameManager) gameManager->WinGame();
    return;
  }
  if (wordHintHost) wordHintHost->SetCurrentWordHintLayer(layers - 1 - currentTesselContainerIndex);
  if (gameManager) gameManager->SetWordHintTileShowPosition(0);
  currentTesselLayer = tesselContainersInLevel[size_t(currentTesselContainerIndex)];
  currentTesselLayer->AddTesselLayer();
  gameState = GameState::ANIMATION_SHOW_NEXT_LAYER;
}

void TesselContainerManager::ClearSelectWord() {
  // The cells are about to be laid anew (a shuffle): the level forgets their letters too, or
  // they would run on into the rebuilt board's; the finger picks nothing more until lifted.
  if (!tesselSelectedContainer.empty() && gameManager) gameManager->SelectedWrongWord();
  selectionOpen_ = false;
  tesselSelectedContainer.clear();
  HideAllArrowDirection();
}

// -------------------------------------------------------------------- Touches and selection

bool TesselContainerManager::TakesTouches() const {
  if (!LoadAllBoardSuccess || gameState != GameState::NONE) return false;
  const TesselContainer* layer = currentTesselLayer.get();
  if (!layer || !layer->gameObject().activeInHierarchy()) return false;
  const engine::FadeGroup* group = layer->GetCanvasGroup();
  return !group || (group->interactable && group->blocksRaycasts);
}

void TesselContainerManager::Touch(const engine::PointerEvent& e) {
  if (!selectionOpen_ || (gameManager && !gameManager->Play()) || !TakesTouches()) return;
  SelectTessel(GetTouchPosition(e.position));
}

void TesselContainerManager::OnPointerDown(const engine::PointerEvent& e) {
  // A new press opens a new selection, if the board is there to take it; one that began
  // before the board opened stays out of it until it is lifted.
  pressTaken_ = selectionOpen_ = (!gameManager || gameManager->Play()) && TakesTouches();
  Touch(e);
}

void TesselContainerManager::OnDrag(const engine::PointerEvent& e) { Touch(e); }

void TesselContainerManager::OnPointerUp(const engine::PointerEvent& e) {
  if (e.cancelled) CancelHeldSelection();
  const bool taken = pressTaken_;
  selectionOpen_ = pressTaken_ = false;
  if (!taken || (gameManager && !gameManager->Play())) return;
  if (gameManager) gameManager->SelectedWrongWord();
  tesselSelectedContainer.clear();
  HideAllArrowDirection();
}

engine::Vec2 TesselContainerManager::GetTouchPosition(engine::Vec2 screenPosition) {
  // Pointer positions are canvas units; the board plane is the canvas seen in world units.
  const engine::Vec2 world = engine::EventSystem::CanvasToWorld(screenPosition);
  engine::SceneObject& marker = TouchMarker();
  SetWorldPosition(marker, world);
  return WorldPosition(marker);
}

TesselObj* TesselContainerManager::CellUnder(engine::Vec2 touch) const {
  TesselContainer* layer = currentTesselLayer.get();
  if (!layer) return nullptr;
  const engine::Vec2 canvas = engine::EventSystem::WorldToCanvas(touch);
  for (TesselObj* cell : layer->GetTesselObjsInGame())
    if (cell && !cell->isCompleted && cell->HexagonContains(canvas)) return cell;
  return nullptr;
}

void TesselContainerManager::SelectTessel(engine::Vec2 touch) {
  tesselSelected.reset();
  TesselObj* picked = CellUnder(touch);
  if (!picked) return;
  tesselSelected = picked;

  auto& selection = tesselSelectedContainer;
  auto found = std::find(selection.begin(), selection.end(), picked);
  if (found != selection.end()) {
    // Back onto the last but one: the finger went back, the last cell leaves.
    if (selection.size() >= 2 && picked == selection[selection.size() - 2]) {
      TesselObj* last = selection.back();
      last->SetSelected(false, false);
      picked->HideArrow();
      if (gameManager) gameManager->RemoveWord(last);
      std::erase(selection, last);
    }
    return;
  }
  if (!selection.empty()) {
    TesselObj* last = selection.back();
    if (!last->CanConnect(picked)) return;
    last->ShowArrowDirection(
        Normalized(WorldPosition(picked->gameObject()) - WorldPosition(last->gameObject())));
  }
  picked->SetSelected(true, false);
  selection.push_back(picked);
  if (gameManager && gameManager->ShowWord(picked, false)) {
    // The word is taken and its letters leave: nothing more joins until the finger lifts.
    selectionOpen_ = false;
    selection.clear();
    HideAllArrowDirection();
  }
}

}  // namespace board

namespace board {

// ---------------------------------------------------------------------------------- Keys

std::vector<TesselObj*> TesselContainerManager::KeyCells() const {
  std::vector<TesselObj*> cells;
  if ((gameManager && !gameManager->Play()) || !TakesTouches()) return cells;
  for (const engine::FocusNavigator::Target& t : engine::FocusOf(scene()).Targets())
    if (auto* cell = t.object->GetComponent<TesselObj>(); cell && cell->CanFocus())
      cells.push_back(cell);
  return cells;
}

void TesselContainerManager::KeyPress(TesselObj& cell) {
  engine::EventSystem& events = scene().events();
  engine::FocusNavigator& focus = engine::FocusOf(scene());
  engine::FocusNavigator::Target t;
  if (!focus.Reachable(cell.gameObject(), &t)) return;
  if (events.IsPointerDown(engine::EventSystem::kKeyboardPointer))
    events.SendMove(t.Centre(), engine::EventSystem::kKeyboardPointer);
  else
    events.SendDown(t.Centre(), engine::EventSystem::kKeyboardPointer);
  focus.Focus(&cell.gameObject());
}

void TesselContainerManager::KeyRelease() {
  engine::EventSystem& events = scene().events();
  if (events.IsPointerDown(engine::EventSystem::kKeyboardPointer))
    events.SendUp(events.PressedPosition(), engine::EventSystem::kKeyboardPointer);
}

bool TesselContainerManager::TypeLetter(const std::string& letter) {
  const std::vector<TesselObj*> cells = KeyCells();
  if (cells.empty()) return false;
  engine::EventSystem& events = scene().events();
  // A press whose word was taken (or that picked nothing) is lifted; the letter starts anew.
  if (events.IsPointerDown(engine::EventSystem::kKeyboardPointer) &&
      tesselSelectedContainer.empty())
    KeyRelease();
  // A finger on the board has the selection.
  if (events.IsPointerDown() && !events.IsPointerDown(engine::EventSystem::kKeyboardPointer))
    return true;
  const TesselObj* last =
      tesselSelectedContainer.empty() ? nullptr : tesselSelectedContainer.back();
  engine::SceneObject* focused = engine::FocusOf(scene()).Focused();
  auto pick = [&](bool loose) -> TesselObj* {
    TesselObj* first = nullptr;
    for (TesselObj* cell : cells) {
      const bool same =
          loose ? LooseLetter(cell->GetWord()) == LooseLetter(letter) : cell->GetWord() == letter;
      if (!same) continue;
      if (last && (!last->CanConnect(cell) ||
                   std::find(tesselSelectedContainer.begin(), tesselSelectedContainer.end(),
                             cell) != tesselSelectedContainer.end()))
        continue;
      if (&cell->gameObject() == focused) return cell;
      if (!first) first = cell;
    }
    return first;
  };
  TesselObj* cell = pick(false);
  if (!cell) cell = pick(true);
  if (cell) KeyPress(*cell);
  return true;
}

bool TesselContainerManager::CancelHeldSelection() {
  if (tesselSelectedContainer.empty()) return false;
  // Let go, not lifted: no wrong word is told; the press then ends as one that took nothing.
  if (gameManager) gameManager->CancelSelection();
  tesselSelectedContainer.clear();
  HideAllArrowDirection();
  selectionOpen_ = pressTaken_ = false;
  return true;
}

bool TesselContainerManager::OnKey(const engine::KeyEvent& e) {
  engine::EventSystem& events = scene().events();
  const bool holding = events.IsPointerDown(engine::EventSystem::kKeyboardPointer);
  switch (e.key) {
    case engine::Key::None: {
      bool taken = false;
      for (const std::string& letter : SplitLetters(e.text))
        if (letter != " " && TypeLetter(letter)) taken = true;
      return taken;
    }
    case engine::Key::Enter:
    case engine::Key::Space: {  // a space typed after a word ends it too
      engine::SceneObject* focused = engine::FocusOf(scene()).Focused();
      TesselObj* cell = focused ? focused->GetComponent<TesselObj>() : nullptr;
      if (!cell || !cell->CanFocus()) return false;
      if (holding && tesselSelectedContainer.empty()) KeyRelease();
      auto& selection = tesselSelectedContainer;
      if (!selection.empty() && events.IsPointerDown(engine::EventSystem::kKeyboardPointer)) {
        if (selection.back() == cell) {
          KeyRelease();  // the finger is lifted
        } else if (std::find(selection.begin(), selection.end(), cell) == selection.end() &&
                   selection.back()->CanConnect(cell)) {
          KeyPress(*cell);
        }
        return true;
      }
      if (!events.IsPointerDown()) KeyPress(*cell);
      return true;
    }
    case engine::Key::Backspace: {
      if (!holding) return false;
      auto& selection = tesselSelectedContainer;
      if (selection.empty()) {
        KeyRelease();  // the word was taken: nothing is left to take off
        return false;
      }
      if (selection.size() >= 2)
        KeyPress(*selection[selection.size() - 2]);  // back onto the one before
      else
        KeyRelease();
      return true;
    }
    case engine::Key::Escape: {
      if (!holding) return false;
      const bool selecting = CancelHeldSelection();
      KeyRelease();
      return selecting;  // with nothing selected Escape stays the back key
    }
    default:
      return false;
  }
}

}  // namespace board

/*
 * Plays a level as a finger would, by queueing touch events and advancing the scene one frame at a
 * time. Step is the one place where frames advance, so the frame count and onFrame cover every
 * action. PlayToWin looks at the state afresh on each pass, in the order win popup, start message,
 * next-part button, board, and acts on the first that applies. OpenWordPaths supplies the words
 * still to trace, and the cells' isCompleted flags tell whether a trace counted.
 */
#include "level/LevelBot.h"

#include <algorithm>
#include <cmath>

#include "board/Letters.h"
#include "board/TesselContainerManager.h"
#include "level/GameManager.h"
#include "ui/popup.h"

namespace level {
namespace {

PopUpFrameWork::Popup* PopupShowing(const engine::Scene& scene, const char* id) {
  auto* popups = scene.Find<PopUpFrameWork::PopupManager>();
  PopUpFrameWork::Popup* p = popups ? popups->GetPopupById(id) : nullptr;
  return p && p->isShowing ? p : nullptr;
}

bool AllFound(const std::vector<board::TesselObj*>& path) {
  return std::all_of(path.begin(), path.end(),
                     [](const board::TesselObj* c) { return c->isCompleted; });
}

}  // namespace

LevelBot::LevelBot(engine::Scene& scene, GameManager& game, float dt)
    : scene_(scene), game_(game), dt_(dt) {}

void LevelBot::Step() {
  scene_.Frame(dt_);
  ++frames_;
  if (onFrame) onFrame();
}

void LevelBot::RunFor(float seconds) {
  // Rounds to whole frames but runs at least one: 0.5 s at a dt of 0.02 is 25 steps, and 0.001 s
  // is still one.
  const int n = std::max(1, int(std::lround(seconds / dt_)));
  for (int i = 0; i < n; ++i) Step();
}

void LevelBot::Press(engine::Vec2 canvas) {
  scene_.events().QueueDown(canvas);
  Step();
}

void LevelBot::MoveTo(engine::Vec2 canvas) {
  scene_.events().QueueMove(canvas);
  Step();
}

void LevelBot::Release() {
  // The finger lifts where it last was, so the release adds no movement to the path.
  scene_.events().QueueUp(scene_.events().lastPosition());
  Step();
}

void LevelBot::Tap(engine::Vec2 canvas) {
  Press(canvas);
  Release();
}

void LevelBot::Trace(const std::vector<board::TesselObj*>& path) {
  if (path.empty()) return;
  // Positions are read before each event: the layer may still be settling its scale.
  Press(path.front()->gameObject().CanvasPosition());
  for (size_t i = 1; i < path.size(); ++i) MoveTo(path[i]->gameObject().CanvasPosition());
  Release();
}

std::vector<std::vector<board::TesselObj*>> LevelBot::OpenWordPaths(
    const board::TesselContainer& layer) {
  // A layer's cells run word after word along its template path, so each word is the next
  // run of as many cells as it has letters.
  std::vector<std::vector<board::TesselObj*>> out;
  const auto& cells = layer.GetTesselObjsInGame();
  size_t i = 0;
  while (i < cells.size()) {
    const board::TesselObj* first = cells[i];
    // At least 1, so that a word counted as having no letters still takes a cell and the outer
    // loop moves on.
    const size_t letters = size_t(std::max(1, board::LetterCount(first->GetFullWord())));
    std::vector<board::TesselObj*> path;
    // The letter limit separates equal words that stand side by side: two three-letter copies over
    // six cells give two paths, starting at 0 and 3.
    for (size_t k = i; k < cells.size() && k < i + letters; ++k) {
      if (cells[k]->GetFullWord() != first->GetFullWord()) break;
      path.push_back(cells[k]);
    }
    i += path.size();
    // A run cut short by another word or by the end of the cells is skipped, as are ignored words
    // and those already completed.
    const bool open = !first->isIgnored && path.size() == letters && !AllFound(path);
    if (open) out.push_back(std::move(path));
  }
  return out;
}

bool LevelBot::BoardReady() const {
  if (!game_.Play()) return false;
  auto* manager = game_.tesselContainerManager.get();
  if (!manager) manager = board::TesselContainerManager::Instance(scene_);
  return manager && manager->TakesTouches();
}

bool LevelBot::WinShown() const { return PopupShowing(scene_, GameManager::kWinPopup) != nullptr; }

LevelBot::Result LevelBot::PlayToWin(const Options& options) {
  Result result;
  // frames_ keeps counting across calls, so the result reports the difference from here. The time
  // limit likewise runs on scene time, not on the wall clock.
  const uint64_t startFrames = frames_;
  const double start = scene_.time().time;
  std::string lastWord;
  int attemptsOnWord = 0;
  auto elapsed = [&] { return scene_.time().time - start; };
  auto finish = [&](Result r) {
    r.seconds = elapsed();
    r.frames = frames_ - startFrames;
    return r;
  };

  while (elapsed() < options.maxSeconds) {
    if (WinShown()) {
      result.won = true;
      return finish(result);
    }
    if (PopUpFrameWork::Popup* sura = PopupShowing(scene_, GameManager::kSuraStartPopup)) {
      // A finger taps the message away.
      Tap(sura->gameObject().CanvasPosition());
      RunFor(0.1f);
      continue;
    }
    if (engine::SceneObject* next = game_.nextPartBt.get(); next && next->activeInHierarchy()) {
      Tap(next->CanvasPosition());
      ++result.partsPlayed;
      continue;
    }
    if (!BoardReady()) {
      Step();
      continue;
    }
    auto* manager = game_.tesselContainerManager.get();
    if (!manager) manager = board::TesselContainerManager::Instance(scene_);
    const auto paths = OpenWordPaths(*manager->GetCurrentTesselLayer());
    if (paths.empty()) {
      // Nothing left to trace: the layer is handing over, or the level is being won.
      Step();
      continue;
    }
    const std::vector<board::TesselObj*>& path = paths.front();
    const std::string word = path.front()->GetFullWord();
    // Counts attempts in a row on the same word; a different word starts again at 1. With a limit
    // of 3, the fourth attempt is reported as a failure before it is traced.
    attemptsOnWord = word == lastWord ? attemptsOnWord + 1 : 1;
    lastWord = word;
    if (attemptsOnWord > options.maxAttemptsPerWord) {
      result.failure = "the word " + word + " was refused " +
                       std::to_string(options.maxAttemptsPerWord) + " times";
      return finish(result);
    }
    // The cells may be destroyed while the frames below run, so handles are kept instead of the
    // raw pointers. A cell that has gone by then counts as not found.
    std::vector<engine::Ref<board::TesselObj>> refs(path.begin(), path.end());
    Trace(path);
    ++result.traces;
    // The word is judged at its last letter and removed a moment later.
    for (int i = 0; i < 3; ++i) Step();
    const bool found =
        std::all_of(refs.begin(), refs.end(), [](const auto& r) { return r && r->isCompleted; });
    if (found) {
      ++result.wordsFound;
    } else {
      // Refused (a reshuffle took the board away mid-path): wait for the board and retry.
      RunFor(0.5f);
    }
  }
  result.failure = "no win after " + std::to_string(int(options.maxSeconds)) + " s";
  return finish(result);
}

}  // namespace level

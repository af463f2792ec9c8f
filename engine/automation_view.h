// The automation view of a running scene: what a player sees and can press, as JSON, in window
// pixels. The engine knows objects, rectangles, texts and touches; the game adds what only it
// knows (the screen shown, the open popups, its own fields on some objects, its state and
// whether it is still busy) through AutomationSource.
//
// Sections: AutomationSource (the game's part) · the tree · busy.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace engine {

// --------------------------------------------------------------------------- AutomationSource

class AutomationSource {
 public:
  virtual ~AutomationSource() = default;
  // The id of the screen shown, and the ids of the open popups, top last.
  virtual std::string ScreenId() const = 0;
  virtual std::vector<std::string> PopupIds() const = 0;
  // Adds the game's own fields to the entry of an object. True when the object belongs in the
  // tree even if it neither draws nor takes input itself (a board cell whose pictures are its
  // children).
  virtual bool Describe(const SceneObject& /*object*/, nlohmann::ordered_json& /*entry*/) const {
    return false;
  }
  // The answer to {"cmd":"state"}.
  virtual nlohmann::ordered_json State() const = 0;
  // True while the game runs something the engine cannot see: an animation, a transition, a
  // start-up step waiting for an answer.
  virtual bool Busy() const { return false; }
};

// -------------------------------------------------------------------------------------- tree

// {"screen", "popups", "window": [w, h], "objects": [...]}: one entry per active object that
// draws something now or takes touches, in drawing order (later entries are drawn on top):
//   "path"          names from the root, joined with "/"
//   "rect"          [x, y, w, h] in window pixels, origin top left, after letterboxing; the
//                   bounds of the object's rectangle, cut to the mask it is drawn in
//   "text"          the logical text it shows, when it shows one
//   "interactable"  a press at the middle of its visible part lands on it (or a child) and is
//                   taken by a pointer handler (a disabled button takes nothing)
//   "alpha"         the opacity it is drawn with: its fade groups multiplied down, times its
//                   own colour's opacity
// followed by the fields the source adds. Without a source, "screen" is "" and "popups" [].
nlohmann::ordered_json SceneTree(Scene& scene, const AutomationSource* source);

// -------------------------------------------------------------------------------------- busy

// The engine's part of "not idle": pending work of the scene (routines, starts, destroys,
// input, posted completions) or a scroll view still moving.
bool SceneBusy(Scene& scene);

}  // namespace engine

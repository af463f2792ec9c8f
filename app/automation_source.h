// The game's part of the automation view: the screen and popups shown, the board cells' letters,
// the state of the level in play and of the player, and what keeps the game busy. It reads only:
// nothing here changes the game.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/automation_view.h"
#include "engine/kvstore.h"

namespace hexaya {

class GameSession;

class GameAutomationSource : public engine::AutomationSource {
 public:
  // store is where the saved state is written ("saved" is what it holds). Both must outlive
  // this object.
  GameAutomationSource(engine::Scene& scene, GameSession& session,
                       const engine::KeyValueStore& store)
      : scene_(scene), session_(session), store_(store) {}

  std::string ScreenId() const override;
  std::vector<std::string> PopupIds() const override;
  // Board cells get "letter", "layer" (the board's index in the level, 0 played first) and
  // "selected"; a cell's letter picture gets its letter as "text".
  bool Describe(const engine::SceneObject& object, nlohmann::ordered_json& entry) const override;
  // {"screen", "level", "layer_words", "words", "found", "selection", "hilals", "gold",
  //  "difficulty", "range", "saved"}
  nlohmann::ordered_json State() const override;
  bool Busy() const override;

 private:
  engine::Scene& scene_;
  GameSession& session_;
  const engine::KeyValueStore& store_;
};

}  // namespace hexaya

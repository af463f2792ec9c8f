// The booster row as authored: four buttons (hint letter, full word, shuffle, guided help)
// with their icon, caption and a label that reads "x{count}" or the price beside a gold coin;
// the guided help's hand and instruction box; and the wiring of the booster manager into the
// game screen built by level::BuildGameScreen.
#pragma once

#include <array>
#include <string>

#include "boosters/BoosterManager.h"
#include "boosters/BoosterType.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "level/GameScreen.h"

namespace boosters {

// Canvas layout (portrait 1080 x 1920, origin at the centre, y up): the row sits along the
// bottom edge and the board area is narrowed to end above it; the guided help's box sits
// between the hint rows and the selected letters, clear of the board.
inline constexpr float BOOSTER_ROW_Y = -850;
inline constexpr engine::Vec2 BOOSTER_BUTTON_SIZE{230, 190};
inline constexpr float BOOSTER_BUTTON_SPACING = 255;
inline constexpr float BOARD_AREA_BOTTOM_Y = -745;
inline constexpr float HELP_BOX_Y = 135;

// The authored captions of the four buttons, record order.
inline constexpr std::array<const char*, 4> kBoosterCaptions = {"حرف", "كلمة", "توزيع", "مساعدة"};

struct BoosterRow {
  engine::SceneObject* row = nullptr;
  std::array<engine::Button*, 4> buttons{};  // record order: hint letter .. guided help
};

// Builds the row under `parent` centred at `position`, fills the manager's records (costs
// from `config`), buttons and captions, and binds the presses to the help handlers. The
// buttons run right to left in record order, the hint letter first on the right.
BoosterRow BuildBoosterRow(engine::SceneObject& parent, BoosterManager& manager,
                           const BoosterConfig& config, engine::Vec2 position = {0, BOOSTER_ROW_Y});

// Builds the guided help's instruction box (at `boxPosition`) and its pointing hand (drawn
// last, so above the board) under `parent`, both hidden, and hands them to the manager.
void BuildGuidedHelpObjects(engine::SceneObject& parent, BoosterManager& manager,
                            engine::Vec2 boxPosition = {0, HELP_BOX_Y});

// Puts the boosters on a built game screen: the manager (under the screen's managers), the
// row along the bottom with the board area ending above it, the hand and box, and the manager
// as the booster hook of the level controller and of the board manager. The costs and the
// default delay come from the shipped config/boosters. Null when the screen is not usable.
BoosterManager* InstallBoosters(const level::GameScreen& screen);
BoosterManager* InstallBoosters(const level::GameScreen& screen, const BoosterConfig& config);

}  // namespace boosters

// The shipped content the game cannot start without.
#pragma once

#include <optional>

#include "engine/resources.h"

namespace engine {
class TextEngine;
}

namespace hexaya {

// The first content error of the shipped content in `resources`, or nothing: the Quran index
// and the letters table load, the configuration document parses, the board grid is sound and
// every position template is a path on it, and `text` has the verse face. A damaged piece of
// any of them would leave the game on its splash screen, make levels that cannot be won, or
// show an empty verse while wins are still booked.
std::optional<engine::ContentError> FindContentError(const engine::Resources& resources,
                                                     const engine::TextEngine& text);

// FindContentError on the game's resources and text engine. On a content error it logs the
// resource path and the reason, tells the player on stderr, and returns false.
bool CheckContent();

}  // namespace hexaya

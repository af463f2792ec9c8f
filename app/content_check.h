// The shipped content the game cannot start without.
#pragma once

#include <memory>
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

// The same check with its longest part, the position templates, read on helper threads from
// the start: a windowed start opens its window meanwhile and waits for them before its first
// frame. The rest is checked in the constructor. `resources` must outlive the check.
class ContentCheck {
 public:
  ContentCheck(const engine::Resources& resources, const engine::TextEngine& text);
  ~ContentCheck();  // waits for the helpers
  ContentCheck(const ContentCheck&) = delete;
  ContentCheck& operator=(const ContentCheck&) = delete;

  // A content error found in the constructor (the templates are then not read).
  bool failedEarly() const { return early_.has_value(); }
  // The first content error, waiting for the templates; the same answer every time.
  std::optional<engine::ContentError> Wait();

 private:
  struct Templates;
  std::optional<engine::ContentError> early_;
  std::unique_ptr<Templates> templates_;
};

// On a content error: logs the resource path and the reason, tells the player on stderr, and
// returns false. True when there is none.
bool TellContentError(const std::optional<engine::ContentError>& error);

// FindContentError on the game's resources and text engine, told as TellContentError does.
bool CheckContent();

}  // namespace hexaya

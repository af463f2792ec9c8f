// The shipped content the game cannot start without.
#pragma once

namespace hexaya {

// Loads the Quran index and the letters table once. On a content error it logs the resource
// path and the reason, tells the player on stderr, and returns false.
bool CheckContent();

}  // namespace hexaya

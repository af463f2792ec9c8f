// The letters of the standard Arabic (101) keyboard by physical key, so that a player whose
// desktop layout is Latin still types the letter printed under the key. Keys are USB HID
// usage ids (the numbers SDL's scancodes use). Kept free of SDL types.
#pragma once

#include <string>

namespace engine {

// The Arabic letters (UTF-8) of the key, shifted or not; empty for a key without a letter
// (digits, punctuation, harakat). The lam-alef key gives two letters.
std::string Arabic101Letters(int usbKey, bool shift);

// Whether the UTF-8 text holds an Arabic letter (U+0600..U+06FF).
bool HasArabicLetter(const std::string& utf8);

}  // namespace engine

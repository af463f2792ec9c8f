/*
 * Looks up Arabic letters by physical key in a constant table, and scans UTF-8 text for letters of
 * the Arabic block.
 */
#include "engine/platform/keyboard_layout.h"

namespace engine {

namespace {

struct KeyLetters {
  int usbKey;
  const char* plain;
  const char* shifted;
};

// USB usage ids: a..z are 4..29, [ ] \ ; ' ` , . / are 47..56 without 50.
constexpr KeyLetters kArabic101[] = {
    {20, "ض", ""}, {26, "ص", ""}, {8, "ث", ""},  {21, "ق", ""},   {23, "ف", "لإ"}, {28, "غ", "إ"},
    {24, "ع", ""}, {12, "ه", ""}, {18, "خ", ""}, {19, "ح", ""},   {47, "ج", ""},   {48, "د", ""},
    {4, "ش", ""},  {22, "س", ""}, {7, "ي", ""},  {9, "ب", ""},    {10, "ل", "لأ"}, {11, "ا", "أ"},
    {13, "ت", ""}, {14, "ن", ""}, {15, "م", ""}, {51, "ك", ""},   {52, "ط", ""},   {29, "ئ", ""},
    {27, "ء", ""}, {6, "ؤ", ""},  {25, "ر", ""}, {5, "لا", "لآ"}, {17, "ى", "آ"},  {16, "ة", ""},
    {54, "و", ""}, {55, "ز", ""}, {56, "ظ", ""}, {53, "ذ", ""},
};

}  // namespace

// A key without a shifted letter gives an empty string under shift, not its plain letter: key 20
// does so, while key 23 gives two letters.
std::string Arabic101Letters(int usbKey, bool shift) {
  for (const KeyLetters& k : kArabic101)
    if (k.usbKey == usbKey) return shift ? k.shifted : k.plain;
  return {};
}

bool HasArabicLetter(const std::string& utf8) {
  // U+0600..U+06FF is 0xD8 0x80 .. 0xDB 0xBF in UTF-8.
  for (size_t i = 0; i + 1 < utf8.size(); ++i) {
    // The lead byte alone decides, because UTF-8 continuation bytes are 0x80 to 0xBF and cannot
    // fall in this range. The loop stops one byte early, so a lead byte cut off at the end does
    // not count.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xD8 && lead <= 0xDB) return true;
  }
  return false;
}

}  // namespace engine

// Arabic letters allowed on the board, the normal form words are compared and counted in, and
// the table of user-facing strings.
//
// setArabicText (font and right-to-left shaping of a text box) lives with the text components,
// not here: this library stays free of drawing.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace content {

class LocalizationHelper {
 public:
  // The 36 allowed letters, in order; hamza forms, teh marbuta and alef maqsura are letters
  // of their own.
  static const std::string okLets;

  // Whether a code point is one of okLets.
  static bool IsOkLetter(char32_t cp);

  // Every alef wasla (U+0671) replaced by alef (U+0627).
  static std::string clearwslhamza(std::string_view txx);

  // The normal form: alef wasla read as alef, then only the characters of okLets kept, in
  // order. Marks, tatweel, spaces, digits, other scripts and broken bytes are dropped.
  static std::string filterW(std::string_view word);
  // Number of letters of filterW(word), without building it.
  static int FilteredLength(std::string_view word);

  // The user-facing strings by key, filled once on first use.
  static const std::map<std::string, std::string>& localized();
  // The same entries in the order they are filled.
  static const std::vector<std::pair<std::string, std::string>>& localizedEntries();
  // The text for a key, or the key itself when the table has none (never throws).
  static std::string Localize(const std::string& key);
};

}  // namespace content

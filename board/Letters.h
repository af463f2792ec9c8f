// Letters of a UTF-8 word. Board letters are single code points of the Basic Multilingual
// Plane, so one letter is one UTF-16 code unit, the unit word lengths are counted in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace board {

// One string per code point; a broken byte sequence yields its bytes one by one.
std::vector<std::string> SplitLetters(std::string_view word);
// Length in UTF-16 code units (code points above U+FFFF count two).
int LetterCount(std::string_view word);

}  // namespace board

/*
 * Reduces Arabic words to the letters the game compares and serves the table of interface strings.
 * The word functions walk the UTF-8 text one code point at a time and look each one up in a flag
 * table built from okLets on first use. filterW and FilteredLength apply the same test, so the
 * count agrees with the filtered word.
 */
#include "content/localization_helper.h"

#include "content/utf8.h"

namespace content {

// Table() reads this string once and keeps the result, so no letter test may run before it is
// constructed, for example from the initialiser of a static in another source file.
const std::string LocalizationHelper::okLets = "ابتثجحخدذرزسشصضطظعغفقكلمنهويءئأإآةؤى";

namespace {

constexpr char32_t kAlefWasla = 0x0671;
constexpr char32_t kAlef = 0x0627;

// okLets lies within U+0621..U+064A: one flag per code point of that block.
struct OkTable {
  static constexpr char32_t kFirst = 0x0620;
  bool flags[0x40] = {};
  OkTable() {
    // The index is unchecked: a letter added to okLets outside U+0620..U+065F would write past the
    // array. Beh, U+0628, sets flags[8].
    for (char32_t cp : DecodeUtf8(LocalizationHelper::okLets)) flags[cp - kFirst] = true;
  }
  bool contains(char32_t cp) const {
    // The range test comes first, so kInvalidCodePoint and other scripts never reach the array.
    return cp >= kFirst && cp < kFirst + 0x40 && flags[cp - kFirst];
  }
};

const OkTable& Table() {
  static const OkTable table;
  return table;
}

}  // namespace

bool LocalizationHelper::IsOkLetter(char32_t cp) { return Table().contains(cp); }

std::string LocalizationHelper::clearwslhamza(std::string_view txx) {
  std::string out;
  out.reserve(txx.size());
  for (std::size_t pos = 0; pos < txx.size();) {
    const std::size_t start = pos;
    const char32_t cp = NextCodePoint(txx, pos);
    if (cp == kAlefWasla) {
      AppendUtf8(out, kAlef);
    } else {
      // Copies the original bytes instead of encoding cp again, which would lose broken bytes.
      out.append(txx.substr(start, pos - start));
    }
  }
  return out;
}

std::string LocalizationHelper::filterW(std::string_view word) {
  const OkTable& table = Table();
  std::string out;
  out.reserve(word.size());
  for (std::size_t pos = 0; pos < word.size();) {
    char32_t cp = NextCodePoint(word, pos);
    // Must precede the lookup: U+0671 lies beyond the table's last code point, U+065F, and would
    // be dropped.
    if (cp == kAlefWasla) cp = kAlef;
    if (table.contains(cp)) AppendUtf8(out, cp);
  }
  return out;
}

int LocalizationHelper::FilteredLength(std::string_view word) {
  const OkTable& table = Table();
  int count = 0;
  for (std::size_t pos = 0; pos < word.size();) {
    char32_t cp = NextCodePoint(word, pos);
    // Alef wasla counts because filterW turns it into alef, an allowed letter.
    if (cp == kAlefWasla || table.contains(cp)) ++count;
  }
  return count;
}

const std::vector<std::pair<std::string, std::string>>& LocalizationHelper::localizedEntries() {
  static const std::vector<std::pair<std::string, std::string>> entries{
      {"Level", "المرحلة"},
      {"chapters", "الانتقال إلى آية"},
      {"Achievement", "الإنجازات"},
      {"Chapter", "المستوى"},
      {"dailyGifts", "الهدايا اليومية"},
      {"dailyGiftsTitle", "هديتك لهذا اليوم"},
      {"NoThanks", "لا شكراً"},
      {"UseHint", "استخدام التلميح"},
      {"times", "مرات"},
      {"UseHintFullLetter", "استخدم التلميح لكل الأحرف"},
      {"UseShuffle", "استخدم إعادة التوزيع"},
      {"BuyHint", "شراء التلميح"},
      {"BuyHintFullLetter", "شراء التلميح لكل الأحرف"},
      {"BuyShuffle", "شراء إعادة التوزيع"},
      {"Earn", "ربح"},
      {"coins", "قطع نقدية"},
      {"WinGames", "ربح لعبة"},
      {"WinDailyGames", "ربح ألعاب يومية"},
      {"play", "لعب"},
      {"games", "ألعاب"},
      {"daily_challenge", "التحدي اليومي"},
      {"joinAndGetReward", "احصل على الجائزة"},
      {"ComeBackTheNextDay", "تعال غداً"},
      {"WIN_LEVEL_5_TO_UNLOCK", "أكمل 5 آيات"},
      {"Claim", "حصلت على"},
      {"LevelTitle", "أكمل الآية الكريمة"},
      {"settings", "الإعدادات"},
      {"AboutUs", "من نحن"},
      {"Aya", "الآية"},
      {"Ayat", "الآيات"},
      {"FQ", "القرآن كاملاً"},
      {"Q1", "الربع الأول"},
      {"Q2", "الربع الثاني"},
      {"Q3", "الربع الثالث"},
      {"Q4", "ربع يس"},
      {"JAma", "جزء عمّ"},
      {"Custom", "الانتقال إلى آية (ثم المتابعة بشكل متتالي)"},
  };
  return entries;
}

const std::map<std::string, std::string>& LocalizationHelper::localized() {
  // On a repeated key the map keeps the first entry.
  static const std::map<std::string, std::string> table(localizedEntries().begin(),
                                                        localizedEntries().end());
  return table;
}

std::string LocalizationHelper::Localize(const std::string& key) {
  const auto& table = localized();
  auto it = table.find(key);
  return it == table.end() ? key : it->second;
}

}  // namespace content

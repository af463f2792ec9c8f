// The fonts draw every character the game shows: the shipped aya texts in the verse face, the
// interface strings and the board letters in the interface face. A missing glyph (.notdef), a
// dotted circle (a mark the shaper could not attach) or a mark that takes room is a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "build_config.h"
#include "engine/text.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The user-facing strings of the game, exactly as shown.
const char* const kLocalized[] = {
    "المرحلة",
    "الانتقال إلى آية",
    "الإنجازات",
    "المستوى",
    "الهدايا اليومية",
    "هديتك لهذا اليوم",
    "لا شكراً",
    "استخدام التلميح",
    "مرات",
    "استخدم التلميح لكل الأحرف",
    "استخدم إعادة التوزيع",
    "شراء التلميح",
    "شراء التلميح لكل الأحرف",
    "شراء إعادة التوزيع",
    "ربح",
    "قطع نقدية",
    "ربح لعبة",
    "ربح ألعاب يومية",
    "لعب",
    "ألعاب",
    "التحدي اليومي",
    "احصل على الجائزة",
    "تعال غداً",
    "أكمل 5 آيات",
    "حصلت على",
    "أكمل الآية الكريمة",
    "الإعدادات",
    "من نحن",
    "الآية",
    "الآيات",
    "القرآن كاملاً",
    "الربع الأول",
    "الربع الثاني",
    "الربع الثالث",
    "ربع يس",
    "جزء عمّ",
    "الانتقال إلى آية (ثم المتابعة بشكل متتالي)",
};

// The letters of the board tiles.
const char* const kLetters = "ابتثجحخدذرزسشصضطظعغفقكلمنهويءئأإآةؤى";

// Marks the verse source writes in a private encoding, and the code points the content ships.
const std::pair<char32_t, char32_t> kMarkReplacements[] = {
    {0x0657, 0x08F0}, {0x065E, 0x08F1}, {0x0656, 0x08F2}, {0x0652, 0x06DF}};

std::string Hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
  return buf;
}

class FontCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(te.HasFont("verse") && te.HasFont("ui"))
        << "the verse and interface fonts must be installed (fonts-hosny-amiri, fonts-lemonada)";
    te.FontMetricsOf("verse", &verse);
    te.FontMetricsOf("ui", &ui);
  }

  // Problems of one shaped text: missing glyphs, dotted circles, marks with an advance.
  std::vector<std::string> Problems(const std::string& font, const FontMetrics& m,
                                    const std::string& text, bool checkMarkAdvance) {
    std::vector<std::string> out;
    std::vector<size_t> offsets;
    std::u32string cps = DecodeUtf8(text, &offsets);
    std::map<size_t, char32_t> at;
    for (size_t i = 0; i < cps.size(); ++i) at[offsets[i]] = cps[i];
    for (const auto& g : te.ShapeRun(font, text)) {
      char32_t c = at.count(g.cluster) ? at[g.cluster] : 0;
      if (g.glyph == 0) out.push_back("no glyph for " + Hex(c));
      if (m.dottedCircleGlyph && g.glyph == m.dottedCircleGlyph && c != 0x25CC)
        out.push_back("dotted circle at " + Hex(c));
      if (checkMarkAdvance && TextEngine::IsCombiningMark(uint32_t(c)) && g.xAdvance != 0)
        out.push_back("mark " + Hex(c) + " advances the pen");
    }
    return out;
  }

  TextEngine& te = TextEngine::Shared();
  FontMetrics verse, ui;
};

// Aya texts are the files quran/<sura>/<aya>; the index and the tables beside them are not.
std::vector<fs::path> AyaFiles(const fs::path& quran) {
  auto digits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(quran, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && digits(it->path().filename().string()) &&
        digits(it->path().parent_path().filename().string()))
      out.push_back(it->path());
  return out;
}

TEST_F(FontCoverageTest, VerseFaceDrawsEveryCodePointOfTheShippedAyat) {
  const char* assets = std::getenv("HEXAYA_ASSETS");
  fs::path quran = fs::path(assets ? assets : HEXAYA_SOURCE_ASSETS) / "quran";
  if (!fs::is_directory(quran)) GTEST_SKIP() << "no aya texts at " << quran << " yet";
  std::vector<fs::path> files = AyaFiles(quran);
  if (files.empty()) GTEST_SKIP() << "no aya texts under " << quran << " yet";

  std::set<char32_t> seen;
  std::set<std::string> words;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::u32string cps = DecodeUtf8(ss.str());
    for (char32_t& c : cps)
      for (auto [from, to] : kMarkReplacements)
        if (c == from) c = to;
    seen.insert(cps.begin(), cps.end());
    // Words as the shaper sees them; a pause sign standing after a space sits on that space.
    std::string text = EncodeUtf8(cps);
    for (char& ch : text)
      if (ch == '\n' || ch == '\r') ch = ' ';
    std::istringstream ws(text);
    for (std::string w; ws >> w;)
      words.insert(TextEngine::IsCombiningMark(DecodeUtf8(w)[0]) ? " " + w : w);
  }
  ASSERT_GT(seen.size(), 30u);

  std::vector<std::string> failures;
  for (char32_t c : seen) {
    if (c == U'\n' || c == U'\r' || c == U' ') continue;
    bool mark = TextEngine::IsCombiningMark(uint32_t(c));
    // A mark is shaped on a letter, as it is in the text.
    std::string text = (mark ? "ب" : "") + EncodeUtf8(std::u32string(1, c));
    for (auto& p : Problems("verse", verse, text, true)) failures.push_back(Hex(c) + ": " + p);
  }
  for (const auto& w : words)
    for (auto& p : Problems("verse", verse, w, false)) failures.push_back("'" + w + "': " + p);
  std::string all;
  for (size_t i = 0; i < failures.size() && i < 40; ++i) all += "\n  " + failures[i];
  EXPECT_TRUE(failures.empty()) << failures.size() << " problems in " << files.size()
                                << " aya files (" << seen.size() << " code points):" << all;
}

TEST_F(FontCoverageTest, InterfaceFaceDrawsEveryLocalizedStringAndLetter) {
  std::vector<std::string> texts(std::begin(kLocalized), std::end(kLocalized));
  for (char32_t c : DecodeUtf8(kLetters)) texts.push_back(EncodeUtf8(std::u32string(1, c)));
  for (char c = '0'; c <= '9'; ++c) texts.push_back(std::string(1, c));
  for (char32_t c = 0x0660; c <= 0x0669; ++c) texts.push_back(EncodeUtf8(std::u32string(1, c)));
  std::string all;
  for (const auto& t : texts)
    for (auto& p : Problems("ui", ui, t, true)) all += "\n  '" + t + "': " + p;
  EXPECT_TRUE(all.empty()) << all;
}

TEST_F(FontCoverageTest, CheckFindsWhatIsMissing) {
  // The same checks on text the fonts cannot draw: a private-use code point, a lone mark.
  EXPECT_FALSE(Problems("ui", ui, "\uE000", true).empty());
  EXPECT_FALSE(Problems("verse", verse, "\u0657", true).empty());
}

}  // namespace

// Fonts are opened by their packages' paths; fontconfig is only asked when none is readable.
TEST(FontLookupTest, AKnownPathIsTakenAsItIsAndFontconfigFindsTheRest) {
  const std::string amiri = TextEngine::FindFontFile("Amiri Quran", "Regular", {});
  if (amiri.empty()) GTEST_SKIP() << "fonts-hosny-amiri is not installed";
  // The first readable known path wins, whatever fontconfig would say about the family.
  EXPECT_EQ(TextEngine::FindFontFile("Amiri Quran", "Regular", {"/nonexistent/a.ttf", amiri}),
            amiri);
  const fs::path copy = fs::temp_directory_path() / "hexaya-font-lookup-test.ttf";
  fs::copy_file(amiri, copy, fs::copy_options::overwrite_existing);
  EXPECT_EQ(TextEngine::FindFontFile("Amiri Quran", "Regular", {copy.string()}), copy.string());
  fs::remove(copy);
  // None readable: the family's own file, and nothing for a family that is not installed
  // (fontconfig's nearest guess is not taken).
  EXPECT_EQ(TextEngine::FindFontFile("Amiri Quran", "Regular", {"/nonexistent/a.ttf"}), amiri);
  EXPECT_EQ(TextEngine::FindFontFile("No Such Family Anywhere", "Bold", {"/nonexistent/b.ttf"}),
            "");
}

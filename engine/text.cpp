// Sections: UTF-8 · fonts (loading, fontconfig) · caches · layout (bidi levels, shaping, line
// breaking, visual order, clusters) · rendering (glyph cache, composition) · queries.
#include "engine/text.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>

#include "engine/log.h"
#include "engine/paths.h"

namespace engine {

// ---------------------------------------------------------------------------------------- UTF-8

std::u32string DecodeUtf8(const std::string& s, std::vector<size_t>* byteOffsets) {
  std::u32string out;
  out.reserve(s.size());
  // One offset is stored per code point plus a final one for the end of the text, so offsets[n] is
  // valid for n code points. "a€b" gives 0, 1, 4, 5.
  if (byteOffsets) {
    byteOffsets->clear();
    byteOffsets->reserve(s.size() + 1);
  }
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a stray continuation byte or a byte that
    // cannot start a sequence. Unless the whole sequence proves valid, cp stays U+FFFD and used
    // stays 1, so decoding resumes at the very next byte and always advances.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = 0xFFFD;
    size_t used = 1;
    if (len == 1) {
      cp = c;
    } else if (len > 1 && i + len <= s.size()) {
      // The mask keeps the payload bits of the lead byte: for E2 82 AC, len is 3, the mask is 0x0F
      // and v starts as 2; the two continuation bytes then bring it to 0x20AC.
      char32_t v = c & (0xFF >> (len + 1));
      bool good = true;
      for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
          good = false;
          break;
        }
        v = (v << 6) | (cc & 0x3F);
      }
      static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      // kMin holds the smallest value that needs each length, so overlong forms are refused: C0 80
      // decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused too.
      if (good && v >= kMin[len] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
        used = len;
      }
    }
    if (byteOffsets) byteOffsets->push_back(i);
    out.push_back(cp);
    i += used;
  }
  if (byteOffsets) byteOffsets->push_back(s.size());
  return out;
}

// Expects valid code points, as neither surrogates nor values above 0x10FFFF are checked here.
// U+0634, for example, takes the two-byte branch and becomes D8 B4.
std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------- fonts

namespace {

constexpr const char* kUiAlias = "Fonts & Materials/Changa-Bold SDF";

// One font file opened twice: FreeType draws the glyphs and HarfBuzz shapes and measures them.
// Both use face 0 of the same file, so a glyph index from shaping can be passed straight to
// FreeType.
struct Font {
  std::string path;
  int id = 0;
  FT_Face ft = nullptr;
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;  // scale = units per em, so shaping is independent of size
  float upem = 1000;
  FontMetrics metrics;
  FT_F26Dot6 ftSize = 0;  // char size currently set on ft
  std::unordered_map<uint32_t, hb_glyph_extents_t> extents;

  // Handles that were never created are null and skipped, so a Font abandoned halfway through
  // RegisterFont is released correctly. The FreeType library must still be alive here.
  ~Font() {
    if (font) hb_font_destroy(font);
    if (face) hb_face_destroy(face);
    if (blob) hb_blob_destroy(blob);
    if (ft) FT_Done_Face(ft);
  }
  // Extents are in font units and do not depend on the text size, so one entry per glyph serves
  // every layout. A glyph without extents is remembered as all zeros and adds no ink.
  const hb_glyph_extents_t& Extents(uint32_t glyph) {
    auto it = extents.find(glyph);
    if (it != extents.end()) return it->second;
    hb_glyph_extents_t e{};
    if (!hb_font_get_glyph_extents(font, glyph, &e)) e = {};
    return extents.emplace(glyph, e).first->second;
  }
};

bool Readable(const std::string& path) {
  return ReadWholeFile(path, 0, nullptr, /*prefix=*/true).has_value();
}

// Compares byte by byte. The casts to unsigned char matter because tolower is undefined for
// negative values, which plain char can hold for bytes above 0x7F.
bool EqualsIgnoreCase(const char* a, const std::string& b) {
  if (std::strlen(a) != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// ---------------------------------------------------------------------------------------- caches

size_t HashFloat(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return std::hash<uint32_t>{}(bits);
}

// Key of both text caches. Layouts do not depend on the pixel scale and are stored with 0; renders
// carry the real scale. Equality compares the whole request, so the hash only has to spread the
// keys, and something missing from it would cost collisions, not wrong hits.
struct RequestKey {
  TextRequest request;
  float pixelScale = 0;
  bool operator==(const RequestKey&) const = default;
};

struct RequestKeyHash {
  size_t operator()(const RequestKey& k) const {
    size_t h = std::hash<std::string>{}(k.request.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(k.request.font));
    mix(HashFloat(k.request.size));
    mix(HashFloat(k.request.maxWidth));
    // Packs both enums into one number; different pairs stay distinct as long as the direction
    // values remain below 4.
    mix(size_t(k.request.align) * 4 + size_t(k.request.direction));
    mix(HashFloat(k.pixelScale));
    return h;
  }
};

// Least recently used entries go first once the total cost passes the budget.
template <class V>
class LruCache {
 public:
  explicit LruCache(size_t budget) : budget_(budget) {}
  // A hit moves the entry to the front of the list. Splicing keeps list iterators valid, so the
  // index needs no update. The returned pointer lasts only until the entry is replaced, evicted or
  // cleared, so callers copy the value out.
  V* Find(const RequestKey& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }
  void Put(const RequestKey& k, V v, size_t cost) {
    auto it = index_.find(k);
    // An entry under the same key is removed first, together with its cost; otherwise the total
    // would count it twice.
    if (it != index_.end()) {
      cost_ -= it->second->cost;
      order_.erase(it->second);
      index_.erase(it);
    }
    order_.push_front({k, std::move(v), cost});
    index_[k] = order_.begin();
    cost_ += cost;
    // The newest entry is kept even when it alone exceeds the budget, hence the size test. The
    // index entry is erased before pop_back because last refers into the list node that holds the
    // key.
    while (cost_ > budget_ && order_.size() > 1) {
      auto& last = order_.back();
      cost_ -= last.cost;
      index_.erase(last.key);
      order_.pop_back();
    }
  }
  void Clear() {
    index_.clear();
    order_.clear();
    cost_ = 0;
  }

 private:
  struct Entry {
    RequestKey key;
    V value;
    size_t cost;
  };
  size_t budget_;
  size_t cost_ = 0;
  std::list<Entry> order_;
  std::unordered_map<RequestKey, typename std::list<Entry>::iterator, RequestKeyHash> index_;
};

// Coverage of one rasterised glyph, one byte per pixel in tightly packed rows. left and top place
// it relative to the pen position, with top counted upwards from the baseline. Empty coverage
// means there is nothing to draw.
struct GlyphBitmap {
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> coverage;
};

constexpr size_t kGlyphCacheBytes = size_t(48) << 20;
// Counted in entries, not bytes, because Layout stores each one with a cost of 1.
constexpr size_t kLayoutCacheEntries = 1024;
constexpr size_t kRenderCacheBytes = size_t(96) << 20;
// The glyph cache key has two bits for the phase, so more than 4 steps would need a wider field
// there.
constexpr int kSubpixelSteps = 4;
constexpr int kMaxTexturePixels = 8192;

}  // namespace

// State shared by all calls on one engine: the shaping buffer, the size currently set on each
// FreeType face, and the caches. Nothing here locks, so calls on the same engine must not overlap
// between threads.
struct TextEngine::Impl {
  FT_Library ft = nullptr;
  std::vector<std::unique_ptr<Font>> fonts;
  std::unordered_map<std::string, int> names;  // name or alias -> index into fonts
  hb_buffer_t* buffer = nullptr;
  std::unordered_map<uint64_t, GlyphBitmap> glyphs;
  size_t glyphBytes = 0;
  LruCache<std::shared_ptr<const TextLayout>> layouts{kLayoutCacheEntries};
  LruCache<std::shared_ptr<const RenderedText>> renders{kRenderCacheBytes};
  // Set by the first attempt whether or not it succeeds, so Shared() does not repeat the font
  // search and its error message on every call.
  bool standardTried = false;

  Impl() {
    if (FT_Init_FreeType(&ft) != 0) {
      ft = nullptr;
      Log::Error("text: FreeType could not be initialised");
    }
    buffer = hb_buffer_create();
  }
  ~Impl() {
    // The order matters: each Font closes its FreeType face, so the fonts must go before the
    // library is shut down.
    layouts.Clear();
    renders.Clear();
    fonts.clear();
    if (buffer) hb_buffer_destroy(buffer);
    if (ft) FT_Done_FreeType(ft);
  }

  // The pointer stays valid while other fonts are added, since the vector holds owning pointers;
  // registering the same name again destroys the Font behind it.
  Font* Find(const std::string& name) {
    auto it = names.find(name);
    return it == names.end() ? nullptr : fonts[size_t(it->second)].get();
  }

  std::shared_ptr<TextLayout> DoLayout(const TextRequest& req);
  const GlyphBitmap& Glyph(Font& f, FT_F26Dot6 size26, uint32_t glyph, int phase);
  std::shared_ptr<RenderedText> DoRender(std::shared_ptr<const TextLayout> layout,
                                         float pixelScale);
};

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;

TextEngine& TextEngine::Shared() {
  static TextEngine engine;
  if (!engine.impl_->standardTried) {
    std::string error;
    if (!engine.RegisterStandardFonts(&error)) Log::Error("text: " + error);
  }
  return engine;
}

namespace {
// fontconfig's configuration, loaded once for the process by the first lookup that needs it
// (loading it reads every configuration file and font cache: tens of milliseconds).
FcConfig* FontConfig() {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}
}  // namespace

std::string TextEngine::FindFontFile(const std::string& family, const std::string& style,
                                     const std::vector<std::string>& knownPaths) {
  // Known paths are tried in order and the first readable one wins, without checking its family or
  // style. A hit here also avoids loading the fontconfig configuration.
  for (const auto& p : knownPaths)
    if (Readable(p)) return p;
  std::string found;
  static std::mutex lookup;  // a configuration is not to be used by two threads at once
  std::lock_guard lock(lookup);
  if (FcConfig* config = FontConfig()) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty())
      FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // Both substitutions complete the pattern with the configured rules and defaults that
    // FcFontMatch relies on.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &result);
    if (match) {
      // fontconfig always offers its best guess; only the asked family and style will do.
      bool familyOk = false, styleOk = style.empty();
      FcChar8* value = nullptr;
      // A font may list several family and style names, for instance in different languages, so
      // all of them are compared and one equal name is enough.
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        familyOk = familyOk || EqualsIgnoreCase(reinterpret_cast<const char*>(value), family);
      for (int i = 0; FcPatternGetString(match, FC_STYLE, i, &value) == FcResultMatch; ++i)
        styleOk = styleOk || EqualsIgnoreCase(reinterpret_cast<const char*>(value), style);
      if (familyOk && styleOk && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
        found = reinterpret_cast<const char*>(value);
      // The strings read above belong to the pattern; found has already copied the path, so the
      // pattern can be released now.
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  if (!found.empty() && Readable(found)) return found;
  return {};
}

// Builds the new Font completely before touching the tables. Any failure returns early, the
// unique_ptr releases what was opened, and a font already registered under this name stays in use.
bool TextEngine::RegisterFont(const std::string& name, const std::string& path,
                              std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "font '" + name + "' (" + path + "): " + why;
    return false;
  };
  if (!impl_->ft) return fail("FreeType is not available");
  if (path.empty() || !Readable(path)) return fail("file not found or unreadable");
  auto f = std::make_unique<Font>();
  f->path = path;
  if (FT_New_Face(impl_->ft, path.c_str(), 0, &f->ft) != 0) {
    f->ft = nullptr;
    return fail("not a font FreeType can read");
  }
  f->blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!f->blob) return fail("cannot be read into memory");
  f->face = hb_face_create(f->blob, 0);
  f->font = hb_font_create(f->face);
  unsigned upem = hb_face_get_upem(f->face);
  // The metrics below and the scale in DoLayout divide by this value, so it must not be zero.
  if (upem == 0) return fail("no units per em");
  f->upem = float(upem);
  // With the scale equal to the units per em, HarfBuzz reports positions in font units. DoLayout
  // turns them into canvas units with a single factor, and the shaping font never has to be
  // resized.
  hb_font_set_scale(f->font, int(upem), int(upem));
  hb_position_t asc = 0, desc = 0, gap = 0;
  hb_ot_metrics_get_position_with_fallback(f->font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &asc);
  hb_ot_metrics_get_position_with_fallback(f->font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &desc);
  hb_ot_metrics_get_position_with_fallback(f->font, HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP, &gap);
  f->metrics.ascender = float(asc) / f->upem;
  // HarfBuzz gives the descender as a negative position below the baseline; it is stored as a
  // positive distance in ems. With 1000 units per em, -300 becomes 0.3.
  f->metrics.descender = float(-desc) / f->upem;
  f->metrics.lineGap = float(std::max(0, gap)) / f->upem;
  hb_codepoint_t dotted = 0;
  if (hb_font_get_nominal_glyph(f->font, 0x25CC, &dotted)) f->metrics.dottedCircleGlyph = dotted;

  // A name registered again replaces its font; every cached text may have used it.
  impl_->layouts.Clear();
  impl_->renders.Clear();
  auto it = impl_->names.find(name);
  // The replacement keeps the old index and id, so aliases of this name follow it to the new font.
  // Registering under an alias likewise replaces the font for every name sharing that index.
  if (it != impl_->names.end()) {
    f->id = it->second;
    impl_->fonts[size_t(it->second)] = std::move(f);
    // Glyph cache keys carry the font id in their top byte. As the id is reused, bitmaps of the
    // old font must be dropped or they would be drawn for the new one.
    std::erase_if(impl_->glyphs, [id = it->second](auto& g) { return int(g.first >> 56) == id; });
  } else {
    f->id = int(impl_->fonts.size());
    impl_->names[name] = f->id;
    impl_->fonts.push_back(std::move(f));
  }
  return true;
}

// Binds the alias to the font's index, not to its name. Returns false and changes nothing when the
// name is unknown.
bool TextEngine::RegisterAlias(const std::string& alias, const std::string& name) {
  auto it = impl_->names.find(name);
  if (it == impl_->names.end()) return false;
  impl_->names[alias] = it->second;
  return true;
}

bool TextEngine::RegisterStandardFonts(std::string* error) {
  impl_->standardTried = true;
  struct Wanted {
    const char* name;
    const char* family;
    const char* style;
    std::vector<std::string> paths;
  };
  // The interface face is Lemonada Bold: heavy strokes and large round dots keep the 36 letters
  // apart on small tiles, and it also carries the Latin punctuation and digits of the labels.
  const Wanted wanted[] = {
      {"verse",
       "Amiri Quran",
       "Regular",
       {"/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuran.ttf",
        "/usr/share/fonts/truetype/fonts-hosny-amiri/AmiriQuran.ttf"}},
      {"ui",
       "Lemonada",
       "Bold",
       {"/usr/share/fonts/opentype/lemonada/Lemonada-Bold.otf",
        "/usr/share/fonts/truetype/lemonada/Lemonada-Bold.ttf"}},
  };
  std::string problems;
  for (const auto& w : wanted) {
    // A name that is already registered is left alone, so a font chosen earlier wins, and a
    // repeated call only retries the missing ones.
    if (HasFont(w.name)) continue;
    std::string path = FindFontFile(w.family, w.style, w.paths);
    std::string why;
    if (path.empty()) {
      why = std::string("font '") + w.name + "': " + w.family + " " + w.style +
            " not found (install fonts-hosny-amiri and fonts-lemonada)";
    } else if (RegisterFont(w.name, path, &why)) {
      continue;
    }
    // A missing font does not stop the loop: the others are still registered, and the reasons are
    // joined with "; " into one message.
    problems += (problems.empty() ? "" : "; ") + why;
  }
  if (HasFont("ui")) RegisterAlias(kUiAlias, "ui");
  if (!problems.empty() && error) *error = problems;
  return problems.empty();
}

bool TextEngine::HasFont(const std::string& name) const { return impl_->Find(name) != nullptr; }

std::string TextEngine::FontPath(const std::string& name) const {
  Font* f = impl_->Find(name);
  return f ? f->path : std::string();
}

bool TextEngine::FontMetricsOf(const std::string& font, FontMetrics* out) const {
  Font* f = impl_->Find(font);
  if (!f) return false;
  if (out) *out = f->metrics;
  return true;
}

// Looks up the character map only, without shaping, so for Arabic letters the result may differ
// from the joined form that is drawn. Gives 0, the missing glyph, for an unknown font or an
// unmapped character.
uint32_t TextEngine::NominalGlyph(const std::string& font, uint32_t codepoint) const {
  Font* f = impl_->Find(font);
  hb_codepoint_t g = 0;
  if (!f || !hb_font_get_nominal_glyph(f->font, codepoint, &g)) return 0;
  return g;
}

bool TextEngine::IsCombiningMark(uint32_t codepoint) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), codepoint)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

// The two groups can be cleared separately because finished renders own their pixels and do not
// refer to cached glyphs. Layouts and renders still held by callers stay alive through their
// shared pointers.
void TextEngine::ClearCaches(bool glyphs, bool texts) {
  if (glyphs) {
    impl_->glyphs.clear();
    // Must be reset together with the map, or the byte count would no longer describe its
    // contents.
    impl_->glyphBytes = 0;
  }
  if (texts) {
    impl_->layouts.Clear();
    impl_->renders.Clear();
  }
}

size_t TextEngine::GlyphCacheSize() const { return impl_->glyphs.size(); }

// --------------------------------------------------------------------------------------- layout

namespace {

// Only U+0020 is a break opportunity, so a no-break space or a tab keeps its neighbours on one
// line.
bool IsBreakSpace(char32_t c) { return c == U' '; }
bool IsParagraphEnd(char32_t c) { return c == U'\n' || c == U'\r'; }
// No combining mark lies below U+0300, so the comparison spares plain Latin text the category
// lookup.
bool IsMark(char32_t c) { return c >= 0x0300 && TextEngine::IsCombiningMark(uint32_t(c)); }

struct ShapedGlyph {
  uint32_t glyph;
  uint32_t cluster;                  // code point index in the whole text
  float xAdvance, xOffset, yOffset;  // font units, y up
};

struct Run {
  size_t start, end;  // code point indices in the whole text
  FriBidiLevel level;
  std::vector<ShapedGlyph> glyphs;  // in HarfBuzz order: left to right on screen
};

// A line before scaling and placement. Runs are shaped once per paragraph and may be spread over
// several lines, so each piece names a run and the range of code points of it that belongs to this
// line.
struct LineDraft {
  size_t start, end;  // code points, content only
  size_t paraStart;
  bool rtl;
  float width = 0;                                                       // font units
  std::vector<std::pair<const Run*, std::pair<size_t, size_t>>> pieces;  // visual order
  float inkTop = 0, inkBottom = 0;  // font units above / below the baseline
};

// Shapes one run but hands HarfBuzz the whole paragraph, with the run as the item inside it. The
// surrounding text serves as context, so Arabic letters at a run boundary can still take their
// joined forms.
void ShapeInto(hb_buffer_t* buf, hb_font_t* font, const std::u32string& cps, size_t paraStart,
               size_t paraEnd, Run& run) {
  hb_buffer_clear_contents(buf);
  hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(cps.data() + paraStart),
                      int(paraEnd - paraStart), unsigned(run.start - paraStart),
                      int(run.end - run.start));
  // Odd bidi levels run right to left. The direction is set before the guess below, which fills in
  // only the properties still unset, such as the script.
  hb_buffer_set_direction(buf, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buf);
  // Marks share the cluster of their base letter, so a letter and its marks are measured, boxed
  // and found as one unit.
  hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
  unsigned flags = HB_BUFFER_FLAG_DEFAULT;
  // Only runs touching the paragraph's edges are flagged as beginning or end of text; an inner run
  // has neighbours.
  if (run.start == paraStart) flags |= HB_BUFFER_FLAG_BOT;
  if (run.end == paraEnd) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buf, hb_buffer_flags_t(flags));
  // Mirroring of brackets in right-to-left runs is left to HarfBuzz alone.
  hb_shape(font, buf, nullptr, 0);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  run.glyphs.resize(n);
  for (unsigned i = 0; i < n; ++i)
    run.glyphs[i] = {info[i].codepoint, uint32_t(info[i].cluster + paraStart),
                     float(pos[i].x_advance), float(pos[i].x_offset), float(pos[i].y_offset)};
}

}  // namespace

// Works in font units up to the line drafts: decode, find bidi levels, shape each run, break
// lines, then order each line visually. The second half scales the drafts, places the glyphs and
// builds the clusters. The result is never null; a failure is reported through ok and error.
std::shared_ptr<TextLayout> TextEngine::Impl::DoLayout(const TextRequest& req) {
  auto out = std::make_shared<TextLayout>();
  out->request = req;
  Font* font = Find(req.font);
  if (!font) {
    out->error = "unknown font '" + req.font + "'";
    return out;
  }
  // Written as a negated comparison so that NaN is refused as well as zero and negative sizes.
  if (!(req.size > 0) || !std::isfinite(req.size)) {
    out->error = "font size must be positive";
    return out;
  }
  out->ok = true;
  // With size 20 and 1000 units per em, scale is 0.02, and a maxWidth of 300 becomes a wrap limit
  // of 15000 font units. A limit of 0 means no wrapping.
  const float scale = req.size / font->upem;  // canvas units per font unit
  const float wrap =
      (req.maxWidth > 0 && std::isfinite(req.maxWidth)) ? req.maxWidth / scale : 0.0f;

  std::vector<size_t> byteOf;
  const std::u32string cps = DecodeUtf8(req.text, &byteOf);
  const size_t n = cps.size();
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  const auto* fcps = reinterpret_cast<const FriBidiChar*>(cps.data());
  if (n) {
    fribidi_get_bidi_types(fcps, FriBidiStrIndex(n), types.data());
    fribidi_get_bracket_types(fcps, FriBidiStrIndex(n), types.data(), brackets.data());
  }
  // The base direction is decided once for the whole text, not per paragraph. In Auto mode, text
  // without any strongly directional character, such as digits alone, comes out left to right.
  FriBidiParType base = FRIBIDI_PAR_LTR;
  if (req.direction == TextDirection::Rtl) {
    base = FRIBIDI_PAR_RTL;
  } else if (req.direction == TextDirection::Auto && n) {
    base = fribidi_get_par_direction(types.data(), FriBidiStrIndex(n)) == FRIBIDI_PAR_RTL
               ? FRIBIDI_PAR_RTL
               : FRIBIDI_PAR_LTR;
  }
  const bool rtl = base == FRIBIDI_PAR_RTL;

  std::vector<float> advance(n, 0.0f);
  // Line drafts keep plain pointers to runs while this vector grows with later paragraphs;
  // separate allocation keeps those addresses stable.
  std::vector<std::unique_ptr<Run>> runs;
  std::vector<LineDraft> drafts;

  size_t paraStart = 0;
  while (paraStart <= n) {
    size_t paraEnd = paraStart;
    while (paraEnd < n && !IsParagraphEnd(cps[paraEnd])) ++paraEnd;
    const size_t len = paraEnd - paraStart;

    // Levels of this paragraph; each run of one level is shaped in its own direction.
    size_t firstRun = runs.size();
    if (len) {
      FriBidiParType dir = base;
      // When FriBidi fails, the whole paragraph falls back to a single level in the base
      // direction. dir is a copy because the call may write to it.
      if (!fribidi_get_par_embedding_levels_ex(types.data() + paraStart,
                                               brackets.data() + paraStart, FriBidiStrIndex(len),
                                               &dir, levels.data() + paraStart))
        std::fill(levels.begin() + long(paraStart), levels.begin() + long(paraEnd),
                  FriBidiLevel(rtl ? 1 : 0));
      // Levels 1 1 1 2 2 1, for example, give the runs [0,3), [3,5) and [5,6).
      for (size_t i = paraStart; i < paraEnd;) {
        size_t j = i + 1;
        while (j < paraEnd && levels[j] == levels[i]) ++j;
        auto run = std::make_unique<Run>(Run{i, j, levels[i], {}});
        ShapeInto(buffer, font->font, cps, paraStart, paraEnd, *run);
        // A cluster's whole advance is added at its first code point and its other code points
        // stay at 0, so summing over a word gives its width without looking at glyphs.
        for (auto& g : run->glyphs) advance[g.cluster] += g.xAdvance;
        runs.push_back(std::move(run));
        i = j;
      }
    }

    // Greedy breaking at U+0020: a word goes to the next line only when it would overflow.
    auto addLine = [&](size_t s, size_t e, float w) {
      drafts.push_back(LineDraft{s, e, paraStart, rtl, w, {}, 0, 0});
    };
    size_t i = paraStart, lineStart = paraStart, contentEnd = paraStart;
    float lineW = 0, pendingSpace = 0;
    bool hasWord = false;
    while (i < paraEnd && IsBreakSpace(cps[i])) lineW += advance[i++];  // leading spaces stay
    contentEnd = i;
    // With a limit of 100, spaces of 10 and words of 40, 50 and 30: the first two give 40 + 10 +
    // 50 = 100 and fit; the third would reach 140, so a line of width 100 is added and the next
    // one starts at 30.
    while (i < paraEnd) {
      size_t ws = i;
      float wordW = 0;
      size_t we;
      float spaceW;
      for (;;) {
        while (i < paraEnd && !IsBreakSpace(cps[i])) wordW += advance[i++];
        we = i;
        spaceW = 0;
        while (i < paraEnd && IsBreakSpace(cps[i])) spaceW += advance[i++];
        // A mark standing after a space (a Quranic pause sign) stays with the word before it.
        if (i >= paraEnd || !IsMark(cps[i])) break;
        wordW += spaceW;
      }
      // hasWord keeps a word wider than the limit whole on its own line, instead of putting an
      // empty line before it. The small tolerance stops rounding from wrapping a text whose
      // maxWidth equals its own measured width.
      if (hasWord && wrap > 0 && lineW + pendingSpace + wordW > wrap * 1.0001f) {
        addLine(lineStart, contentEnd, lineW);
        // The spaces at the break belong to neither line: the finished one ends at contentEnd,
        // before them, and the new one starts at the word.
        lineStart = ws;
        lineW = wordW;
      } else {
        lineW += pendingSpace + wordW;
      }
      hasWord = true;
      contentEnd = we;
      pendingSpace = spaceW;
    }
    // Runs for every paragraph, even an empty one, so blank lines and an empty text still produce
    // a line with height.
    addLine(lineStart, contentEnd, lineW);

    // Visual order of each line's runs (rule L2 through FriBidi), then the glyphs of each piece.
    for (size_t d = drafts.size(); d > 0 && drafts[d - 1].paraStart == paraStart; --d) {
      LineDraft& line = drafts[d - 1];
      size_t ll = line.end - line.start;
      if (!ll) continue;
      // A fresh copy for each line, because fribidi_reorder_line resets the levels of trailing
      // white space in place and the paragraph's levels are needed again for its other lines.
      std::vector<FriBidiLevel> lineLevels(levels.begin() + long(paraStart),
                                           levels.begin() + long(paraEnd));
      std::vector<FriBidiStrIndex> map(len);
      // Starts as the identity, relative to the paragraph. After reordering, map[visual position]
      // is the logical position; three right-to-left letters on their own line give 2, 1, 0.
      for (size_t k = 0; k < len; ++k) map[k] = FriBidiStrIndex(k);
      FriBidiParType dir = base;
      if (!fribidi_reorder_line(0, types.data() + paraStart, FriBidiStrIndex(ll),
                                FriBidiStrIndex(line.start - paraStart), dir, lineLevels.data(),
                                nullptr, map.data()))
        for (size_t k = 0; k < len; ++k) map[k] = FriBidiStrIndex(k);  // logical order
      size_t v = line.start - paraStart, vEnd = line.end - paraStart;
      while (v < vEnd) {
        size_t l0 = size_t(map[v]);
        FriBidiLevel lev = lineLevels[l0];
        size_t lo = l0, hi = l0, prev = l0;
        size_t w = v + 1;
        // Extends the piece while the level stays the same and the logical positions continue
        // without a gap, downwards for odd levels and upwards for even ones. The map 2, 1, 0 at
        // level 1 becomes the single piece [0,3).
        while (w < vEnd) {
          size_t l = size_t(map[w]);
          bool adjacent = (lev & 1) ? l + 1 == prev : l == prev + 1;
          if (lineLevels[l] != lev || !adjacent) break;
          lo = std::min(lo, l);
          hi = std::max(hi, l);
          prev = l;
          ++w;
        }
        size_t a = lo + paraStart, b = hi + 1 + paraStart;
        // Normally one run holds the piece; where the line end reset the level of trailing
        // white space it can span several, which then follow in the piece's direction.
        size_t piecesBefore = line.pieces.size();
        for (size_t r = firstRun; r < runs.size(); ++r)
          if (runs[r]->start < b && runs[r]->end > a)
            line.pieces.push_back(
                {runs[r].get(), {std::max(a, runs[r]->start), std::min(b, runs[r]->end)}});
        if (lev & 1) std::reverse(line.pieces.begin() + long(piecesBefore), line.pieces.end());
        v = w;
      }
      for (auto& [run, range] : line.pieces)
        for (const auto& g : run->glyphs) {
          if (g.cluster < range.first || g.cluster >= range.second) continue;
          const auto& e = font->Extents(g.glyph);
          float top = g.yOffset + float(e.y_bearing);
          // HarfBuzz heights are negative, running down from the top edge. A bearing of 700 with a
          // height of -900 gives an ink bottom of 200 units below the baseline.
          float bottom = -(top + float(e.height));
          line.inkTop = std::max(line.inkTop, top);
          line.inkBottom = std::max(line.inkBottom, bottom);
        }
    }
    if (paraEnd >= n) break;
    paraStart = paraEnd + 1;
    // "\r\n" counts as one paragraph end. A text ending in a line break goes round once more with
    // an empty paragraph, so "a\n" gives two lines.
    if (cps[paraEnd] == U'\r' && paraStart < n && cps[paraStart] == U'\n') ++paraStart;
    if (paraStart > n) break;
  }

  // One pitch for all lines: the font's extents, widened so that no mark leaves its line.
  float asc = font->metrics.ascender * font->upem, desc = font->metrics.descender * font->upem;
  float maxW = 0;
  for (const auto& d : drafts) {
    asc = std::max(asc, d.inkTop);
    desc = std::max(desc, d.inkBottom);
    maxW = std::max(maxW, d.width);
  }
  // With ink reaching 1100 units up and 300 down, no line gap and a scale of 0.02, each line is 28
  // units high. One tall mark therefore widens the spacing of all lines.
  const float pitch = (asc + desc + font->metrics.lineGap * font->upem) * scale;
  out->lineHeight = pitch;
  out->ascent = asc * scale;
  out->contentWidth = maxW * scale;
  // A wrapped text takes the full maxWidth, so alignment is relative to that box; otherwise lines
  // align within the widest one.
  out->width = wrap > 0 ? req.maxWidth : out->contentWidth;
  out->height = pitch * float(drafts.size());

  std::vector<int> clusterOf(n, -1);
  out->lines.reserve(drafts.size());
  for (size_t li = 0; li < drafts.size(); ++li) {
    const LineDraft& d = drafts[li];
    TextLine line;
    line.firstChar = byteOf[std::min(d.start, n)];
    line.endChar = byteOf[std::min(d.end, n)];
    line.width = d.width * scale;
    line.top = pitch * float(li);
    line.baseline = line.top + out->ascent;
    line.height = pitch;
    line.rtl = d.rtl;
    TextAlign align = req.align;
    if (align == TextAlign::Auto) align = d.rtl ? TextAlign::Right : TextAlign::Left;
    // Negative when a single word is wider than the box. With a width of 200 and a line of 260,
    // right alignment starts at -60, centre at -30 and left at 0.
    float slack = out->width - line.width;
    line.x = align == TextAlign::Right ? slack : align == TextAlign::Center ? slack * 0.5f : 0.0f;
    // The pen only moves right: pieces are in visual order and HarfBuzz returns glyphs left to
    // right, even for right-to-left runs.
    float pen = line.x;
    for (auto& [run, range] : d.pieces)
      for (const auto& g : run->glyphs) {
        // A run may continue on another line, so glyphs outside this piece's range are skipped.
        if (g.cluster < range.first || g.cluster >= range.second) continue;
        int& ci = clusterOf[g.cluster];
        float adv = g.xAdvance * scale;
        if (ci < 0) {
          ci = int(out->clusters.size());
          TextCluster c;
          c.byteStart = byteOf[g.cluster];
          c.line = int(li);
          c.x = pen;
          c.width = adv;
          c.rtl = (run->level & 1) != 0;
          out->clusters.push_back(c);
        } else {
          // Glyphs of one cluster (kashida, split marks) widen its box.
          TextCluster& c = out->clusters[size_t(ci)];
          float lo = std::min(c.x, pen), hi = std::max(c.x + c.width, pen + adv);
          c.x = lo;
          c.width = hi - lo;
        }
        // Offsets from HarfBuzz point up while layout coordinates grow downwards, hence the
        // subtraction from the baseline.
        out->glyphs.push_back(
            {g.glyph, pen + g.xOffset * scale, line.baseline - g.yOffset * scale, ci});
        pen += adv;
      }
    out->lines.push_back(line);
  }

  // Clusters in logical order; each ends where the next one starts or its line ends.
  std::vector<int> order(out->clusters.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = int(k);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return out->clusters[size_t(a)].byteStart < out->clusters[size_t(b)].byteStart;
  });
  // Maps old cluster indices to sorted ones, so the glyphs can be redirected below. An order of 2,
  // 0, 1 gives rank[2] = 0, rank[0] = 1 and rank[1] = 2.
  std::vector<int> rank(order.size());
  std::vector<TextCluster> sorted;
  sorted.reserve(order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    rank[size_t(order[k])] = int(k);
    sorted.push_back(out->clusters[size_t(order[k])]);
  }
  for (size_t k = 0; k < sorted.size(); ++k) {
    size_t lineEnd = out->lines[size_t(sorted[k].line)].endChar;
    size_t next = k + 1 < sorted.size() ? sorted[k + 1].byteStart : lineEnd;
    // The line end limits a line's last cluster. In "ab cd" broken at the space, "b" starts at
    // byte 1 and the next cluster at 3, but the line ends at 2, so the space belongs to no
    // cluster.
    sorted[k].byteEnd = std::min(next, lineEnd);
  }
  out->clusters = std::move(sorted);
  for (auto& g : out->glyphs) g.cluster = rank[size_t(g.cluster)];
  return out;
}

// Failed layouts are cached too, so the same error is not logged again while its entry remains.
// RegisterFont clears the cache, which lets a request for a font registered later succeed.
std::shared_ptr<const TextLayout> TextEngine::Layout(const TextRequest& request) {
  RequestKey key{request, 0};
  if (auto* hit = impl_->layouts.Find(key)) return *hit;
  std::shared_ptr<const TextLayout> layout = impl_->DoLayout(request);
  if (!layout->ok) Log::Error("text: " + layout->error);
  impl_->layouts.Put(key, layout, 1);
  return layout;
}

// Shapes the text as one run in its paragraph direction, without splitting by bidi level, wrapping
// or caching. It shares the buffer with DoLayout, so it sets direction, cluster level and flags
// itself. Clusters are byte offsets here, not code point indices, and an unknown font gives an
// empty result.
std::vector<ShapedGlyphInfo> TextEngine::ShapeRun(const std::string& fontName,
                                                  const std::string& text, float size) {
  Font* font = impl_->Find(fontName);
  if (!font) return {};
  hb_buffer_t* buf = impl_->buffer;
  hb_buffer_clear_contents(buf);
  hb_buffer_add_utf8(buf, text.data(), int(text.size()), 0, int(text.size()));
  std::u32string cps = DecodeUtf8(text);
  std::vector<FriBidiCharType> types(cps.size());
  if (!cps.empty())
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(cps.data()),
                           FriBidiStrIndex(cps.size()), types.data());
  bool rtl = !cps.empty() && fribidi_get_par_direction(types.data(), FriBidiStrIndex(cps.size())) ==
                                 FRIBIDI_PAR_RTL;
  hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buf);
  // Clusters are not merged into graphemes at this level, so a mark can report its own byte
  // offset, unlike in ShapeInto.
  hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
  hb_buffer_set_flags(buf, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  hb_shape(font->font, buf, nullptr, 0);
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  float s = size / font->upem;
  std::vector<ShapedGlyphInfo> out(n);
  for (unsigned i = 0; i < n; ++i)
    out[i] = {info[i].codepoint, info[i].cluster, float(pos[i].x_advance) * s,
              float(pos[i].x_offset) * s, float(pos[i].y_offset) * s};
  return out;
}

// ------------------------------------------------------------------------------------ rendering

const GlyphBitmap& TextEngine::Impl::Glyph(Font& f, FT_F26Dot6 size26, uint32_t glyph, int phase) {
  // From the top: 8 bits of font id, 24 of size in 1/64 pixel, 2 of horizontal phase and 30 of
  // glyph index. RegisterFont reads the id back from the top byte.
  uint64_t key = (uint64_t(f.id) << 56) | (uint64_t(size26 & 0xFFFFFF) << 32) |
                 (uint64_t(phase & 3) << 30) | (glyph & 0x3FFFFFFF);
  auto it = glyphs.find(key);
  if (it != glyphs.end()) return it->second;
  if (glyphBytes > kGlyphCacheBytes) {
    glyphs.clear();
    glyphBytes = 0;
  }
  GlyphBitmap bm;
  if (f.ftSize != size26) {
    if (FT_Set_Char_Size(f.ft, 0, size26, 72, 72) == 0) f.ftSize = size26;
  }
  FT_GlyphSlot slot = f.ft->glyph;
  // Embedded bitmaps are refused because the subpixel shift below needs an outline. When any step
  // fails, the empty bitmap is cached, so the glyph is not tried again at each use.
  if (f.ftSize == size26 &&
      FT_Load_Glyph(f.ft, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0 &&
      slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Outline coordinates are in 1/64 pixel, so each phase step shifts the shape by 16 units, a
    // quarter of a pixel.
    FT_Outline_Translate(&slot->outline, phase * 64 / kSubpixelSteps, 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) == 0 &&
        slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      bm.left = slot->bitmap_left;
      bm.top = slot->bitmap_top;
      bm.width = int(slot->bitmap.width);
      bm.rows = int(slot->bitmap.rows);
      // The pixels are copied because FreeType reuses the glyph slot for the next glyph it loads.
      // Rows are read by the slot's pitch, which may be larger than the width.
      bm.coverage.resize(size_t(bm.width) * size_t(bm.rows));
      for (int y = 0; y < bm.rows; ++y)
        std::memcpy(&bm.coverage[size_t(y) * size_t(bm.width)],
                    slot->bitmap.buffer + long(y) * slot->bitmap.pitch, size_t(bm.width));
    }
  }
  // Blank glyphs such as spaces also count, through the fixed part of the cost.
  glyphBytes += bm.coverage.size() + sizeof(GlyphBitmap) + 32;
  return glyphs.emplace(key, std::move(bm)).first->second;
}

// Places all glyphs first to find the bounds, then composes them into one texture. The result is
// never null, but it has no texture when the layout failed or nothing visible remains.
std::shared_ptr<RenderedText> TextEngine::Impl::DoRender(std::shared_ptr<const TextLayout> layout,
                                                         float pixelScale) {
  auto out = std::make_shared<RenderedText>();
  out->layout = layout;
  out->pixelScale = pixelScale;
  Font* font = layout->ok ? Find(layout->request.font) : nullptr;
  if (!font || layout->glyphs.empty()) return out;
  const float ps = pixelScale;
  // Converts the size to FreeType's 1/64 pixel units: 16 at a pixel scale of 1.5 gives 1536. The
  // floor of 64 keeps tiny text at one pixel per em.
  FT_F26Dot6 size26 = FT_F26Dot6(std::lround(layout->request.size * ps * 64.0f));
  if (size26 < 64) size26 = 64;

  struct Placed {
    const GlyphBitmap* bm;
    int x, y;
  };
  std::vector<Placed> placed;
  placed.reserve(layout->glyphs.size());
  // The bounds start as the layout box and only grow, so the texture covers the whole box even
  // when the ink is smaller, plus any ink that reaches outside it.
  int minX = 0, minY = 0;
  int maxX = int(std::ceil(layout->width * ps)), maxY = int(std::ceil(layout->height * ps));
  for (const auto& g : layout->glyphs) {
    float px = g.x * ps;
    float fx = std::floor(px);
    // An x of 10.9 has a fraction of 0.9, which rounds to phase 4; that is a whole pixel, so it
    // becomes phase 0 at pixel 11. Vertical positions are rounded to whole pixels instead.
    int phase = int(std::lround((px - fx) * kSubpixelSteps));
    int ix = int(fx);
    if (phase == kSubpixelSteps) {
      phase = 0;
      ++ix;
    }
    const GlyphBitmap& bm = Glyph(*font, size26, g.glyph, phase);
    if (bm.coverage.empty()) continue;
    int x = ix + bm.left, y = int(std::lround(g.y * ps)) - bm.top;
    placed.push_back({&bm, x, y});
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x + bm.width);
    maxY = std::max(maxY, y + bm.rows);
  }
  if (placed.empty()) return out;
  // Text beyond the limit is cropped at the right and bottom, not scaled down.
  int w = std::min(maxX - minX, kMaxTexturePixels), h = std::min(maxY - minY, kMaxTexturePixels);
  if (w <= 0 || h <= 0) return out;
  // Coverage is composed in one byte per pixel, then spread into white RGBA.
  std::vector<uint8_t> alpha(size_t(w) * size_t(h), 0);
  for (const auto& p : placed) {
    int x0 = p.x - minX, y0 = p.y - minY;
    int xa = std::max(0, -x0), xb = std::min(p.bm->width, w - x0);
    for (int y = std::max(0, -y0); y < p.bm->rows && y0 + y < h; ++y) {
      const uint8_t* src = &p.bm->coverage[size_t(y) * size_t(p.bm->width)];
      uint8_t* dst = &alpha[size_t(y0 + y) * size_t(w) + size_t(x0)];
      for (int x = xa; x < xb; ++x) {
        unsigned c = src[x], a = dst[x];
        // Overlapping glyphs build up without exceeding 255: 128 over 128 gives 128 + 64 = 192.
        // Adding 127 before dividing rounds to the nearest value.
        dst[x] = uint8_t(a + (c * (255 - a) + 127) / 255);  // coverage over coverage
      }
    }
  }
  Bitmap pixels(w, h);
  uint8_t* rgba = pixels.rgba.data();
  for (size_t k = 0; k < alpha.size(); ++k) {
    const uint8_t px[4] = {255, 255, 255, alpha[k]};
    std::memcpy(rgba + 4 * k, px, 4);
  }
  // Back in canvas units, relative to the layout's top left corner. The origin is zero or
  // negative, because the bounds began at 0.
  out->origin = {float(minX) / ps, float(minY) / ps};
  out->size = {float(w) / ps, float(h) / ps};
  out->texture = std::make_shared<Texture>(std::move(pixels));
  return out;
}

std::shared_ptr<const RenderedText> TextEngine::Render(const TextRequest& request,
                                                       float pixelScale) {
  // Repaired before the key is built, so zero, negative, NaN and infinite scales share the cache
  // entry of scale 1.
  if (!(pixelScale > 0) || !std::isfinite(pixelScale)) pixelScale = 1;
  RequestKey key{request, pixelScale};
  if (auto* hit = impl_->renders.Find(key)) return *hit;
  std::shared_ptr<const RenderedText> r = impl_->DoRender(Layout(request), pixelScale);
  // The fixed part makes results without a texture count towards the budget too; a texture of 100
  // by 50 pixels costs 256 + 20000.
  size_t cost = 256 + (r->texture ? r->texture->pixels().rgba.size() : 0);
  impl_->renders.Put(key, r, cost);
  return r;
}

// Uses a cached render if there is one but does not store a new one, so it pushes no other texture
// out of the cache. The layout is still cached through Layout.
std::shared_ptr<const RenderedText> TextEngine::RenderUncached(const TextRequest& request,
                                                               float pixelScale) {
  if (!(pixelScale > 0) || !std::isfinite(pixelScale)) pixelScale = 1;
  if (auto* hit = impl_->renders.Find(RequestKey{request, pixelScale})) return *hit;
  return impl_->DoRender(Layout(request), pixelScale);
}

// -------------------------------------------------------------------------------------- queries

int TextLayout::ClusterAt(Vec2 p) const {
  for (size_t i = 0; i < clusters.size(); ++i) {
    const TextCluster& c = clusters[i];
    const TextLine& l = lines[size_t(c.line)];
    // Boxes are as tall as the line and half open, so a point on the shared edge of two neighbours
    // belongs to the right or lower one. Points in the margins give -1.
    if (p.y >= l.top && p.y < l.top + l.height && p.x >= c.x && p.x < c.x + c.width) return int(i);
  }
  return -1;
}

int TextLayout::ClusterOfByte(size_t byte) const {
  // The binary search relies on DoLayout sorting the clusters by byteStart. It finds the last
  // cluster starting at or before the byte; the byteEnd test then rejects bytes between clusters,
  // such as the space at a line break.
  auto it = std::upper_bound(clusters.begin(), clusters.end(), byte,
                             [](size_t b, const TextCluster& c) { return b < c.byteStart; });
  if (it == clusters.begin()) return -1;
  --it;
  return byte < it->byteEnd ? int(it - clusters.begin()) : -1;
}

std::vector<std::pair<Vec2, Vec2>> TextLayout::RangeBoxes(size_t start, size_t end) const {
  std::vector<std::pair<Vec2, Vec2>> out;
  for (const auto& c : clusters) {
    // A cluster counts when its first byte lies in [start, end), so a range beginning in the
    // middle of one leaves it out. Each box is a position and a size, in logical order, and
    // neighbours are not merged.
    if (c.byteStart < start || c.byteStart >= end) continue;
    const TextLine& l = lines[size_t(c.line)];
    out.push_back({{c.x, l.top}, {c.width, l.height}});
  }
  return out;
}

}  // namespace engine

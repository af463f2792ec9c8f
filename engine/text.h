// Text: shaping, bidirectional ordering, line breaking and rasterising.
//
// Sections: requests and results (TextRequest, TextLayout, RenderedText) · TextEngine (fonts,
// layout, rendering, caches).
//
// Text is given in logical order (as typed). HarfBuzz shapes it, FriBidi resolves the levels of
// the runs of each line, FreeType rasterises the glyphs into a cache. Sizes and positions are in
// canvas units; only rendering takes a pixel scale (pixels per canvas unit) so that the texture is
// crisp in the window while it is still drawn at its canvas size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"

namespace engine {

enum class TextAlign {
  Auto,  // right for a right-to-left paragraph, left otherwise
  Left,
  Center,
  Right,
};

enum class TextDirection {
  Auto,  // right to left when the first strong character is right to left (Arabic)
  Rtl,
  Ltr,
};

struct TextRequest {
  std::string text;
  std::string font = "ui";
  float size = 36;     // em size, canvas units
  float maxWidth = 0;  // wrap width, canvas units; 0 or less lays every paragraph on one line
  TextAlign align = TextAlign::Auto;
  TextDirection direction = TextDirection::Auto;
  bool operator==(const TextRequest&) const = default;
};

// One laid-out line. Offsets are bytes of the request's text (UTF-8).
struct TextLine {
  size_t firstChar = 0;  // first character of the line
  size_t endChar = 0;    // end of its content; the spaces it was broken at are not included
  float x = 0;           // left edge of its content inside the layout box
  float width = 0;       // advance width of its content
  float top = 0;         // y of its top edge, downward from the top of the layout box
  float baseline = 0;    // y of its baseline
  float height = 0;      // line pitch
  bool rtl = false;      // paragraph direction
};

// The smallest piece the shaper keeps together (a letter with its marks, a ligature, a letter
// with the kashida glyphs the font added). Offsets are bytes of the request's text.
struct TextCluster {
  size_t byteStart = 0, byteEnd = 0;
  int line = 0;
  float x = 0, width = 0;  // box across the glyph advances; y range is the line's
  bool rtl = false;
};

// A glyph placed in the layout box: pen position on the baseline, canvas units, y down.
struct PlacedGlyph {
  uint32_t glyph = 0;
  float x = 0, y = 0;
  int cluster = 0;  // index into TextLayout::clusters
};

struct TextLayout {
  bool ok = false;
  std::string error;  // why nothing was laid out (unknown font, font file unreadable)
  TextRequest request;
  std::vector<TextLine> lines;
  std::vector<TextCluster> clusters;  // in logical order of their first byte
  std::vector<PlacedGlyph> glyphs;    // line by line, left to right
  float width = 0;                    // layout box: maxWidth when wrapping, else the widest line
  float height = 0;                   // sum of the line pitches
  float contentWidth = 0;             // widest line
  float lineHeight = 0;  // pitch of every line: font extents widened to the ink of the glyphs
  float ascent = 0;      // baseline below the line top

  // Index of the cluster whose box holds the point (layout coordinates, y down), or -1. A point
  // beside a line's content on its row picks the nearest cluster of that row.
  int ClusterAt(Vec2 point) const;
  // Index of the cluster that holds this byte of the text, or -1.
  int ClusterOfByte(size_t byte) const;
  // Boxes (min corner and size, layout coordinates, y down) covering bytes [start, end), one per
  // cluster that starts inside the range; for highlighting.
  std::vector<std::pair<Vec2, Vec2>> RangeBoxes(size_t start, size_t end) const;
};

struct RenderedText {
  std::shared_ptr<const TextLayout> layout;
  TexturePtr texture;    // white glyph coverage in alpha; null for an empty text
  float pixelScale = 1;  // texture pixels per canvas unit
  Vec2 origin;           // top-left of the texture relative to the layout box, canvas units
  Vec2 size;             // texture size in canvas units
};

// One shaped glyph, in font units scaled to the em size asked for; cluster is a byte offset.
struct ShapedGlyphInfo {
  uint32_t glyph = 0;
  uint32_t cluster = 0;
  float xAdvance = 0, xOffset = 0, yOffset = 0;
};

struct FontMetrics {
  float ascender = 0, descender = 0, lineGap = 0;  // per em, descender positive downward
  uint32_t dottedCircleGlyph = 0;                  // 0 when the font has none
};

class TextEngine {
 public:
  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // The engine text boxes use. Its standard fonts are registered on first use.
  static TextEngine& Shared();

  // Registers "verse" (the Quranic face), "ui" (the bold interface face) and the alias
  // "Fonts & Materials/Changa-Bold SDF" of "ui", opened by the Debian package paths (fontconfig
  // is asked only when those are missing). False with a message naming the missing fonts when any
  // is missing.
  bool RegisterStandardFonts(std::string* error = nullptr);
  // Loads a font file under a name; false with a message when it cannot be read.
  bool RegisterFont(const std::string& name, const std::string& path, std::string* error = nullptr);
  bool RegisterAlias(const std::string& alias, const std::string& name);
  bool HasFont(const std::string& name) const;
  std::string FontPath(const std::string& name) const;

  // The first readable of the known paths of a font family and style (the Debian packages'
  // files), else the file fontconfig finds for it; empty when none is found.
  static std::string FindFontFile(const std::string& family, const std::string& style,
                                  const std::vector<std::string>& knownPaths);

  std::shared_ptr<const TextLayout> Layout(const TextRequest& request);
  std::shared_ptr<const RenderedText> Render(const TextRequest& request, float pixelScale = 1);
  // The same, not kept in the cache: for pictures made from a text once and then kept by their
  // maker (a second copy in the cache would only take room).
  std::shared_ptr<const RenderedText> RenderUncached(const TextRequest& request,
                                                     float pixelScale = 1);

  // Shapes one run of text as it stands (direction from its first strong character), every
  // character its own cluster; for coverage checks. Empty when the font is unknown.
  std::vector<ShapedGlyphInfo> ShapeRun(const std::string& font, const std::string& text,
                                        float size = 1);
  bool FontMetricsOf(const std::string& font, FontMetrics* out) const;
  // Glyph of a code point without shaping; 0 when the font lacks it.
  uint32_t NominalGlyph(const std::string& font, uint32_t codepoint) const;

  // Whether a code point is a combining mark (general category Mn, Mc or Me).
  static bool IsCombiningMark(uint32_t codepoint);

  // Drops the glyph bitmaps and/or the laid-out and rendered texts.
  void ClearCaches(bool glyphs, bool texts);
  size_t GlyphCacheSize() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Code points of a UTF-8 string; a broken sequence reads as U+FFFD and consumes one byte.
std::u32string DecodeUtf8(const std::string& s, std::vector<size_t>* byteOffsets = nullptr);
std::string EncodeUtf8(const std::u32string& s);

}  // namespace engine

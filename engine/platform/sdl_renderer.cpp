// Sections: mapping and clip · textures · recording · the changed areas (diff of two frames) ·
// submitting · end of frame.
#include "engine/platform/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace engine {
namespace {

// Out-of-range channels are clamped, then rounded to nearest: 0.5 becomes 127.5, stored as 128.
Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Rectangles that miss or just touch give a zero side, never a negative one: x 0..10 against x
// 10..15 yields x0 = x1 = 10, width 0.
template <class R>
R Intersect(const R& a, const R& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The bounding box, so it may take in pixels of neither: {0,0,2,2} with {8,0,2,2} gives
// {0,0,10,2}, 20 pixels for 8.
template <class R>
R Union(const R& a, const R& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Widened to 64 bits before multiplying, so large outputs cannot overflow; a negative side counts
// as zero.
template <class R>
int64_t Area(const R& r) {
  return int64_t(std::max(0, r.w)) * int64_t(std::max(0, r.h));
}

template <class R>
SDL_Rect ToSdl(const R& r) {
  return {r.x, r.y, r.w, r.h};
}

// FNV-1a over bytes.
uint64_t Hash(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
// Starts a chain: DrawTriangles passes the result of one Hash call into the next, so one value
// covers several separate pieces.
constexpr uint64_t kHashSeed = 14695981039346656037ull;

// A frame whose changes spread over more than this share of the output is drawn whole.
constexpr double kWholeFrameShare = 0.6;
// Edits beyond this between two frames mean a new picture: drawn whole, no diff.
constexpr int kMaxEdits = 96;
// Areas kept apart at most; more are merged.
constexpr size_t kMaxAreas = 6;

}  // namespace

// -------------------------------------------------------------------------- mapping and clip

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Vec2 canvasSize, bool presentOnEnd)
    : renderer_(renderer), canvas_(canvasSize), present_(presentOnEnd) {
  // Untextured triangles are blended by this draw mode, so ClearArea must put it back after
  // switching it off.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0)
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // With the software renderer Submit sends one SDL_RenderGeometry call per command; otherwise it
  // joins neighbouring ones.
  batching_ = !software_;
  frameMap_ = mapping();
}

// Frees the textures but not renderer_, which the caller owns. The SDL renderer has to outlive
// this object, because destroying it would free the same textures first.
SdlRenderer::~SdlRenderer() {
  for (auto& [id, c] : textures_) SDL_DestroyTexture(c.texture);
  if (target_) SDL_DestroyTexture(target_);
}

CanvasMapping SdlRenderer::mapping() const {
  int w = 0, h = 0;
  // A failed query or an empty output counts as 1 x 1, which keeps zero sizes out of the mapping.
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) w = h = 1;
  CanvasMapping m;
  m.canvas = canvas_;
  m.pixels = {float(w), float(h)};
  return m;
}

// When render targets are unsupported it returns false and leaves the mode as it was. A successful
// switch in either direction forces a full redraw, since a target kept from earlier may hold an
// old picture.
bool SdlRenderer::SetRetained(bool on) {
  if (on && SDL_RenderTargetSupported(renderer_) != SDL_TRUE) return false;
  retained_ = on;
  Invalidate(true);
  return true;
}

void SdlRenderer::Invalidate(bool contentsLost) {
  // Without lost contents the next retained EndFrame shows the kept target again even if nothing
  // changed; with them it also repaints that target completely.
  presentAnyway_ = true;
  if (contentsLost) redrawAll_ = true;
}

void SdlRenderer::BeginFrame(Color clear) {
  ++frame_;
  drawCalls_ = 0;
  pixelsRedrawn_ = 0;
  // The frame just finished becomes the baseline for ChangedAreas, and the older recording is
  // emptied for reuse. Clearing vectors keeps their capacity, so steady scenes rarely allocate
  // here.
  std::swap(previous_, current_);
  current_.vertices.clear();
  current_.indices.clear();
  current_.commands.clear();
  frameMap_ = mapping();
  const CanvasMapping& m = frameMap_;
  // Canvas units have their origin at the centre with y upwards, so the top left of a 1080 x 1920
  // canvas is (-540, 960).
  Vec2 tl = m.ToPixel({-m.canvas.x * 0.5f, m.canvas.y * 0.5f});
  Vec2 br = m.ToPixel({m.canvas.x * 0.5f, -m.canvas.y * 0.5f});
  // The edges are rounded, not the sizes, so two areas sharing a canvas edge also share the pixel
  // edge.
  int x0 = int(std::lround(tl.x)), y0 = int(std::lround(tl.y));
  int x1 = int(std::lround(br.x)), y1 = int(std::lround(br.y));
  current_.output = {0, 0, int(m.pixels.x), int(m.pixels.y)};
  current_.canvasArea = {x0, y0, x1 - x0, y1 - y0};
  current_.clear = clear;
  // A clip does not carry over from the last frame. ApplyClip has to come after canvasArea is set,
  // because it starts from that rectangle.
  clip_ = ClipRect{};
  ApplyClip();
}

void SdlRenderer::SetClip(const ClipRect& clip) {
  // Affects later draws only: DrawTriangles copies the pixel clip into each command it records.
  clip_ = clip;
  ApplyClip();
}

// Drawing never leaves the canvas area, so the bars stay black; a clip narrows it further.
void SdlRenderer::ApplyClip() {
  const CanvasMapping& m = frameMap_;
  PixelRect r = current_.canvasArea;
  if (clip_.enabled) {
    Vec2 tl = m.ToPixel({clip_.min.x, clip_.max.y});
    Vec2 br = m.ToPixel({clip_.max.x, clip_.min.y});
    int x0 = int(std::lround(tl.x)), y0 = int(std::lround(tl.y));
    int x1 = int(std::lround(br.x)), y1 = int(std::lround(br.y));
    PixelRect c{x0, y0, x1 - x0, y1 - y0};
    // A clip that rounds to nothing leaves an empty rectangle, and DrawTriangles then returns
    // before recording anything.
    r = c.Empty() ? PixelRect{} : Intersect(r, c);
  }
  pixelClip_ = r;
}

// ---------------------------------------------------------------------------------- textures

SDL_Texture* SdlRenderer::Upload(const Texture& tex) {
  // A cached texture of the same version is returned as it is; a new version of the same size is
  // written into the existing SDL texture; a change of size falls through to creating a new one.
  auto it = textures_.find(tex.id());
  if (it != textures_.end()) {
    Cached& c = it->second;
    // Stamped on every hit, changed or not, because EndFrame drops textures by the age of this
    // stamp.
    c.lastUsedFrame = frame_;
    if (c.version == tex.version()) return c.texture;
    if (c.width != tex.width() || c.height != tex.height()) {
      SDL_DestroyTexture(c.texture);
      textures_.erase(it);
    } else {
      if (SDL_UpdateTexture(c.texture, nullptr, tex.pixels().rgba.data(), tex.width() * 4) != 0)
        Log::Warning(std::string("renderer: texture update failed: ") + SDL_GetError());
      c.version = tex.version();
      ++uploads_;
      return c.texture;
    }
  }
  const Bitmap& px = tex.pixels();
  // SDL reads width x height x 4 bytes, so a shorter buffer is refused: a 2 x 3 bitmap needs 24.
  if (px.width <= 0 || px.height <= 0 || px.rgba.size() < size_t(px.width) * px.height * 4)
    return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     px.width, px.height);
  if (!t) {
    Log::Warning(std::string("renderer: cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(t, nullptr, px.rgba.data(), px.width * 4);
  textures_[tex.id()] = Cached{t, tex.version(), px.width, px.height, frame_};
  ++uploads_;
  return t;
}

// --------------------------------------------------------------------------------- recording

void SdlRenderer::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                                const std::vector<int>& indices) {
  if (pixelClip_.Empty() || vertices.empty()) return;
  if (texture && (texture->width() <= 0 || texture->height() <= 0)) return;
  // One bad index drops the whole draw, before anything has been recorded, so SDL never reads
  // outside the vertices.
  for (int i : indices)
    if (i < 0 || size_t(i) >= vertices.size()) return;
  Recording& rec = current_;
  Command c;
  c.textureId = texture ? texture->id() : 0;
  c.textureVersion = texture ? texture->version() : 0;
  // Positions are kept as offsets, not pointers, since the shared vectors may move as later draws
  // are added.
  c.firstVertex = rec.vertices.size();
  c.firstIndex = rec.indices.size();
  c.clip = pixelClip_;
  const CanvasMapping& m = frameMap_;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Vertex& v : vertices) {
    // Vertices are stored in output pixels, so comparing two frames compares what SDL will be
    // given.
    Vec2 p = m.ToPixel(v.pos);
    rec.vertices.push_back(
        SDL_Vertex{{p.x, p.y},
                   {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                   {v.uv.x, v.uv.y}});
    minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  // Valid only until the next push_back, which may move the vector; the corners are all read
  // before the centre is added.
  SDL_Vertex* added = rec.vertices.data() + c.firstVertex;
  // SDL draws a textured two-triangle quad that lines up with the pixel axes as a plain copy of
  // its texture rectangle, which loses a quarter turn or a mirror. Such a quad, once turned, is
  // drawn as four triangles around its centre instead.
  bool fan = false;
  if (texture && vertices.size() == 4 && indices.size() == 6) {
    const SDL_FPoint a = added[0].position, b = added[1].position;
    // True unless the edge from corner 0 to corner 1 runs mainly to the right. An edge of (100, 0)
    // keeps the two triangles; a quarter turn (0, 100) or a mirror (-100, 0) makes the fan.
    fan = !(b.x - a.x > 0 && std::abs(b.y - a.y) <= std::abs(b.x - a.x));
  }
  if (fan) {
    // The copy gives the centre the first corner's colour; position and texture coordinates become
    // the average of the four corners.
    SDL_Vertex centre = added[0];
    centre.position = {0, 0};
    centre.tex_coord = {0, 0};
    for (int i = 0; i < 4; ++i) {
      centre.position.x += added[i].position.x / 4;
      centre.position.y += added[i].position.y / 4;
      centre.tex_coord.x += added[i].tex_coord.x / 4;
      centre.tex_coord.y += added[i].tex_coord.y / 4;
    }
    rec.vertices.push_back(centre);
    // Index 4 is the centre. The caller's six indices are replaced, so the corners must be listed
    // in order around the quad.
    for (int i : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) rec.indices.push_back(i);
  } else if (indices.empty()) {
    // Without indices the vertices are taken in sequence, three to a triangle.
    for (size_t i = 0; i < vertices.size(); ++i) rec.indices.push_back(int(i));
  } else {
    rec.indices.insert(rec.indices.end(), indices.begin(), indices.end());
  }
  // Counted after the fan is built, so such a quad holds 5 vertices and 12 indices.
  c.vertexCount = rec.vertices.size() - c.firstVertex;
  c.indexCount = rec.indices.size() - c.firstIndex;
  // Rasterising never leaves the box of the vertices; a pixel of margin covers the rounding.
  int x0 = int(std::floor(minX)) - 1, y0 = int(std::floor(minY)) - 1;
  // For example, x from 10.3 to 20.2 gives 9 to 22, a width of 13.
  int x1 = int(std::ceil(maxX)) + 1, y1 = int(std::ceil(maxY)) + 1;
  c.bounds = Intersect(PixelRect{x0, y0, x1 - x0, y1 - y0}, c.clip);
  // Off the output or clipped away: nothing to draw, and a texture not uploaded (or painted).
  if (texture && !c.bounds.Empty()) c.texture = Upload(*texture);
  if (c.bounds.Empty() || (texture && !c.texture)) {  // a failed texture draws nothing
    // Takes back what was appended, so that commands stay packed end to end; Submit relies on this
    // when it sends several as one vertex range.
    rec.vertices.resize(c.firstVertex);
    rec.indices.resize(c.firstIndex);
    return;
  }
  // The version is included so that a repainted texture with the same id counts as a changed draw.
  uint64_t h = Hash(kHashSeed, &c.textureId, sizeof c.textureId);
  h = Hash(h, &c.textureVersion, sizeof c.textureVersion);
  h = Hash(h, &c.clip, sizeof c.clip);
  h = Hash(h, rec.vertices.data() + c.firstVertex, c.vertexCount * sizeof(SDL_Vertex));
  h = Hash(h, rec.indices.data() + c.firstIndex, c.indexCount * sizeof(int));
  c.hash = h;
  rec.commands.push_back(c);
}

// ------------------------------------------------ the changed areas (diff of two frames)

bool SdlRenderer::SameCommand(const Command& a, const Recording& ra, const Command& b,
                              const Recording& rb) const {
  // The hash rejects most differing draws cheaply, and the byte comparison keeps a collision from
  // hiding a change. SDL texture pointers are not compared: those in the previous recording may
  // already be destroyed.
  return a.hash == b.hash && a.textureId == b.textureId && a.textureVersion == b.textureVersion &&
         a.clip == b.clip && a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
         std::memcmp(ra.vertices.data() + a.firstVertex, rb.vertices.data() + b.firstVertex,
                     a.vertexCount * sizeof(SDL_Vertex)) == 0 &&
         std::memcmp(ra.indices.data() + a.firstIndex, rb.indices.data() + b.firstIndex,
                     a.indexCount * sizeof(int)) == 0;
}

// The pixels whose draws differ between the last frame and this one. A pixel outside every
// changed draw is covered by the same draws in the same order in both frames (the draws kept
// are matched in order by a shortest edit script), so it is the same pixel.
std::vector<SdlRenderer::PixelRect> SdlRenderer::ChangedAreas() const {
  const Recording& a = previous_;
  const Recording& b = current_;
  const std::vector<PixelRect> whole{b.output};
  // A new output size, canvas area or clear colour can alter pixels no draw touches, so diffing
  // the draws would not be enough.
  if (!(a.output == b.output) || !(a.canvasArea == b.canvasArea) || !(a.clear == b.clear))
    return whole;
  const int n = int(a.commands.size()), m = int(b.commands.size());
  const int maxEdits = std::min(n + m, kMaxEdits);
  // Myers' O(ND) difference, given up beyond maxEdits.
  std::vector<int> v(size_t(2 * maxEdits + 3), 0);
  // Moves diagonal k, which may be negative, into the array. With 96 edits there are 195 cells,
  // and k - 1 = -97 and k + 1 = 97 land on the first and last.
  const int off = maxEdits + 1;
  std::vector<std::vector<int>> trace;
  auto same = [&](int x, int y) {
    return SameCommand(a.commands[size_t(x)], a, b.commands[size_t(y)], b);
  };
  int found = -1;
  // x counts draws of the last frame, y draws of this one. For A B C becoming A C, round 0 matches
  // A and stops at (1, 1); round 1 skips B, matches C and reaches (3, 2), so one edit is found.
  for (int d = 0; d <= maxEdits && found < 0; ++d) {
    // Saved before round d changes it, because the walk back needs the reach of round d - 1.
    trace.push_back(v);
    for (int k = -d; k <= d; k += 2) {
      // Taking x from diagonal k + 1 adds a draw of this frame; k - 1 with x + 1 drops one of the
      // last. The outermost diagonals have one neighbour to come from.
      int x = (k == -d || (k != d && v[size_t(off + k - 1)] < v[size_t(off + k + 1)]))
                  ? v[size_t(off + k + 1)]
                  : v[size_t(off + k - 1)] + 1;
      int y = x - k;
      while (x < n && y < m && same(x, y)) ++x, ++y;
      v[size_t(off + k)] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) return whole;
  std::vector<PixelRect> areas;
  int x = n, y = m;
  // Walks from the end to the start, one edit per round. In the A B C example it steps back over
  // C, finds prevX = 1 and reports the bounds of B. A draw that changed or moved in the order
  // counts as a removal and an addition, so its old and new places are both repainted.
  for (int d = found; d > 0; --d) {
    const std::vector<int>& vd = trace[size_t(d)];
    const int k = x - y;
    const int prevK =
        (k == -d || (k != d && vd[size_t(off + k - 1)] < vd[size_t(off + k + 1)])) ? k + 1 : k - 1;
    const int prevX = vd[size_t(off + prevK)], prevY = prevX - prevK;
    while (x > prevX && y > prevY) --x, --y;
    if (x == prevX)
      areas.push_back(b.commands[size_t(prevY)].bounds);  // drawn now, not before
    else
      areas.push_back(a.commands[size_t(prevX)].bounds);  // drawn before, not now
    x = prevX, y = prevY;
  }
  // Overlapping areas become one; beyond a few, the pair that grows least is merged.
  for (bool merged = true; merged;) {
    // The search starts again after each merge, as the larger box may now overlap one already
    // checked. Every merge removes an area, so the loop ends.
    merged = false;
    for (size_t i = 0; i < areas.size() && !merged; ++i)
      for (size_t j = i + 1; j < areas.size() && !merged; ++j)
        if (!Intersect(areas[i], areas[j]).Empty()) {
          areas[i] = Union(areas[i], areas[j]);
          areas.erase(areas.begin() + long(j));
          merged = true;
        }
    if (!merged && areas.size() > kMaxAreas) {
      size_t bi = 0, bj = 1;
      int64_t best = INT64_MAX;
      for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j) {
          // The pixels the joint box would add beyond the two areas themselves.
          int64_t grow = Area(Union(areas[i], areas[j])) - Area(areas[i]) - Area(areas[j]);
          if (grow < best) best = grow, bi = i, bj = j;
        }
      areas[bi] = Union(areas[bi], areas[bj]);
      areas.erase(areas.begin() + long(bj));
      merged = true;
    }
  }
  int64_t total = 0;
  for (PixelRect& r : areas) {
    r = Intersect(r, b.output);
    total += Area(r);
  }
  // On a 1000 x 1000 output, more than 600000 changed pixels lead to a full redraw.
  if (double(total) > kWholeFrameShare * double(Area(b.output))) return whole;
  // An empty result tells EndFrame that the picture has not changed, so areas without pixels must
  // not remain.
  std::erase_if(areas, [](const PixelRect& r) { return r.Empty(); });
  return areas;
}

// -------------------------------------------------------------------------------- submitting

// The black bars and the canvas colour under an area (the whole output: cleared outright).
void SdlRenderer::ClearArea(const PixelRect& area) {
  const Recording& rec = current_;
  const Color c = rec.clear;
  const PixelRect canvas = Intersect(rec.canvasArea, area);
  // True when the area reaches beyond the canvas, so some black must be painted.
  const bool barsShow = !(canvas == area);
  if (area == rec.output) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (barsShow)
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    else
      SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
    SDL_RenderClear(renderer_);
    // The clear has already laid down the canvas colour, and the blend mode has not been touched
    // on this path.
    if (!barsShow) return;
  } else {
    SDL_Rect r = ToSdl(area);
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (barsShow) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderFillRect(renderer_, &r);
    }
  }
  if (!canvas.Empty()) {
    SDL_Rect r = ToSdl(canvas);
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
    SDL_RenderFillRect(renderer_, &r);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Sends the recorded draws (those touching area, clipped to it; all when null) to SDL, runs of
// the same texture and clip as one submission when batching.
void SdlRenderer::Submit(const PixelRect* area) {
  const Recording& rec = current_;
  // Matches no real clip, so the first draw sets SDL's clip, whatever ClearArea left there.
  PixelRect setClip{-1, -1, -1, -1};
  size_t i = 0;
  const size_t count = rec.commands.size();
  while (i < count) {
    const Command& first = rec.commands[i];
    PixelRect clip = area ? Intersect(first.clip, *area) : first.clip;
    if ((area && Intersect(first.bounds, *area).Empty()) || clip.Empty()) {
      ++i;
      continue;
    }
    // A run takes in consecutive commands only. Reaching past a different one would change the
    // painting order, and with it the blending.
    size_t end = i + 1;
    if (batching_)
      while (end < count) {
        const Command& next = rec.commands[end];
        PixelRect nextClip = area ? Intersect(next.clip, *area) : next.clip;
        if (next.texture != first.texture || !(nextClip == clip) ||
            (area && Intersect(next.bounds, *area).Empty()))
          break;
        ++end;
      }
    if (!(clip == setClip)) {
      SDL_Rect r = ToSdl(clip);
      SDL_RenderSetClipRect(renderer_, &r);
      setClip = clip;
    }
    const size_t firstVertex = first.firstVertex;
    const Command& last = rec.commands[end - 1];
    // Covers the whole run in one range, without copying vertices.
    const size_t vertexCount = last.firstVertex + last.vertexCount - firstVertex;
    const int* indices = rec.indices.data() + first.firstIndex;
    size_t indexCount = first.indexCount;
    if (end - i > 1) {
      batchIndices_.clear();
      for (size_t k = i; k < end; ++k) {
        const Command& c = rec.commands[k];
        // Recorded indices count from their own command's first vertex. If the first command has 4
        // vertices, index 0 of the second becomes 4.
        const int shift = int(c.firstVertex - firstVertex);
        for (size_t j = 0; j < c.indexCount; ++j)
          batchIndices_.push_back(rec.indices[c.firstIndex + j] + shift);
      }
      indices = batchIndices_.data();
      indexCount = batchIndices_.size();
    }
    ++drawCalls_;
    SDL_RenderGeometry(renderer_, first.texture, rec.vertices.data() + firstVertex,
                       int(vertexCount), indices, int(indexCount));
    i = end;
  }
}

// ------------------------------------------------------------------------------ end of frame

bool SdlRenderer::EnsureTarget() {
  const PixelRect out = current_.output;
  if (target_ && targetW_ == out.w && targetH_ == out.h) return true;
  if (target_) SDL_DestroyTexture(target_);
  target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out.w,
                              out.h);
  if (!target_) {
    Log::Warning(std::string("renderer: no target texture, drawing every frame whole: ") +
                 SDL_GetError());
    // Later frames skip the attempt too, until SetRetained turns the mode on again.
    retained_ = false;
    return false;
  }
  // The copy to the output must replace what is there, not blend with it.
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  targetW_ = out.w, targetH_ = out.h;
  // A new target holds no picture yet, so changed areas alone would leave the rest undefined.
  redrawAll_ = true;
  return true;
}

void SdlRenderer::EndFrame() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // Textures drawn this frame have age 0, having been stamped by Upload while recording.
    if (frame_ - it->second.lastUsedFrame >= kTextureIdleFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  presented_ = false;
  const PixelRect output = current_.output;
  // EnsureTarget runs before redrawAll_ is read because it may set it. If it fails, this frame is
  // drawn straight to the output.
  if (!retained_ || !EnsureTarget()) {
    ClearArea(output);
    Submit(nullptr);
    pixelsRedrawn_ = uint64_t(Area(output));
  } else {
    const std::vector<PixelRect> areas =
        redrawAll_ ? std::vector<PixelRect>{output} : ChangedAreas();
    redrawAll_ = false;
    // Leaves presented_ false and the output untouched.
    if (areas.empty() && !presentAnyway_) return;  // the picture on screen is this frame's
    if (!areas.empty()) {
      // Changes go into a kept texture because SDL does not promise the back buffer's contents
      // after a present.
      SDL_SetRenderTarget(renderer_, target_);
      for (const PixelRect& area : areas) {
        ClearArea(area);
        Submit(area == output ? nullptr : &area);
        pixelsRedrawn_ += uint64_t(Area(area));
      }
      SDL_SetRenderTarget(renderer_, nullptr);
    }
    // Lifts any remaining clip, so the copy reaches the whole output.
    SDL_RenderSetClipRect(renderer_, nullptr);
    ++drawCalls_;
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    presentAnyway_ = false;
  }
  if (present_)
    SDL_RenderPresent(renderer_);
  else
    SDL_RenderFlush(renderer_);
  presented_ = true;
}

}  // namespace engine

#include "engine/platform/sdl_renderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/log.h"

namespace engine {
namespace {

Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The canvas area of the output in whole pixels.
SDL_Rect CanvasPixels(const CanvasMapping& m) {
  Vec2 tl = m.ToPixel({-m.canvas.x * 0.5f, m.canvas.y * 0.5f});
  Vec2 br = m.ToPixel({m.canvas.x * 0.5f, -m.canvas.y * 0.5f});
  int x0 = int(std::lround(tl.x)), y0 = int(std::lround(tl.y));
  int x1 = int(std::lround(br.x)), y1 = int(std::lround(br.y));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Vec2 canvasSize, bool presentOnEnd)
    : renderer_(renderer), canvas_(canvasSize), present_(presentOnEnd) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  frameMap_ = mapping();
}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, c] : textures_) SDL_DestroyTexture(c.texture);
}

CanvasMapping SdlRenderer::mapping() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) w = h = 1;
  CanvasMapping m;
  m.canvas = canvas_;
  m.pixels = {float(w), float(h)};
  return m;
}

void SdlRenderer::BeginFrame(Color clear) {
  ++frame_;
  drawCalls_ = 0;
  clip_ = ClipRect{};
  clipEmpty_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  frameMap_ = mapping();
  SDL_Rect area = CanvasPixels(frameMap_);
  SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
  SDL_RenderFillRect(renderer_, &area);
  ApplyClip();
}

void SdlRenderer::SetClip(const ClipRect& clip) {
  clip_ = clip;
  ApplyClip();
}

// Drawing never leaves the canvas area, so the bars stay black; a clip narrows it further.
void SdlRenderer::ApplyClip() {
  const CanvasMapping& m = frameMap_;
  SDL_Rect area = CanvasPixels(m);
  SDL_Rect r = area;
  if (clip_.enabled) {
    Vec2 tl = m.ToPixel({clip_.min.x, clip_.max.y});
    Vec2 br = m.ToPixel({clip_.max.x, clip_.min.y});
    int x0 = int(std::lround(tl.x)), y0 = int(std::lround(tl.y));
    int x1 = int(std::lround(br.x)), y1 = int(std::lround(br.y));
    SDL_Rect c{x0, y0, x1 - x0, y1 - y0};
    if (c.w <= 0 || c.h <= 0 || !SDL_IntersectRect(&area, &c, &r)) r = {0, 0, 0, 0};
  }
  // SDL reads an empty clip rectangle as "no clipping", so an empty clip is kept here.
  clipEmpty_ = r.w <= 0 || r.h <= 0;
  if (!clipEmpty_) SDL_RenderSetClipRect(renderer_, &r);
}

SDL_Texture* SdlRenderer::Upload(const Texture& tex) {
  auto it = textures_.find(tex.id());
  if (it != textures_.end()) {
    Cached& c = it->second;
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

void SdlRenderer::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                                const std::vector<int>& indices) {
  if (clipEmpty_ || vertices.empty()) return;
  SDL_Texture* t = nullptr;
  if (texture) {
    t = Upload(*texture);
    if (!t) return;  // an empty or failed texture draws nothing rather than a flat shape
  }
  for (int i : indices)
    if (i < 0 || size_t(i) >= vertices.size()) return;
  const CanvasMapping& m = frameMap_;
  converted_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    Vec2 p = m.ToPixel(v.pos);
    converted_[i] =
        SDL_Vertex{{p.x, p.y},
                   {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                   {v.uv.x, v.uv.y}};
  }
  // SDL draws a textured two-triangle quad that lines up with the pixel axes as a plain copy of
  // its texture rectangle, which loses a quarter turn or a mirror. Such a quad, once turned, is
  // drawn as four triangles around its centre instead.
  if (t && converted_.size() == 4 && indices.size() == 6) {
    const SDL_FPoint a = converted_[0].position, b = converted_[1].position;
    bool upright = b.x - a.x > 0 && std::abs(b.y - a.y) <= std::abs(b.x - a.x);
    if (!upright) {
      SDL_Vertex c = converted_[0];
      c.position = {0, 0};
      c.tex_coord = {0, 0};
      for (const SDL_Vertex& v : converted_) {
        c.position.x += v.position.x / 4;
        c.position.y += v.position.y / 4;
        c.tex_coord.x += v.tex_coord.x / 4;
        c.tex_coord.y += v.tex_coord.y / 4;
      }
      converted_.push_back(c);
      const int fan[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
      ++drawCalls_;
      SDL_RenderGeometry(renderer_, t, converted_.data(), 5, fan, 12);
      return;
    }
  }
  ++drawCalls_;
  SDL_RenderGeometry(renderer_, t, converted_.data(), int(converted_.size()),
                     indices.empty() ? nullptr : indices.data(), int(indices.size()));
}

void SdlRenderer::EndFrame() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsedFrame >= kTextureIdleFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  if (present_)
    SDL_RenderPresent(renderer_);
  else
    SDL_RenderFlush(renderer_);
}

}  // namespace engine

// The drawing backend on SDL_Renderer: canvas units to pixels, triangles through
// SDL_RenderGeometry, a cache of uploaded textures, clipping, letterboxing.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // Does not own the SDL renderer. presentOnEnd: show the frame (a window) rather than only
  // flush the drawing (an offscreen surface).
  SdlRenderer(SDL_Renderer* renderer, Vec2 canvasSize, bool presentOnEnd);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears the bars outside the canvas to black and the canvas to clear.
  void BeginFrame(Color clear) override;
  void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                     const std::vector<int>& indices) override;
  void SetClip(const ClipRect& clip) override;
  // Frees textures left unused for a few frames, then presents or flushes.
  void EndFrame() override;
  CanvasMapping mapping() const override;

  // Frames a texture may go undrawn before its upload is freed.
  static constexpr uint64_t kTextureIdleFrames = 3;
  size_t CachedTextureCount() const { return textures_.size(); }
  uint64_t TextureUploads() const { return uploads_; }
  // Geometry submissions to SDL since the frame began.
  uint64_t DrawCallsThisFrame() const { return drawCalls_; }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t lastUsedFrame = 0;
  };
  SDL_Texture* Upload(const Texture& tex);
  void ApplyClip();

  SDL_Renderer* renderer_;
  Vec2 canvas_;
  bool present_;
  uint64_t frame_ = 0;
  uint64_t uploads_ = 0;
  uint64_t drawCalls_ = 0;
  CanvasMapping frameMap_;  // the output size when the frame began
  ClipRect clip_;
  bool clipEmpty_ = false;  // nothing may be drawn until the clip changes
  std::unordered_map<uint64_t, Cached> textures_;
  std::vector<SDL_Vertex> converted_;  // reused across calls
};

}  // namespace engine

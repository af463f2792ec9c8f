// The drawing backend on SDL_Renderer: canvas units to pixels, triangles through
// SDL_RenderGeometry, a cache of uploaded textures, clipping, letterboxing.
//
// A frame's drawing is recorded and sent to SDL at EndFrame. Two options change how:
// - batching: consecutive draws with the same texture and clip go to SDL as one geometry
//   submission (not for SDL's software renderer, which draws a lone axis-aligned quad by a
//   path of its own, so merging would move edge pixels);
// - retained: the picture is kept in a target texture and only the pixels under the draws that
//   changed since the last frame are drawn again; a frame that changed nothing presents nothing.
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

  // Batching is on by default unless SDL draws in software. Retained needs render targets;
  // false when SDL has none.
  void SetBatching(bool on) { batching_ = on; }
  bool SetRetained(bool on);
  bool retained() const { return retained_; }
  // The next frame is drawn and presented whole (the window was exposed or resized; with
  // contentsLost, the kept picture is gone too).
  void Invalidate(bool contentsLost = false);

  // Clears the bars outside the canvas to black and the canvas to clear.
  void BeginFrame(Color clear) override;
  void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                     const std::vector<int>& indices) override;
  void SetClip(const ClipRect& clip) override;
  // Frees textures left unused for a few frames, then draws what is recorded and presents or
  // flushes.
  void EndFrame() override;
  CanvasMapping mapping() const override;

  // Frames a texture may go undrawn before its upload is freed.
  static constexpr uint64_t kTextureIdleFrames = 3;
  size_t CachedTextureCount() const { return textures_.size(); }
  uint64_t TextureUploads() const { return uploads_; }
  // Geometry submissions to SDL in the last frame.
  uint64_t DrawCallsThisFrame() const { return drawCalls_; }
  // Whether the last frame was presented (or flushed); a retained frame that changed nothing
  // is not.
  bool PresentedLastFrame() const { return presented_; }
  // Pixels of the output drawn again in the last frame, whole frames counting every pixel.
  uint64_t PixelsRedrawnLastFrame() const { return pixelsRedrawn_; }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t lastUsedFrame = 0;
  };
  struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
  };
  // One draw as SDL gets it: pixel-space vertices, its clip and the pixels it may touch.
  struct Command {
    SDL_Texture* texture = nullptr;
    uint64_t textureId = 0, textureVersion = 0;
    size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    PixelRect clip, bounds;
    uint64_t hash = 0;
  };
  struct Recording {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;  // per command, from its first vertex
    std::vector<Command> commands;
    Color clear;
    PixelRect output, canvasArea;
  };

  SDL_Texture* Upload(const Texture& tex);
  void ApplyClip();
  bool SameCommand(const Command& a, const Recording& ra, const Command& b,
                   const Recording& rb) const;
  std::vector<PixelRect> ChangedAreas() const;
  void ClearArea(const PixelRect& area);
  void Submit(const PixelRect* area);
  bool EnsureTarget();

  SDL_Renderer* renderer_;
  Vec2 canvas_;
  bool present_;
  bool batching_ = true;
  bool retained_ = false;
  bool software_ = false;
  bool redrawAll_ = true;
  bool presentAnyway_ = true;
  bool presented_ = false;
  uint64_t frame_ = 0;
  uint64_t uploads_ = 0;
  uint64_t drawCalls_ = 0;
  uint64_t pixelsRedrawn_ = 0;
  CanvasMapping frameMap_;  // the output size when the frame began
  ClipRect clip_;
  PixelRect pixelClip_;
  std::unordered_map<uint64_t, Cached> textures_;
  Recording current_, previous_;
  SDL_Texture* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  std::vector<int> batchIndices_;  // reused across submissions
};

}  // namespace engine

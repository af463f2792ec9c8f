// Image files through SDL_image, which is opened with the first file read or written: its
// decoders (PNG, JPEG, TIFF, WebP and the libraries under them) cost a game that writes no
// screenshot nothing at start-up.
#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

// Writes the surface as PNG. False, with the reason in error, when SDL_image is missing or the
// file cannot be written.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path, std::string* error);
// Reads any image SDL_image knows; null when it cannot (or SDL_image is missing).
SDL_Surface* LoadImageSurface(const std::string& path);

}  // namespace engine

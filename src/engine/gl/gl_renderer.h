// The OpenGL backend: draws a RenderFrame into the current GL context (3.3 core or GLES 3.0).
// Private to the render library; the SDL window owns the context and calls it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"

class GlRenderer {
 public:
  // Compiles the shaders for the current context; null (and an error line) if they fail.
  static std::unique_ptr<GlRenderer> Create(bool gles);
  virtual ~GlRenderer() = default;

  virtual void Draw(const RenderFrame& frame) = 0;
  // The quality of the next frames; multisampling never above `msaaCap` samples.
  virtual void SetQuality(const QualitySettings& settings, int msaaCap) = 0;
  // The back buffer's pixels, RGBA8, top row first, alpha forced opaque.
  virtual std::vector<uint8_t> ReadPixels(int width, int height) = 0;
};

// Writes RGBA8 pixels (top row first) as a PNG file; false and an error line on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

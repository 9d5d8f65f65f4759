#pragma once
// Shared helpers of the render tests: one offscreen GL context for the whole binary, and pixel
// probes on read-back frames.
#include <string>

#include <gtest/gtest.h>

#include "engine/render/gl/GlContext.h"

namespace rendertest {

/// The binary's offscreen context (540 × 960), created on first use. A test that needs it fails
/// (never skips) when it cannot be made.
engine::GlContext* Context();

/// Where test pictures go: <build dir>/render-out/NAME.
std::string OutputPath(const std::string& name);

struct Rgb { float r, g, b; };
/// Average colour of a square of `radius` pixels around (x, y) (top-left origin).
Rgb Average(const engine::RgbaImage& image, int x, int y, int radius);
float Luma(const Rgb& c);

}  // namespace rendertest

/*
 * Gives the render tests one shared offscreen context, a place for output files, and colour
 * measures that compare areas of a frame instead of single pixels.
 */
#include "RenderTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace rendertest {

// Creation is attempted once per process. A failure is remembered with its message, so each later
// caller fails at once with the same reason and gets null.
engine::GlContext* Context() {
    static std::unique_ptr<engine::GlContext> context;
    static std::string error;
    static bool tried = false;
    if (!tried) {
        tried = true;
        engine::GlContextOptions o;
        o.mode = engine::GlMode::Offscreen;
        o.width = 540;
        o.height = 960;
        context = engine::GlContext::Create(o, &error);
    }
    if (!context) ADD_FAILURE() << "no offscreen OpenGL ES 3.0 context: " << error;
    return context.get();
}

std::string OutputPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(WG_BINARY_DIR) / "render-out";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Averages a square of side 2 * radius + 1, clipped to the image: radius 2 covers up to 25 pixels.
// Channels come back as 0 to 1, and a square wholly outside gives black.
Rgb Average(const engine::RgbaImage& image, int x, int y, int radius) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int yy = std::max(0, y - radius); yy <= std::min(image.height - 1, y + radius); ++yy)
        for (int xx = std::max(0, x - radius); xx <= std::min(image.width - 1, x + radius); ++xx) {
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(yy) * image.width + xx) * 4];
            r += p[0];
            g += p[1];
            b += p[2];
            ++n;
        }
    if (n == 0) return {0, 0, 0};
    return {float(r / n / 255), float(g / n / 255), float(b / n / 255)};
}

float Luma(const Rgb& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace rendertest

// Offscreen frames of the demo scene and small scenes, read back and checked pixel by pixel.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include <stdlib.h>     // mkstemp
#include <sys/mman.h>   // the atlas image in a mapped file
#include <unistd.h>

#include <gtest/gtest.h>

#include "DemoScene.h"
#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/gl/Renderer.h"

namespace {

using namespace engine;
using rendertest::Average;
using rendertest::Luma;

struct Frame {
    RgbaImage image;
    RenderStats first, steady;
};

// Pixel (top-left origin) where a world point lands through the scene's first camera.
glm::ivec2 ToPixel(Scene& scene, const Vec3& world, const RgbaImage& image) {
    Camera* cam = scene.Find("Camera")->GetComponent<Camera>();
    const Vec3 vp = cam->WorldToViewport(world, float(image.width) / float(image.height));
    return {int(vp.x * image.width), int((1 - vp.y) * image.height)};
}

// Pixel of a canvas point on the frame.
glm::ivec2 CanvasPixel(const Renderer& r, Vec2 canvas) {
    const Vec2 p = r.canvas().ToPixel(canvas);
    return {int(p.x), int(p.y)};
}

int CountPixels(const RgbaImage& image, glm::ivec2 centre, glm::ivec2 half, bool (*pred)(const std::uint8_t*)) {
    int n = 0;
    for (int y = std::max(0, centre.y - half.y); y < std::min(image.height, centre.y + half.y); ++y)
        for (int x = std::max(0, centre.x - half.x); x < std::min(image.width, centre.x + half.x); ++x)
            if (pred(&image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4])) ++n;
    return n;
}

// Room for tall icons above a main page whose sprites are gradients (so that every mip level
// differs from one colour).
void AddRampsAndRoom(SpriteAtlas& atlas) {
    for (int i = 0; i < 3; ++i)
        atlas.Add("ramp" + std::to_string(i), 60 + 20 * i, 50, [i](std::uint8_t* px, int w, int h) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint8_t* p = px + (std::size_t(y) * w + x) * 4;
                    p[0] = std::uint8_t(x * 255 / (w - 1)), p[1] = std::uint8_t(y * 255 / (h - 1)), p[2] = std::uint8_t(80 * i);
                    p[3] = 255;
                }
        });
    atlas.Reserve(24, 96, 288);
}

// The ramps of AddRampsAndRoom at several sizes, and once `icon` is set the sprite "icon" too.
struct Ramps : IUiProvider {
    bool icon = false;
    void BuildUi(UiDrawList& out) override {
        // Magnified, near full size, and small enough to sample the smallest level that the
        // atlas's height lets the page match (16 rows: level 4).
        const float sizes[] = {180, 70, 24, 12, 9};
        for (int i = 0; i < 5; ++i) {
            UiQuad& q = out.AddQuad();
            q.sprite = "ramp" + std::to_string(i % 3);
            q.rect = {{-250.0f + 110.0f * i, 300}, {sizes[i], sizes[i] * 0.8f}};
            q.rotationDegrees = 17.0f * i;
        }
        if (icon) {
            UiQuad& q = out.AddQuad();
            q.sprite = "icon";
            q.rect = {{0, -250}, {96, 288}};
        }
    }
};

TEST(Renderer, DemoSceneLooksRight) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    renderer.SetAtlas(demo::Atlas());
    demo::DemoUi ui;
    renderer.AddUiProvider(&ui);
    const demo::Layout layout = demo::Build(scene);
    scene.RunFrame(1.0 / 60);
    const RenderStats first = renderer.stats();
    for (int i = 0; i < 8; ++i) scene.RunFrame(1.0 / 60);
    const RenderStats steady = renderer.stats();
    const RgbaImage image = renderer.ReadFrame();
    ASSERT_TRUE(renderer.SaveScreenshot(rendertest::OutputPath("demo.png")));
    renderer.RemoveUiProvider(&ui);

    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    // Not blank: a real picture has many colours.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4 * 7)
        colours.insert(image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2]);
    EXPECT_GT(colours.size(), 2000u);

    // The wheel's centre is wood: warm, red over green over blue, neither dark nor washed out.
    const glm::ivec2 c = ToPixel(scene, layout.wheelCentre, image);
    const auto wood = Average(image, c.x + 25, c.y + 25, 6);
    EXPECT_GT(wood.r, wood.g + 0.08f) << "wheel centre " << wood.r << "," << wood.g << "," << wood.b;
    EXPECT_GT(wood.g, wood.b + 0.05f);
    EXPECT_GT(wood.r, 0.45f);
    EXPECT_LT(wood.r, 0.98f);

    // The boss label is drawn in boss red.
    const int red = CountPixels(image, CanvasPixel(renderer, {0, 470}), {90, 25}, [](const std::uint8_t* p) {
        return p[0] > 170 && p[1] < 90 && p[2] < 90;
    });
    EXPECT_GT(red, 200);
    // The Chinese toast shows white glyphs on its dark pill (the fallback font is in use).
    const int ink = CountPixels(image, CanvasPixel(renderer, {0, -148}), {110, 14}, [](const std::uint8_t* p) {
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    });
    EXPECT_GT(ink, 150);
    const int dark = CountPixels(image, CanvasPixel(renderer, {-180, -148}), {10, 10}, [](const std::uint8_t* p) {
        return p[0] < 60 && p[1] < 60 && p[2] < 70;
    });
    EXPECT_GT(dark, 100);
    // The play button is accent orange.
    const glm::ivec2 playAt = CanvasPixel(renderer, {-245, -450});
    const auto play = Average(image, playAt.x, playAt.y, 3);
    EXPECT_GT(play.r, 0.85f);
    EXPECT_NEAR(play.g, 0.54f, 0.12f);
    EXPECT_LT(play.b, 0.2f);

    // The first frame uploads; once warm, nothing is uploaded or rasterised again.
    EXPECT_GT(first.meshUploads, 0);
    EXPECT_GT(first.textureUploads, 0);
    EXPECT_GT(first.glyphsRasterized, 0);
    EXPECT_EQ(steady.meshUploads, 0);
    EXPECT_EQ(steady.textureUploads, 0);
    EXPECT_EQ(steady.glyphsRasterized, 0);
    EXPECT_GT(steady.drawCalls, 10);
}

TEST(Renderer, LightLightsOnlyLayersInItsMask) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    GameObject& cam = scene.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().clear = CameraClear::SolidColor;
    auto mat = MakeMaterial(Color(0.8f, 0.8f, 0.8f));
    auto box = MeshBuilder::Box({2, 2, 2});
    for (int i = 0; i < 2; ++i) {
        GameObject& go = scene.CreateObject(i ? "Excluded" : "Included");
        go.SetLayer(i ? 4 : 3);
        go.transform().SetPosition({i ? 2.0f : -2.0f, 0, 0});
        go.AddComponent<MeshRenderer>(box, mat);
    }
    GameObject& l = scene.CreateObject("Light");
    l.transform().SetPosition({0, 0, -3});
    Light& light = l.AddComponent<Light>(LightType::Point);
    light.range = 20;
    light.intensity = 1.5f;
    light.cullingMask = 1u << 3;
    scene.RunFrame(1.0 / 60);
    const RgbaImage image = renderer.ReadFrame();
    ASSERT_TRUE(renderer.SaveScreenshot(rendertest::OutputPath("light-mask.png")));
    const auto inc = ToPixel(scene, {-2, 0, -1}, image), exc = ToPixel(scene, {2, 0, -1}, image);
    const float lit = Luma(Average(image, inc.x, inc.y, 4)), unlit = Luma(Average(image, exc.x, exc.y, 4));
    EXPECT_GT(lit, unlit + 0.2f) << "included " << lit << " excluded " << unlit;
    // Swapping the mask swaps which box is lit.
    light.cullingMask = 1u << 4;
    scene.RunFrame(1.0 / 60);
    const RgbaImage swapped = renderer.ReadFrame();
    EXPECT_LT(Luma(Average(swapped, inc.x, inc.y, 4)) + 0.2f, Luma(Average(swapped, exc.x, exc.y, 4)));
}

// A mesh wholly beyond the far plane is neither uploaded nor drawn, and the frame is the one
// drawn without it; one reaching across the plane is still drawn.
TEST(Renderer, MeshesPastTheFarPlaneAreLeftOut) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    const auto draw = [&](bool withFar, RenderStats& stats) {
        Scene scene;
        auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
        GameObject& cam = scene.CreateObject("Camera");
        cam.transform().SetPosition({0, 0, -10});
        Camera& camera = cam.AddComponent<Camera>();
        camera.clear = CameraClear::SolidColor;
        camera.farClip = 15;   // world z up to 5
        const auto mat = MakeMaterial(Color(0.9f, 0.8f, 0.2f), false);
        const auto box = MeshBuilder::Box({2, 2, 2});
        const auto place = [&](const char* name, const MeshPtr& mesh, const Vec3& at) {
            GameObject& go = scene.CreateObject(name);
            go.transform().SetPosition(at);
            go.AddComponent<MeshRenderer>(mesh, mat);
        };
        place("Near", box, {-2, 0, 0});
        place("AcrossTheFarPlane", box, {2, 0, 4.5f});
        if (withFar) place("Beyond", MeshBuilder::Sphere(1), {0, 0, 8});
        scene.RunFrame(1.0 / 60);
        stats = renderer.stats();
        RgbaImage image = renderer.ReadFrame();
        const auto across = ToPixel(scene, {2, 0, 3.5f}, image);
        EXPECT_GT(Luma(Average(image, across.x, across.y, 2)), Luma(Average(image, 2, 2, 2)) + 0.1f)
            << "the box reaching across the far plane is drawn";
        return image;
    };
    RenderStats with, without;
    const RgbaImage a = draw(true, with), b = draw(false, without);
    EXPECT_EQ(with.meshUploads, 1);
    EXPECT_EQ(with.drawCalls, without.drawCalls);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    EXPECT_TRUE(a.pixels == b.pixels);
}

TEST(Renderer, ScreenshotIsUprightPngOfTheFrame) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    EXPECT_FALSE(renderer.SaveScreenshot(rendertest::OutputPath("never.png")));   // nothing drawn yet
    scene.CreateObject("Camera").AddComponent<Camera>();   // gradient background
    scene.RunFrame(1.0 / 60);
    const std::string path = rendertest::OutputPath("gradient.png");
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer.SaveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TexturePtr png = DecodePicture(bytes.data(), bytes.size());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 540);
    EXPECT_EQ(png->height(), 960);
    // Indigo at the top, plum at the bottom: the rows are not upside down.
    const Color top = png->GetPixel(270, 2), bottom = png->GetPixel(270, 957);
    EXPECT_NEAR(top.r, 0x1d / 255.0f, 0.03f);
    EXPECT_NEAR(top.b, 0x3f / 255.0f, 0.03f);
    EXPECT_NEAR(bottom.r, 0x3b / 255.0f, 0.03f);
    EXPECT_NEAR(bottom.b, 0x4e / 255.0f, 0.03f);
    EXPECT_FALSE(renderer.SaveScreenshot("/nonexistent-dir/x.png"));
}

// A UI provider that draws one picture and one filled bar.
struct PictureUi : IUiProvider {
    std::uint32_t picture = 0;
    void BuildUi(UiDrawList& out) override {
        UiQuad q;
        q.texture = picture;
        q.rect = {{-200, 0}, {200, 200}};
        out.quads.push_back(q);
        UiQuad bar;
        bar.sprite = "white";
        bar.rect = {{200, 0}, {200, 60}};
        bar.color = Color(0, 1, 0, 1);
        bar.fill = UiFill::Horizontal;
        bar.fillAmount = 0.5f;
        out.quads.push_back(bar);
    }
};

TEST(Renderer, PicturesAndFills) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    renderer.SetAtlas(demo::Atlas());
    scene.CreateObject("Camera").AddComponent<Camera>();
    // A 4 × 4 cyan PNG, made with our own encoder.
    std::vector<std::uint8_t> cyan(4 * 4 * 4);
    for (std::size_t i = 0; i < cyan.size(); i += 4) { cyan[i] = 0; cyan[i + 1] = 255; cyan[i + 2] = 255; cyan[i + 3] = 255; }
    const std::string path = rendertest::OutputPath("cyan.png");
    ASSERT_TRUE(WritePng(path, 4, 4, cyan.data()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PictureUi ui;
    ui.picture = renderer.LoadPicture(bytes.data(), bytes.size());
    ASSERT_GT(ui.picture, 0u);
    EXPECT_EQ(renderer.PictureSize(ui.picture), glm::ivec2(4, 4));
    {
        LogCapture log;
        const char junk[] = "definitely not a picture";
        EXPECT_EQ(renderer.LoadPicture(junk, sizeof junk), 0u);
        EXPECT_TRUE(log.Contains("not a picture"));
    }
    renderer.AddUiProvider(&ui);
    scene.RunFrame(1.0 / 60);
    const RgbaImage image = renderer.ReadFrame();
    const auto pic = renderer.canvas().ToPixel({-200, 0});
    const auto p = Average(image, int(pic.x), int(pic.y), 5);
    EXPECT_LT(p.r, 0.1f);
    EXPECT_GT(p.g, 0.9f);
    EXPECT_GT(p.b, 0.9f);
    // Half a bar: green on its left half, background on its right half.
    const auto left = renderer.canvas().ToPixel({150, 0}), right = renderer.canvas().ToPixel({250, 0});
    EXPECT_GT(Average(image, int(left.x), int(left.y), 3).g, 0.9f);
    EXPECT_LT(Average(image, int(right.x), int(right.y), 3).g, 0.3f);
    renderer.RemoveUiProvider(&ui);
    // A camera can clear to a picture instead of the gradient.
    Camera* cam = scene.Find("Camera")->GetComponent<Camera>();
    cam->clear = CameraClear::Picture;
    cam->backgroundPicture = std::make_shared<Texture>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) cam->backgroundPicture->SetPixel(x, y, Color(1, 0.5f, 0, 1));
    scene.RunFrame(1.0 / 60);
    const auto bg = Average(renderer.ReadFrame(), 20, 20, 3);
    EXPECT_GT(bg.r, 0.95f);
    EXPECT_NEAR(bg.g, 0.5f, 0.05f);
    EXPECT_LT(bg.b, 0.05f);
    renderer.ReleasePicture(ui.picture);
    EXPECT_EQ(renderer.PictureSize(ui.picture), glm::ivec2(0, 0));
    EXPECT_EQ(renderer.pictureCount(), 0u);
}

// The background is one pass: the gradient with the glow added in 8-bit steps, as a blended
// glow pass over a stored gradient would add it.
TEST(Renderer, BackgroundGlowFallsOffSmoothlyFromItsCentre) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    Camera& cam = scene.CreateObject("Camera").AddComponent<Camera>();
    cam.gradientTop = cam.gradientBottom = Color::Hex(0x202020);
    cam.glowColor = Color(1, 0.5f, 0, 1);
    cam.glowCenter = {0.5f, 0.5f};
    cam.glowRadius = 0.25f;   // 240 pixels of 960
    scene.RunFrame(1.0 / 60);
    const RgbaImage image = renderer.ReadFrame();
    const auto at = [&](int dx) { return &image.pixels[(std::size_t(480) * image.width + 270 + dx) * 4]; };
    // (offset in pixels, red, green): f = 1 - smoothstep(0, 1, d / r), the glow adds f².
    struct Case { int offset; int red, green; };
    for (const Case& c : {Case{0, 255, 0x20 + 128}, Case{120, 0x20 + 64, 0x20 + 32}, Case{240, 0x20, 0x20}, Case{260, 0x20, 0x20}}) {
        const std::uint8_t* px = at(c.offset);
        EXPECT_NEAR(px[0], c.red, 1) << "offset " << c.offset;
        EXPECT_NEAR(px[1], c.green, 1) << "offset " << c.offset;
        EXPECT_EQ(px[2], 0x20) << "offset " << c.offset;
    }
    // Without glow, the gradient alone: flat where both ends are one colour.
    cam.glowColor.a = 0;
    scene.RunFrame(1.0 / 60);
    const RgbaImage flat = renderer.ReadFrame();
    for (std::size_t i = 0; i < flat.pixels.size(); i += 4 * 997) ASSERT_EQ(flat.pixels[i], 0x20) << i;
}

// A white sprite drawn large is drawn by vertex colour alone; other sprites keep their texels,
// and items drawn with different programs still overlap in depth order.
struct ModesUi : IUiProvider {
    void BuildUi(UiDrawList& out) override {
        const auto add = [&](const char* sprite, Vec2 centre, Vec2 size, Color colour, int depth) {
            UiQuad& q = out.AddQuad();
            q.sprite = sprite;
            q.rect = {centre, size};
            q.color = colour;
            q.depth = depth;
        };
        add("white", {-150, 200}, {200, 200}, Color(1, 0, 0, 1), 0);          // red square
        add("circle", {-100, 200}, {200, 200}, Color(0, 0, 1, 1), 1);         // blue disc over it
        add("", {-50, 200}, {100, 100}, Color(0, 1, 0, 0.5f), 2);              // half-green square over both
        add("white", {200, -200}, {4, 4}, Color(1, 1, 1, 1), 0);              // smaller than its texels
        UiText& t = out.AddText();
        t.text = "I";
        t.fontSize = 80;
        t.rect = {{200, 200}, {200, 100}};
        t.color = Color(1, 1, 0, 1);
        t.depth = 3;
    }
};

TEST(Renderer, UiModesKeepTheirTexelsAndTheirOrder) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    renderer.SetAtlas(demo::Atlas());
    Camera& cam = scene.CreateObject("Camera").AddComponent<Camera>();
    cam.clear = CameraClear::SolidColor;
    cam.backgroundColor = Color(0, 0, 0, 1);
    ModesUi ui;
    renderer.AddUiProvider(&ui);
    scene.RunFrame(1.0 / 60);
    renderer.RemoveUiProvider(&ui);
    const RgbaImage image = renderer.ReadFrame();
    const auto px = [&](Vec2 canvas) {
        const glm::ivec2 p = CanvasPixel(renderer, canvas);
        const std::uint8_t* v = &image.pixels[(std::size_t(p.y) * image.width + p.x) * 4];
        return std::array<int, 3>{v[0], v[1], v[2]};
    };
    using Rgb3 = std::array<int, 3>;
    EXPECT_EQ(px({-230, 280}), (Rgb3{255, 0, 0})) << "the white sprite's colour, exactly";
    EXPECT_EQ(px({-130, 200}), (Rgb3{0, 0, 255})) << "the disc drawn over the square";
    EXPECT_EQ(px({-10, 290}), (Rgb3{0, 0, 0})) << "the disc's corner stays clear";
    const Rgb3 mixed = px({-60, 200});
    EXPECT_NEAR(mixed[0], 0, 1);
    EXPECT_NEAR(mixed[1], 128, 1);
    EXPECT_NEAR(mixed[2], 128, 1) << "half green over the disc";
    EXPECT_GT(px({200, -200})[0], 200) << "a white sprite drawn small";
    int yellow = 0;
    for (int y = -40; y <= 40; y += 2)
        for (int x = -20; x <= 20; x += 2) {
            const Rgb3 c = px({200.0f + x, 200.0f + y});
            yellow += c[0] > 200 && c[1] > 200 && c[2] < 60;
        }
    EXPECT_GT(yellow, 10) << "the glyph drawn after the solid and atlas batches";
}

/// One atlas sprite at the canvas centre, 200 × 200.
struct SpriteUi : IUiProvider {
    std::string sprite;
    void BuildUi(UiDrawList& out) override {
        UiQuad& q = out.AddQuad();
        q.sprite = sprite;
        q.rect = {{0, 0}, {200, 200}};
    }
};

void Solid(SpriteAtlas& atlas, const std::string& name, int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) { px[i] = r; px[i + 1] = g; px[i + 2] = b; px[i + 3] = 255; }
    atlas.Append(name, size, size, px.data());
}

TEST(Renderer, UnchangedFramesAreSkippedUntilSomethingChangesOrARedrawIsAsked) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    renderer.SetAtlas(demo::Atlas());
    demo::DemoUi ui;
    renderer.AddUiProvider(&ui);
    demo::Build(scene);
    renderer.SetSkipUnchangedFrames(true);
    scene.RunFrame(1.0 / 60);
    EXPECT_TRUE(renderer.lastFrameDrawn()) << "the first frame is always drawn";
    // The demo scene moves by itself (its sparks fly); frames of no time freeze it.
    scene.RunFrame(0);
    const std::uint64_t drawn = renderer.framesDrawn();
    scene.RunFrame(0);
    EXPECT_FALSE(renderer.lastFrameDrawn());
    EXPECT_FALSE(renderer.lastFrameChanged());
    EXPECT_EQ(renderer.framesDrawn(), drawn);
    EXPECT_EQ(renderer.frameCount(), 3u) << "a skipped frame is still a frame";
    renderer.RequestRedraw();
    scene.RunFrame(0);
    EXPECT_TRUE(renderer.lastFrameDrawn());
    // A change the renderer sees: an object moves.
    scene.RunFrame(0);
    EXPECT_FALSE(renderer.lastFrameDrawn());
    scene.Find("Camera")->transform().SetPosition(scene.Find("Camera")->transform().position() + Vec3(0.5f, 0, 0));
    scene.RunFrame(0);
    EXPECT_TRUE(renderer.lastFrameDrawn());
    EXPECT_TRUE(renderer.lastFrameChanged());
    // The full-rate request is a per-frame flag for the pacer.
    renderer.RequestFullFrameRate();
    scene.RunFrame(0);
    EXPECT_TRUE(renderer.lastFrameWantedFullRate());
    scene.RunFrame(0);
    EXPECT_FALSE(renderer.lastFrameWantedFullRate());
    renderer.RemoveUiProvider(&ui);
}

TEST(Renderer, AppendedSpritesAreDrawnAfterUploadingOnlyTheirRectangles) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    SpriteAtlas atlas;
    atlas.Add("base", 8, 8, [](std::uint8_t* px, int w, int h) {
        for (int i = 0; i < w * h; ++i) { px[i * 4] = 255; px[i * 4 + 3] = 255; }
    });
    atlas.Reserve(2, 64, 64);
    atlas.Build();
    renderer.SetAtlas(atlas);
    SpriteUi ui;
    ui.sprite = "base";
    renderer.AddUiProvider(&ui);
    scene.RunFrame(1.0 / 60);
    const glm::ivec2 centre = CanvasPixel(renderer, {0, 0});
    EXPECT_GT(Average(renderer.ReadFrame(), centre.x, centre.y, 4).r, 0.95f);
    // Into the reserved room: one rectangle, at every mip level, and the image is not re-made.
    const std::uint64_t image = atlas.imageVersion();
    Solid(atlas, "green", 64, 0, 255, 0);
    EXPECT_EQ(atlas.imageVersion(), image);
    ui.sprite = "green";
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(renderer.stats().textureUploads, 1);
    auto c = Average(renderer.ReadFrame(), centre.x, centre.y, 4);
    EXPECT_GT(c.g, 0.95f);
    EXPECT_LT(c.r, 0.05f);
    // Past the reserved room the atlas grows and goes up whole; every sprite still draws right.
    Solid(atlas, "blue", 64, 0, 0, 255);
    for (int i = 0; i < 6; ++i) Solid(atlas, "filler" + std::to_string(i), 64, 9, 9, 9);
    EXPECT_NE(atlas.imageVersion(), image);
    for (const auto& [name, channel] : std::vector<std::pair<std::string, int>>{{"blue", 2}, {"base", 0}, {"green", 1}}) {
        ui.sprite = name;
        scene.RunFrame(1.0 / 60);
        c = Average(renderer.ReadFrame(), centre.x, centre.y, 4);
        EXPECT_GT(channel == 0 ? c.r : channel == 1 ? c.g : c.b, 0.95f) << name;
    }
    // Sealed: after the next frame only the GPU holds the image, and it draws as before.
    atlas.Seal();
    ui.sprite = "green";
    scene.RunFrame(1.0 / 60);
    EXPECT_TRUE(atlas.pixels().empty());
    ASSERT_NE(atlas.Find("green"), nullptr);
    EXPECT_GT(Average(renderer.ReadFrame(), centre.x, centre.y, 4).g, 0.95f);
    renderer.RemoveUiProvider(&ui);
}

TEST(Renderer, AnAtlasReadBackWholeGoesUpAsFramesDrawItAndInPiecesBetween) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    // A gradient sprite (so that its smaller mip levels differ from one colour) among fillers
    // worth more than one frame's piece.
    SpriteAtlas built;
    built.Add("ramp", 96, 96, [](std::uint8_t* px, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = px + (std::size_t(y) * w + x) * 4;
                p[0] = std::uint8_t(x * 255 / (w - 1)), p[1] = std::uint8_t(y * 255 / (h - 1)), p[2] = 90, p[3] = 255;
            }
    });
    for (int i = 0; i < 12; ++i)
        built.Add("filler" + std::to_string(i), 256, 256, [](std::uint8_t* px, int w, int h) { std::fill_n(px, std::size_t(w) * h * 4, 200); });
    built.Build();
    auto saved = std::make_shared<const std::vector<std::uint8_t>>(built.Save());
    SpriteAtlas loaded;
    ASSERT_TRUE(loaded.LoadSealed(saved, *saved));

    struct TwoSizes : IUiProvider {
        void BuildUi(UiDrawList& out) override {
            for (const float size : {200.0f, 40.0f}) {   // magnified, and minified (smaller levels)
                UiQuad& q = out.AddQuad();
                q.sprite = "ramp";
                q.rect = {{size == 200 ? -150.0f : 150.0f, 0}, {size, size}};
            }
        }
    } ui;
    const auto draw = [&](SpriteAtlas& atlas, int frames) {
        Scene scene;
        auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
        renderer.SetAtlas(atlas);
        renderer.AddUiProvider(&ui);
        std::vector<RgbaImage> images;
        for (int i = 0; i < frames; ++i) {
            scene.RunFrame(1.0 / 60);
            images.push_back(renderer.ReadFrame());
            if (&atlas == &loaded && i == 0) {
                EXPECT_FALSE(atlas.pixels().empty()) << "the rest still to send";
            }
        }
        renderer.RemoveUiProvider(&ui);
        return images;
    };
    const RgbaImage expected = draw(built, 1).front();
    const std::vector<RgbaImage> frames = draw(loaded, 4);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i].pixels == expected.pixels) << "frame " << i;
    EXPECT_TRUE(loaded.pixels().empty()) << "all sent within a few frames, then only the GPU holds it";
    EXPECT_EQ(saved.use_count(), 1);
}

TEST(Renderer, TheAtlasTexturesHoldItsPagesUntilAFrameDrawsFromTheReservedRoom) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    SpriteAtlas atlas;
    AddRampsAndRoom(atlas);
    atlas.Build();
    ASSERT_GT(atlas.mainRow(), 0);
    Ramps ui;
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    renderer.SetAtlas(atlas);
    renderer.AddUiProvider(&ui);
    scene.RunFrame(1.0 / 60);
    const RgbaImage mainOnly = renderer.ReadFrame();
    // An icon appended into the room while no texture holds it; the next frame draws it, so
    // the texture becomes the whole image, and the main page's sprites draw as they did.
    atlas.Append("icon", 96, 288, std::vector<std::uint8_t>(96 * 288 * 4, 255).data());
    scene.RunFrame(1.0 / 60);
    ui.icon = true;
    scene.RunFrame(1.0 / 60);
    const RgbaImage whole = renderer.ReadFrame();
    const glm::ivec2 icon = CanvasPixel(renderer, {0, -250});
    EXPECT_GT(Average(whole, icon.x, icon.y, 4).r, 0.95f) << "the icon, from the whole image";
    const glm::ivec2 top = CanvasPixel(renderer, {0, 150});   // the ramps lie above this canvas row
    // The same texels at every level drawn; the page's uvs are rounded on their own, which
    // may move a filter weight by its last bit.
    int differing = 0, compared = 0, most = 0;
    for (int y = 0; y < top.y; ++y) {
        for (int x = 0; x < whole.width * 4; ++x, ++compared) {
            const int d = std::abs(mainOnly.pixels[std::size_t(y) * whole.width * 4 + x] - whole.pixels[std::size_t(y) * whole.width * 4 + x]);
            differing += d > 0;
            most = std::max(most, d);
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_LE(most, 1) << "the main page's texture samples as the whole image does, at every level drawn";
    EXPECT_LT(differing, compared / 1000);
    renderer.RemoveUiProvider(&ui);
}

TEST(Renderer, AnAtlasMadeInItsFileLetsTheRowsInItsTexturesLeaveMemory) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    // The image in a real file mapped shared, as the art cache stages it: a page let go is read
    // back from the file when touched.
    char path[] = "/tmp/wg-atlas-file-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::unlink(path);
    std::uint8_t* map = nullptr;
    std::size_t mapped = 0;
    const auto inFile = [&](std::size_t bytes) -> std::optional<SpriteAtlas::ImageFile> {
        if (::ftruncate(fd, off_t(bytes)) != 0) return std::nullopt;
        void* base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (base == MAP_FAILED) return std::nullopt;
        map = static_cast<std::uint8_t*>(base);
        mapped = bytes;
        std::shared_ptr<void> owner(base, [bytes](void* p) { ::munmap(p, bytes); });
        return SpriteAtlas::ImageFile{
            owner, {map, bytes},
            [&](std::size_t at, const std::uint8_t* data, std::size_t size) { return ::pwrite(fd, data, size, off_t(at)) == ssize_t(size); },
            [&](std::size_t at, std::size_t size) { ::madvise(map + at, size, MADV_DONTNEED); }};
    };
    // Resident bytes of the mapping, from the process's own page tables.
    const auto resident = [&] {
        std::ifstream smaps("/proc/self/smaps");
        char start[32];
        std::snprintf(start, sizeof start, "%lx-", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(map)));
        bool in = false;
        for (std::string line; std::getline(smaps, line);) {
            if (line.rfind(start, 0) == 0) in = true;
            else if (in && line.rfind("Rss:", 0) == 0) return std::stoul(line.substr(4)) * 1024;
        }
        return std::size_t(-1);
    };
    const auto draw = [&](SpriteAtlas& atlas, std::vector<std::size_t>* rss) {
        AddRampsAndRoom(atlas);
        atlas.Build(rss ? SpriteAtlas::ImageFileMaker(inFile) : SpriteAtlas::ImageFileMaker());
        Scene scene;
        auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
        renderer.SetAtlas(atlas);
        Ramps ui;
        renderer.AddUiProvider(&ui);
        std::vector<RgbaImage> frames;
        const auto frame = [&] {
            scene.RunFrame(1.0 / 60);
            frames.push_back(renderer.ReadFrame());
            if (rss) rss->push_back(resident());
        };
        frame();
        frame();
        // An icon in the room, then a frame that draws it: a texture of the whole image.
        atlas.Append("icon", 96, 288, std::vector<std::uint8_t>(96 * 288 * 4, 255).data());
        atlas.FlushFile();
        ui.icon = true;
        frame();
        frame();
        renderer.RemoveUiProvider(&ui);
        return frames;
    };
    SpriteAtlas heap, filed;
    const std::vector<RgbaImage> want = draw(heap, nullptr);
    std::vector<std::size_t> rss;
    const std::vector<RgbaImage> got = draw(filed, &rss);
    ASSERT_GT(mapped, 0u);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(got[i].pixels == want[i].pixels) << "frame " << i;
    // The frame after an upload lets what it read go; the main page was written through memory.
    EXPECT_EQ(rss[1], 0u) << "the main page's rows, once in its texture";
    EXPECT_EQ(rss[3], 0u) << "every row, once in the whole image's texture";
    ::close(fd);
}

TEST(Renderer, MultisamplingByDefaultIsOffOnSoftwareRasterisers) {
    struct Case { const char* renderer; int samples; };
    const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", 0}, {"softpipe", 0}, {"Google SwiftShader", 0},
                          {"Mali-G78", 4}, {"Adreno (TM) 650", 4}, {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 4}};
    for (const Case& c : cases) EXPECT_EQ(Renderer::AutoMsaaSamples(c.renderer), c.samples) << c.renderer;
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    // Asked for, multisampling draws and resolves into the framebuffer; here, by default, not.
    for (const int asked : {kMsaaAuto, 4}) {
        Scene scene;
        RendererOptions options;
        options.msaaSamples = asked;
        auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx, options));
        renderer.SetAtlas(demo::Atlas());
        demo::Build(scene);
        scene.RunFrame(1.0 / 60);
        EXPECT_EQ(renderer.msaaSamples(), asked == kMsaaAuto ? Renderer::AutoMsaaSamples(ctx->rendererName()) : 4);
        const RgbaImage frame = renderer.ReadFrame();
        EXPECT_GT(Luma(Average(frame, frame.width / 2, frame.height / 2, 20)), 0.02f) << "something was drawn";
    }
}

}  // namespace

TEST(Renderer, APictureWhosePixelsChangeIsUploadedAgain) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    Scene scene;
    auto& renderer = scene.AddSystem(std::make_unique<Renderer>(*ctx));
    renderer.SetAtlas(demo::Atlas());
    scene.CreateObject("Camera").AddComponent<Camera>();
    auto frame = std::make_shared<Texture>(4, 4);   // a video frame, say
    auto paint = [&](const Color& c) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) frame->SetPixel(x, y, c);
        frame->MarkChanged();
    };
    paint(Color(1, 0, 0, 1));
    PictureUi ui;
    ui.picture = renderer.AddPicture(frame);
    renderer.AddUiProvider(&ui);
    const auto at = renderer.canvas().ToPixel({-200, 0});
    scene.RunFrame(1.0 / 60);
    EXPECT_GT(Average(renderer.ReadFrame(), int(at.x), int(at.y), 5).r, 0.9f);
    paint(Color(0, 0, 1, 1));
    scene.RunFrame(1.0 / 60);
    const auto p = Average(renderer.ReadFrame(), int(at.x), int(at.y), 5);
    EXPECT_LT(p.r, 0.1f);
    EXPECT_GT(p.b, 0.9f);
    renderer.RemoveUiProvider(&ui);
    renderer.ReleasePicture(ui.picture);
}

// A renderer whose GL objects another thread makes (as the app's shader warm-up does) waits for
// that thread once, at its first frame, and then draws what one made on this thread draws; had
// the other thread never taken the context, it prepares itself. Its first frame's glyphs are
// drawn by the glyph workers meanwhile, not by the thread that draws it.
TEST(Renderer, APreparedElsewhereRendererWaitsAtItsFirstFrameAndDrawsTheSame) {
    GlContext* ctx = rendertest::Context();
    ASSERT_NE(ctx, nullptr);
    int firstFrameRasterized = -1;
    const auto draw = [&](std::unique_ptr<Renderer> made) {
        Scene scene;
        auto& renderer = scene.AddSystem(std::move(made));
        renderer.SetAtlas(demo::Atlas());
        demo::DemoUi ui;
        renderer.AddUiProvider(&ui);
        demo::Build(scene);
        for (int i = 0; i < 3; ++i) {
            scene.RunFrame(1.0 / 60);
            if (i == 0) firstFrameRasterized = renderer.stats().glyphsRasterized;
        }
        RgbaImage image = renderer.ReadFrame();
        renderer.RemoveUiProvider(&ui);
        return image;
    };
    const RgbaImage expected = draw(std::make_unique<Renderer>(*ctx));
    ASSERT_FALSE(expected.pixels.empty());
    EXPECT_GT(firstFrameRasterized, 0);

    for (const bool otherThreadPrepares : {true, false}) {
        SCOPED_TRACE(otherThreadPrepares ? "prepared on another thread" : "never prepared elsewhere");
        auto renderer = std::make_unique<Renderer>(*ctx, RendererOptions{}, Renderer::DeferGl{});
        std::thread preparer;
        int waits = 0;
        renderer->SetAwaitPrepared([&] {
            ++waits;
            if (preparer.joinable()) preparer.join();
            ctx->MakeCurrent();
        });
        if (otherThreadPrepares) {
            ctx->ReleaseCurrent();
            preparer = std::thread([&, r = renderer.get()] {
                ASSERT_TRUE(ctx->MakeCurrent());
                r->Prepare();
                ctx->ReleaseCurrent();
            });
        }
        const RgbaImage image = draw(std::move(renderer));
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(firstFrameRasterized, 0);
        ASSERT_EQ(image.pixels.size(), expected.pixels.size());
        // The demo's particles and toast differ a little from one scene to the next (about 0.1 %
        // of the bytes); a renderer that drew without its programs would differ nearly everywhere.
        std::size_t differ = 0;
        for (std::size_t i = 0; i < image.pixels.size(); ++i) differ += image.pixels[i] != expected.pixels[i];
        EXPECT_LT(differ, expected.pixels.size() / 100);
    }
}

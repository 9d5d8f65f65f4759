#include "engine/render/gl/Renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FontLibrary.h"   // texts asked for ahead
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/gl/RendererGpu.h"

namespace engine {

namespace {

constexpr int kMaxLights = 4;

const char* kWorldVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kWorldFs = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform bool uHasTex;
uniform bool uLit;
uniform float uSpecular;
uniform float uShininess;
uniform float uMetallic;
uniform vec3 uEmission;
uniform vec3 uViewDir;
uniform vec3 uUp;
uniform int uLightCount;
uniform vec4 uLightPos[4];
uniform vec3 uLightColor[4];
uniform float uLightRange[4];
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
void main() {
    vec4 base = uColor * vColor;
    if (uHasTex) base *= texture(uTex, vUv);
    if (!uLit) { fragColor = vec4(base.rgb + uEmission, base.a); return; }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 V = normalize(uViewDir);
    float hemi = dot(n, uUp) * 0.5 + 0.5;
    vec3 diffuse = mix(uAmbientGround, uAmbientSky, hemi);
    vec3 highlight = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        vec3 L;
        float att = 1.0;
        if (uLightPos[i].w > 0.5) {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            L = d / max(dist, 1e-4);
            float x = clamp(1.0 - dist / uLightRange[i], 0.0, 1.0);
            att = x * x;
        } else {
            L = -uLightPos[i].xyz;
        }
        float ndl = max(dot(n, L), 0.0);
        diffuse += uLightColor[i] * ndl * att;
        vec3 H = normalize(L + V);
        highlight += uLightColor[i] * pow(max(dot(n, H), 0.0), uShininess) * att * (ndl > 0.0 ? 1.0 : 0.0);
    }
    // A studio environment for metals: bright softbox above, dark floor, and a diagonal sheen
    // across the screen so flat blades still show a gradient.
    vec3 R = reflect(-V, n);
    float e = dot(R, uUp);
    float sheen = 0.5 + 0.5 * sin(dot(vWorld.xy, vec2(0.9, 0.55)) * 1.7);
    vec3 env = mix(vec3(0.30, 0.33, 0.38), vec3(1.10, 1.12, 1.15), smoothstep(-0.45, 0.55, e + (sheen - 0.5) * 0.5));
    vec3 lit = base.rgb * diffuse;
    vec3 metal = base.rgb * env * (0.55 + 0.45 * diffuse);
    vec3 col = mix(lit, metal, uMetallic) + highlight * uSpecular + uEmission;
    fragColor = vec4(col, base.a);
}
)";

const char* kParticleVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFs = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.25, 1.0, r));
    // Premultiplied, so the same output serves additive and alpha blending.
    vec3 core = mix(vColor.rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.35, r)) * 0.6);
    fragColor = vec4(core * a, a);
}
)";

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(fmt::format("Render: shader compile failed: {}", log));
        assert(false && "shader compile failed");
    }
    return s;
}

struct DrawItem {
    MeshRenderer* renderer;
    Mat4 model;
    float depth;
    bool transparent;
    bool clipped;   ///< wholly beyond the far plane or before the near one: draws nothing
};

}  // namespace

GLuint BuildProgram(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Detached, the deleted shaders (and what the driver keeps of their compilation) go now
    // rather than with the program.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(fmt::format("Render: program link failed: {}", log));
        assert(false && "program link failed");
    }
    return p;
}

Renderer::Renderer(GlContext& context, RendererOptions options) : Renderer(context, options, DeferGl{}) {
    context_.MakeCurrent();
    MakeGpuObjects();
}

Renderer::Renderer(GlContext& context, RendererOptions options, DeferGl)
    : context_(context), options_(options), gpu_(std::make_unique<Gpu>()) {
    assert(context.hasGl() && "Renderer needs a GL context; use NullRenderer when headless");
}

void Renderer::Prepare() {
    assert(!prepared_ && "Prepare runs once, on a renderer made with DeferGl");
    MakeGpuObjects();
    StartupTimeline::Mark("programs");
    Warm();
    StartupTimeline::Mark("shaders");
}

void Renderer::SetAwaitPrepared(std::function<void()> await) { awaitPrepared_ = std::move(await); }

void Renderer::EnsurePrepared() {
    // The wait comes before prepared_ is read: until it returns, the other thread may write it.
    if (awaitPrepared_) std::exchange(awaitPrepared_, nullptr)();
    if (prepared_) return;
    context_.MakeCurrent();
    Prepare();
}

void Renderer::MakeGpuObjects() {
    prepared_ = true;
    Gpu& g = *gpu_;
    WorldProgram& w = g.world;
    w.id = BuildProgram(kWorldVs, kWorldFs);
    const auto loc = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    w.model = loc(w.id, "uModel");
    w.viewProj = loc(w.id, "uViewProj");
    w.normalMat = loc(w.id, "uNormalMat");
    w.color = loc(w.id, "uColor");
    w.tex = loc(w.id, "uTex");
    w.hasTex = loc(w.id, "uHasTex");
    w.lit = loc(w.id, "uLit");
    w.specular = loc(w.id, "uSpecular");
    w.shininess = loc(w.id, "uShininess");
    w.metallic = loc(w.id, "uMetallic");
    w.emission = loc(w.id, "uEmission");
    w.viewDir = loc(w.id, "uViewDir");
    w.up = loc(w.id, "uUp");
    w.lightCount = loc(w.id, "uLightCount");
    w.lightPos = loc(w.id, "uLightPos");
    w.lightColor = loc(w.id, "uLightColor");
    w.lightRange = loc(w.id, "uLightRange");
    w.ambientSky = loc(w.id, "uAmbientSky");
    w.ambientGround = loc(w.id, "uAmbientGround");
    g.particles.id = BuildProgram(kParticleVs, kParticleFs);
    g.particles.viewProj = loc(g.particles.id, "uViewProj");
    InitUiGpu(g);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, g.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleVbo);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
}

void Renderer::Warm() {
    Gpu& g = *gpu_;
    if (options_.msaaSamples == kMsaaAuto) options_.msaaSamples = AutoMsaaSamples(context_.rendererName());
    // The kinds of texture frames sample. A software rasteriser builds a shader variant per
    // sampler state and per texture shape (format, power-of-two sides), so each kind has the
    // shape of what it stands for.
    enum Kind { kWhite, kClamp, kAtlas, kPicture, kGlyphs, kKindCount };
    struct KindInfo { GLenum format, min, wrap; int width, height; };
    const KindInfo kinds[kKindCount] = {
        {0, 0, 0, 0, 0},                                              // 1 × 1 white, nearest (untextured)
        {GL_RGBA8, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, 4, 4},  // wheel faces, knives, apples
        {GL_RGBA8, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, 4, 48}, // atlas: power-of-two wide, not high
        {GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE, 3, 5},                // pictures, any size
        {GL_R8, GL_LINEAR, GL_CLAMP_TO_EDGE, 4, 4}};                  // glyph pages
    GLuint textures[kKindCount] = {g.whiteTexture};
    const std::vector<std::uint8_t> texels(4 * 48 * 4, 0);
    for (int k = 1; k < kKindCount; ++k) {
        const KindInfo& info = kinds[k];
        glGenTextures(1, &textures[k]);
        glBindTexture(GL_TEXTURE_2D, textures[k]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(info.format), info.width, info.height, 0,
                     info.format == GL_R8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Every level is given, as the real uploads do: glGenerateMipmap would make the driver
        // build its own blit shaders first, most of this warm-up's time on a software rasteriser.
        if (info.min == GL_LINEAR_MIPMAP_LINEAR)
            for (int level = 1, w = info.width, h = info.height; w > 1 || h > 1; ++level) {
                w = std::max(1, w / 2), h = std::max(1, h / 2);
                glTexImage2D(GL_TEXTURE_2D, level, GLint(info.format), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(info.min));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(info.wrap));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(info.wrap));
    }
    auto triangle = std::make_shared<engine::Mesh>();
    for (const Vec3& p : {Vec3(-1, -1, 0.5f), Vec3(1, -1, 0.5f), Vec3(-1, 1, 0.5f)}) {
        MeshVertex v;
        v.position = p;
        triangle->vertices.push_back(v);
    }
    triangle->indices = {0, 1, 2};
    RenderStats stats;
    GpuMesh* mesh = g.Mesh(triangle, stats);
    const UiVertex quad[3] = {{-1, -1, 0, 0, 255, 255, 255, 255}, {1, -1, 1, 0, 255, 255, 255, 255},
                              {-1, 1, 0, 1, 255, 255, 255, 255}};
    const float particle[3 * 9] = {-1, -1, 0.5f, -1, -1, 1, 1, 1, 1, 1, -1, 0.5f, 1, -1, 1, 1, 1, 1,
                                   -1, 1,  0.5f, -1, 1,  1, 1, 1, 1};
    const Mat4 identity(1.0f);
    const glm::mat3 normal(1.0f);

    // Every (program, state) the game's frames draw with: the world's materials (untextured,
    // or with a clamped mipmapped texture) opaque (depth writes) and transparent (none), the
    // background, the UI's modes with alpha blending, particles additive and alpha-blended.
    // Face culling and the scissor are no part of a variant. A state drawn only elsewhere (a
    // repeating texture, a picture as the background) is built at its first draw.
    enum Program { kWorldProgram, kBackground, kUi, kParticles };
    enum Blend { kOpaque, kAlpha, kAdditive, kPremultiplied };
    struct State { Program program; int mode; Kind kind; Blend blend; bool depthTest, depthWrite; };
    const State states[] = {
        {kWorldProgram, 0, kWhite, kAlpha, true, true},      {kWorldProgram, 0, kWhite, kAlpha, true, false},
        {kWorldProgram, 0, kClamp, kAlpha, true, true},      {kWorldProgram, 0, kClamp, kAlpha, true, false},
        {kBackground, 0, kWhite, kOpaque, false, true},      {kUi, kUiSolid, kWhite, kAlpha, false, true},
        {kUi, kUiRgba, kAtlas, kAlpha, false, true},         {kUi, kUiRgba, kPicture, kAlpha, false, true},
        {kUi, kUiAlpha, kGlyphs, kAlpha, false, true},       {kParticles, 0, kWhite, kAdditive, true, false},
        {kParticles, 0, kWhite, kPremultiplied, true, false}};

    glBindFramebuffer(GL_FRAMEBUFFER, context_.framebuffer());
    glViewport(0, 0, 2, 2);
    glActiveTexture(GL_TEXTURE0);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(g.world.id);
    glUniformMatrix4fv(g.world.model, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix4fv(g.world.viewProj, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix3fv(g.world.normalMat, 1, GL_FALSE, &normal[0][0]);
    glUniform1i(g.world.tex, 0);
    glUniform1i(g.world.hasTex, 1);
    glUniform1i(g.world.lit, 1);
    glUseProgram(g.background.id);
    glUniform2f(g.background.scale, 1.0f, 1.0f);
    for (const UiProgram& p : g.ui) {
        glUseProgram(p.id);
        glUniform2f(p.scale, 1.0f, 1.0f);
        if (p.tex >= 0) glUniform1i(p.tex, 0);
    }
    glUseProgram(g.particles.id);
    glUniformMatrix4fv(g.particles.viewProj, 1, GL_FALSE, &identity[0][0]);
    for (const State& st : states) {
        if (st.depthTest) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glDepthMask(st.depthWrite ? GL_TRUE : GL_FALSE);
        if (st.blend == kOpaque) glDisable(GL_BLEND);
        else glEnable(GL_BLEND);
        switch (st.blend) {
            case kOpaque: break;
            case kAlpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
            case kAdditive: glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE); break;
            case kPremultiplied: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        }
        glBindTexture(GL_TEXTURE_2D, textures[st.kind]);
        switch (st.program) {
            case kWorldProgram:
                glUseProgram(g.world.id);
                glBindVertexArray(mesh->vao);
                glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
                break;
            case kBackground:
            case kUi:
                glUseProgram(st.program == kBackground ? g.background.id : g.ui[st.mode].id);
                glBindVertexArray(g.uiVao);
                glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
                glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                break;
            case kParticles:
                glUseProgram(g.particles.id);
                glBindVertexArray(g.particleVao);
                glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
                glBufferData(GL_ARRAY_BUFFER, sizeof particle, particle, GL_STREAM_DRAW);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                break;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glFinish();
    glDeleteTextures(kKindCount - 1, textures + 1);
    triangle.reset();
    g.Sweep();
}

Renderer::~Renderer() {
    if (awaitPrepared_) std::exchange(awaitPrepared_, nullptr)();
    context_.MakeCurrent();
    gpu_->Release();
}

glm::ivec2 Renderer::drawableSize() const { return context_.DrawableSize(); }

void Renderer::OnPictureReleased(std::uint32_t id) {
    EnsurePrepared();
    auto it = gpu_->pictures.find(id);
    if (it != gpu_->pictures.end()) {
        glDeleteTextures(1, &it->second);
        gpu_->pictures.erase(it);
        gpu_->pictureVersions.erase(id);
    }
}

int Renderer::AutoMsaaSamples(std::string_view glRenderer) {
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
        if (glRenderer.find(software) != std::string_view::npos) return 0;
    return 4;
}

int Renderer::msaaSamples() const { return gpu_->msaaSamples; }

namespace {

/// The sized colour format of the framebuffer `fbo` (0: the default one), so that a multisampled
/// buffer can be resolved straight into it; 0 when it is none of the common ones.
GLenum FramebufferColorFormat(GLuint fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLenum attachment = fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK;
    GLint r = 0, g = 0, b = 0, a = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &r);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &g);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &b);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &a);
    if (r == 8 && g == 8 && b == 8) return a == 8 ? GL_RGBA8 : a == 0 ? GL_RGB8 : 0;
    if (r == 5 && g == 6 && b == 5 && a == 0) return GL_RGB565;
    return 0;
}

}  // namespace

void Renderer::BeginFrame(Scene&) {
    EnsurePrepared();
    Gpu& g = *gpu_;
    ++g.frame;
    if (g.frame % 120 == 0) g.Sweep();
    // The glyph workers had this frame's texts to draw (WillDraw) while the shader warm-up ran:
    // what they have left is less than this thread would do in their place.
    if (std::exchange(glyphsAwaited_, false)) g.glyphs.WaitForPrefetch(Gpu::kFirstFramePrefetchSeconds);
    // Glyphs drawn ahead by the glyph worker go up now, while no draw of this frame is queued.
    g.glyphs.BeginFrame(!g.FrameInFlight());
    for (const std::weak_ptr<Texture>& wanted : preloads_)
        if (const TexturePtr texture = wanted.lock()) g.Texture(texture, stats_);
    preloads_.clear();
    // The atlas is brought up to date before this frame draws anything, so that no draw of it
    // is queued yet. In real time, sprites appended while frames that sample the atlas are
    // still queued wait (drawn blank for a frame or two) until the driver is done with them; a
    // new image cannot wait: every uv moved.
    // Sprites whose rows above the main page are still being written to the atlas's file
    // (appended this frame) wait the same way, rather than this frame waiting for the write.
    SpriteAtlas& atl = atlas();
    if (atl.version() != g.atlasVersion && atl.width() > 0) {
        const bool appendOnly = !g.atlasPages.empty() && g.atlasImageVersion == atl.imageVersion();
        std::uint64_t upTo = atl.version();
        if (appendOnly && skipsUnchangedFrames() && g.atlasDeferrals < Gpu::kAtlasDeferralsMax)
            upTo = g.FrameInFlight() ? g.atlasVersion : atl.ReadableVersion();
        if (upTo <= g.atlasVersion) {
            ++g.atlasDeferrals;
            RequestRedraw();
        } else {
            g.atlasDeferrals = 0;
            UploadAtlas(g, atl, stats_, upTo);
            if (g.atlasVersion != atl.version()) RequestRedraw();
        }
    } else if (g.AtlasSending() && (!skipsUnchangedFrames() || !g.FrameInFlight())) {
        // The rest of an atlas read back whole, a piece a frame, between frames that sample it.
        UploadAtlasPieces(g, atl, stats_);
    }
    const glm::ivec2 size = drawableSize();
    if (options_.msaaSamples == kMsaaAuto) {
        options_.msaaSamples = AutoMsaaSamples(context_.rendererName());
        Log::Info(fmt::format("Render: multisampling {}", options_.msaaSamples > 1
                                                             ? fmt::format("{} samples", options_.msaaSamples)
                                                             : std::string("off (software rasteriser)")));
    }
    int samples = options_.msaaSamples > 1 ? options_.msaaSamples : 0;
    if (samples) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));
        if (samples < 2) samples = 0;
    }
    if (samples > 1 && (g.msaaSize != size || g.msaaSamples != samples)) {
        GLenum format = g.resolveViaCopy ? 0 : FramebufferColorFormat(context_.framebuffer());
        g.resolveViaCopy = format == 0;
        if (!format) format = GL_RGBA8;
        if (!g.msaaFbo) {
            glGenFramebuffers(1, &g.msaaFbo);
            glGenRenderbuffers(1, &g.msaaColor);
            glGenRenderbuffers(1, &g.msaaDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, g.msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, g.msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, g.msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.msaaDepth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (g.resolveViaCopy) {
            if (!g.resolveFbo) {
                glGenFramebuffers(1, &g.resolveFbo);
                glGenRenderbuffers(1, &g.resolveColor);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, g.resolveColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
            glBindFramebuffer(GL_FRAMEBUFFER, g.resolveFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.resolveColor);
            complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (!complete) {
            Log::Warn("Render: multisampling unavailable, drawing without it");
            options_.msaaSamples = 0;
            samples = 0;
        }
        g.msaaSize = size;
    }
    g.msaaSamples = samples > 1 && g.msaaFbo ? samples : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, g.msaaSamples ? g.msaaFbo : context_.framebuffer());
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::EndFrame(Scene&) {
    Gpu& g = *gpu_;
    // Once a frame at most: letting pages go interrupts every thread of the process.
    if (std::exchange(g.atlasRowsRead, false)) atlas().ReleaseRows(0, atlas().height());
    const glm::ivec2 size = drawableSize();
    if (g.msaaSamples) {
        while (glGetError() != GL_NO_ERROR) {}
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolveViaCopy ? g.resolveFbo : context_.framebuffer());
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (g.resolveViaCopy) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, g.resolveFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_.framebuffer());
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else if (glGetError() == GL_INVALID_OPERATION) {
            // The driver would not resolve into its own framebuffer after all: from the next
            // frame on, resolve into a buffer of ours and copy.
            Log::Warn("Render: multisampled buffer does not resolve into the framebuffer, resolving via a copy");
            g.resolveViaCopy = true;
            g.msaaSize = {0, 0};
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, context_.framebuffer());
    // The first frame is start-up: the glyph worker finishes the next sizes of the text it
    // showed (a panel popping in) now, and they go up with it, instead of the second frame
    // rasterising or uploading them.
    if (!g.frameDrawn) {
        g.glyphs.WaitForPrefetch(Gpu::kFirstFramePrefetchSeconds);
        g.glyphs.Collect(false);
    } else {
        // Texts asked for ahead go to the workers once start-up is drawn, a few a frame.
        FontLibrary::TextPrefetch next;
        for (int k = 0; k < kTextPrefetchesPerFrame && FontLibrary::Get().TakePrefetch(next); ++k)
            PrefetchGlyphs(next.text, next.fontSize, next.shadow, GlyphWorker::kRanks - 1);   // after what is on screen
    }
    g.frameDrawn = true;
    if (g.frameFence) glDeleteSync(g.frameFence);
    g.frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Renderer::DrawWorld(Scene& scene) {
    Gpu& g = *gpu_;
    RenderRegistry& reg = RenderRegistry::For(scene);
    const glm::ivec2 size = drawableSize();
    const float aspect = float(size.x) / float(std::max(size.y, 1));
    std::vector<Camera*> cameras;
    for (Camera* c : reg.cameras)
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (cameras.empty()) {
        DrawBackground(Color::Hex(0x1d1b3f), Color::Hex(0x3b1f4e), nullptr, nullptr);
        return;
    }
    std::vector<DrawItem> items;
    for (Camera* cam : cameras) {
        switch (cam->clear) {
            case CameraClear::Gradient: DrawBackground(cam->gradientTop, cam->gradientBottom, nullptr, cam); break;
            case CameraClear::SolidColor: DrawBackground(cam->backgroundColor, cam->backgroundColor, nullptr, nullptr); break;
            case CameraClear::Picture:
                if (cam->backgroundPicture) DrawBackground(Color(), Color(), &cam->backgroundPicture, nullptr);
                else DrawBackground(cam->gradientTop, cam->gradientBottom, nullptr, cam);
                break;
            case CameraClear::DepthOnly: break;
        }
        glClear(GL_DEPTH_BUFFER_BIT);
        const Mat4 view = cam->ViewMatrix();
        const Mat4 viewProj = cam->ProjectionMatrix(aspect) * view;
        const Quat camRot = cam->transform().rotation();
        const Vec3 forward = camRot * Vec3(0, 0, 1);
        const Vec3 up = camRot * Vec3(0, -1, 0);
        const Vec3 right = camRot * Vec3(1, 0, 0);

        items.clear();
        for (MeshRenderer* r : reg.renderers) {
            if (!r->visible()) continue;
            const int layer = r->gameObject().layer();
            if (!((cam->cullingMask >> layer) & 1u)) continue;
            DrawItem it;
            it.renderer = r;
            it.model = r->transform().localToWorldMatrix();
            const Vec4 vpos = view * it.model[3];
            it.depth = -vpos.z;
            const float alpha = r->material()->color.a * r->color().a;
            it.transparent = r->material()->transparent || alpha < 0.999f;
            // The wheels waiting behind the current one lie past the far plane: their meshes
            // are neither uploaded nor sent through the driver's vertex work, which a software
            // rasteriser does on this thread. They stay in the list, so the order the others
            // are sorted into is the same as with them drawn.
            const float scale = std::sqrt(std::max({glm::dot(Vec3(it.model[0]), Vec3(it.model[0])),
                                                    glm::dot(Vec3(it.model[1]), Vec3(it.model[1])),
                                                    glm::dot(Vec3(it.model[2]), Vec3(it.model[2]))}));
            const float reach = g.MeshRadius(r->mesh()) * scale * 1.001f + 1e-3f;
            it.clipped = it.depth - reach > cam->farClip || it.depth + reach < cam->nearClip;
            items.push_back(it);
        }
        // Opaque front to back (early depth rejection), then transparent back to front.
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.transparent != b.transparent) return !a.transparent;
            return a.transparent ? a.depth > b.depth : a.depth < b.depth;
        });

        WorldProgram& w = g.world;
        glUseProgram(w.id);
        glUniformMatrix4fv(w.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        const Vec3 viewDir = -forward;
        glUniform3fv(w.viewDir, 1, &viewDir.x);
        glUniform3fv(w.up, 1, &up.x);
        glUniform3f(w.ambientSky, options_.ambientSky.r, options_.ambientSky.g, options_.ambientSky.b);
        glUniform3f(w.ambientGround, options_.ambientGround.r, options_.ambientGround.g, options_.ambientGround.b);
        glUniform1i(w.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

        std::vector<const Light*> dirLights, pointLights;
        for (const Light* l : reg.lights) {
            if (!l->isActiveAndEnabled() || l->intensity <= 0) continue;
            (l->type == LightType::Directional ? dirLights : pointLights).push_back(l);
        }
        struct Chosen { const Light* light; float dist; };
        std::vector<Chosen> chosen;
        for (const DrawItem& it : items) {
            if (it.clipped) continue;
            MeshRenderer& r = *it.renderer;
            GpuMesh* mesh = g.Mesh(r.mesh(), stats_);
            if (!mesh) continue;
            const Material& m = *r.material();
            const int layer = r.gameObject().layer();
            const Vec3 pos(it.model[3]);
            chosen.clear();
            for (const Light* l : dirLights)
                if (l->Lights(layer)) chosen.push_back({l, 0});
            for (const Light* l : pointLights) {
                if (!l->Lights(layer)) continue;
                const float d = glm::length(l->transform().position() - pos);
                chosen.push_back({l, d});
            }
            std::stable_sort(chosen.begin(), chosen.end(), [](const Chosen& a, const Chosen& b) {
                const bool ad = a.light->type == LightType::Directional, bd = b.light->type == LightType::Directional;
                if (ad != bd) return ad;
                return a.dist < b.dist;
            });
            const int count = std::min<int>(kMaxLights, static_cast<int>(chosen.size()));
            float lpos[kMaxLights * 4] = {}, lcol[kMaxLights * 3] = {}, lrange[kMaxLights] = {};
            for (int i = 0; i < count; ++i) {
                const Light& l = *chosen[i].light;
                if (l.type == LightType::Directional) {
                    const Vec3 d = glm::normalize(l.transform().rotation() * Vec3(0, 0, 1));
                    lpos[i * 4 + 0] = d.x; lpos[i * 4 + 1] = d.y; lpos[i * 4 + 2] = d.z; lpos[i * 4 + 3] = 0;
                } else {
                    const Vec3 p = l.transform().position();
                    lpos[i * 4 + 0] = p.x; lpos[i * 4 + 1] = p.y; lpos[i * 4 + 2] = p.z; lpos[i * 4 + 3] = 1;
                }
                lcol[i * 3 + 0] = l.color.r * l.intensity;
                lcol[i * 3 + 1] = l.color.g * l.intensity;
                lcol[i * 3 + 2] = l.color.b * l.intensity;
                lrange[i] = std::max(l.range, 1e-3f);
            }
            glUniform1i(w.lightCount, count);
            glUniform4fv(w.lightPos, kMaxLights, lpos);
            glUniform3fv(w.lightColor, kMaxLights, lcol);
            glUniform1fv(w.lightRange, kMaxLights, lrange);

            const Color c = r.color();
            glUniform4f(w.color, m.color.r * c.r, m.color.g * c.g, m.color.b * c.b, m.color.a * c.a);
            glUniformMatrix4fv(w.model, 1, GL_FALSE, &it.model[0][0]);
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
            glUniformMatrix3fv(w.normalMat, 1, GL_FALSE, &nm[0][0]);
            glUniform1i(w.lit, m.lit ? 1 : 0);
            glUniform1i(w.hasTex, m.texture ? 1 : 0);
            glUniform1f(w.specular, m.specular);
            glUniform1f(w.shininess, std::max(m.shininess, 1.0f));
            glUniform1f(w.metallic, m.metallic);
            const Color f = r.flash();
            glUniform3f(w.emission, m.emission.r + f.r * f.a, m.emission.g + f.g * f.a, m.emission.b + f.b * f.a);
            glBindTexture(GL_TEXTURE_2D, m.texture ? g.Texture(m.texture, stats_) : g.whiteTexture);
            if (m.doubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            glDepthMask(it.transparent ? GL_FALSE : GL_TRUE);
            glBindVertexArray(mesh->vao);
            glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
            stats_.triangles += mesh->indexCount / 3;
        }
        glBindVertexArray(0);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);

        // Particles: camera-facing quads, one stream per blend mode.
        for (int pass = 0; pass < 2; ++pass) {
            const bool additive = pass == 1;
            g.particleVerts.clear();
            for (const ParticleSystem* ps : reg.particles) {
                if (!ps->isActiveAndEnabled() || ps->settings.additive != additive) continue;
                if (!((cam->cullingMask >> ps->gameObject().layer()) & 1u)) continue;
                for (const Particle& p : ps->particles()) {
                    const float h = p.size * 0.5f;
                    if (h <= 0) continue;
                    const Vec3 rx = right * h, uy = up * h;
                    const Vec3 corners[4] = {p.position - rx - uy, p.position + rx - uy, p.position + rx + uy,
                                             p.position - rx + uy};
                    const float cu[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                    const int order[6] = {0, 1, 2, 0, 2, 3};
                    for (int k : order) {
                        g.particleVerts.insert(g.particleVerts.end(),
                                               {corners[k].x, corners[k].y, corners[k].z, cu[k][0], cu[k][1], p.color.r,
                                                p.color.g, p.color.b, p.color.a});
                    }
                }
            }
            if (g.particleVerts.empty()) continue;
            glUseProgram(g.particles.id);
            glUniformMatrix4fv(g.particles.viewProj, 1, GL_FALSE, &viewProj[0][0]);
            if (additive) glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            else glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBindVertexArray(g.particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
            FillBuffer(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.particleVerts.size() * sizeof(float)),
                         g.particleVerts.data(), GL_STREAM_DRAW);
            const auto n = static_cast<GLsizei>(g.particleVerts.size() / 9);
            glDrawArrays(GL_TRIANGLES, 0, n);
            ++stats_.drawCalls;
            stats_.triangles += n / 3;
            glBindVertexArray(0);
        }
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }
}

RgbaImage Renderer::ReadFrame() const {
    if (!gpu_->frameDrawn) return {};
    RgbaImage image = context_.ReadPixels();
    // The frame is opaque; drop whatever alpha blending left in the buffer.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    const RgbaImage image = ReadFrame();
    if (image.pixels.empty()) {
        Log::Error(fmt::format("Render: no frame drawn yet for {}", path));
        return false;
    }
    return WritePng(path, image.width, image.height, image.pixels.data());
}

std::vector<std::uint8_t> Renderer::EncodeFramePng() {
    const RgbaImage image = ReadFrame();
    if (image.pixels.empty()) {
        Log::Error("Render: no frame drawn yet to capture");
        return {};
    }
    return EncodeRgbPng(image.width, image.height, image.pixels.data());
}

}  // namespace engine

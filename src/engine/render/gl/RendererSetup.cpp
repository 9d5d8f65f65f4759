// The renderer's GL set-up: its shader sources, program building, the GPU objects every frame
// uses, and the warm-up that draws each pipeline state once so that the driver builds its
// variants before the first frame needs them. Runs on whichever thread holds the context
// (the warm-up thread at start-up).
#include "engine/render/gl/Renderer.h"

#include <algorithm>
#include <cassert>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/gl/RendererGpu.h"

namespace engine {

namespace {

// Builds the programs, the white texture and the particle buffer that frames draw with, then puts
// one small triangle through each listed pipeline state. MakeGpuObjects must run before Warm,
// which draws with its programs, vertex arrays and white texture. The shader sources and the C++
// side are tied by hand: uniform names must match the lookups in MakeGpuObjects, and attribute
// locations must match the layouts set up there and in the mesh upload. Both steps need the
// context current on the calling thread and leave GL state changed behind them.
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

// Unlit surfaces leave early with colour plus emission. Lit ones start from ambient light, blended
// from ground to sky as the normal turns from down to up, and add up to four lights. A light whose
// w is above 0.5 sits at a point and fades to nothing at its range: at distance 5 of range 10, x
// is 0.5 and the strength 0.25. Any other light gives the direction it shines in, used
// unnormalised, so it must have unit length. Back faces flip their normal, so both sides are lit.
// The metallic value blends the plain result with the environment one.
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

// Only the view-projection is applied, so vertices must arrive in world space; particles in
// different places can then share one draw.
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

// The caller owns the shader and must delete it. In a build without asserts a shader that failed
// is still returned, and the link then fails and logs as well.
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

}  // namespace

// The caller owns the program. It is not made current, so glUseProgram must come before any
// uniform is set, but locations can be looked up at once because linking fixes them.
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
    // Asking for the status waits for the link to finish, so a driver that compiles in the
    // background has to be done by here.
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

// Runs once per renderer: it overwrites the names held in Gpu without freeing earlier ones.
void Renderer::MakeGpuObjects() {
    // Set before anything is made, so the flag says that preparation has begun, not that it is
    // complete. It is a plain bool, so another thread may read it only after the preparing thread
    // is done.
    prepared_ = true;
    Gpu& g = *gpu_;
    WorldProgram& w = g.world;
    w.id = BuildProgram(kWorldVs, kWorldFs);
    // A uniform the linker dropped as unused gives -1, which the glUniform calls ignore, so a
    // shader can stop using one without a change here.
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
    // For the light arrays the bare name gives the location of element 0, from which one call with
    // a count can fill several lights.
    w.lightPos = loc(w.id, "uLightPos");
    w.lightColor = loc(w.id, "uLightColor");
    w.lightRange = loc(w.id, "uLightRange");
    w.ambientSky = loc(w.id, "uAmbientSky");
    w.ambientGround = loc(w.id, "uAmbientGround");
    g.particles.id = BuildProgram(kParticleVs, kParticleFs);
    g.particles.viewProj = loc(g.particles.id, "uViewProj");
    // Also makes the UI vertex array and buffer that Warm draws with, so it cannot be left until
    // after the warm-up.
    InitUiGpu(g);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, g.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default filter would want mip levels that this texture does not have. The white entries
    // of the warm-up also rely on this sampler state.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleVbo);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    // Nine floats, 36 bytes, per vertex: position at byte 0, corner at 12, colour at 20. Whatever
    // fills the particle buffer must keep this order, and the locations must match kParticleVs.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
}

// Sets the uniforms once, then for every entry of the state table sets depth, blending and texture
// and draws one triangle. Its textures and mesh are temporary and are freed before it returns.
void Renderer::Warm() {
    Gpu& g = *gpu_;
    // The automatic choice is written back into the options, so that later readers find a real
    // sample count instead of -1. It needs the driver's name, and therefore the context.
    if (options_.msaaSamples == kMsaaAuto) options_.msaaSamples = AutoMsaaSamples(context_.rendererName());
    // The kinds of texture frames sample. A software rasteriser builds a shader variant per
    // sampler state and per texture shape (format, power-of-two sides), so each kind has the
    // shape of what it stands for.
    enum Kind { kWhite, kClamp, kAtlas, kPicture, kGlyphs, kKindCount };
    struct KindInfo { GLenum format, min, wrap; int width, height; };
    // Indexed by Kind, so the rows must stay in the order of the enum. The first is a placeholder:
    // the white texture exists already and the loop below starts at 1.
    const KindInfo kinds[kKindCount] = {
        {0, 0, 0, 0, 0},                                              // 1 × 1 white, nearest (untextured)
        {GL_RGBA8, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, 4, 4},  // wheel faces, knives, apples
        {GL_RGBA8, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, 4, 48}, // atlas: power-of-two wide, not high
        {GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE, 3, 5},                // pictures, any size
        {GL_R8, GL_LINEAR, GL_CLAMP_TO_EDGE, 4, 4}};                  // glyph pages
    // Slot 0 borrows the renderer's own white texture; the others start at zero and are made here.
    GLuint textures[kKindCount] = {g.whiteTexture};
    // 768 bytes, enough for the largest kind (4 × 48 RGBA) and so for every smaller image and
    // level. The contents do not matter, only the shape and sampler state do.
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
                // The 4 × 48 kind goes through 2 × 24, 1 × 12, 1 × 6, 1 × 3 and 1 × 1. Only RGBA
                // kinds have mip levels, so the client format can be fixed.
                w = std::max(1, w / 2), h = std::max(1, h / 2);
                glTexImage2D(GL_TEXTURE_2D, level, GLint(info.format), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(info.min));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(info.wrap));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(info.wrap));
    }
    // With identity matrices these positions are already clip coordinates. The triangle goes
    // through the ordinary mesh upload, so that it is drawn with the same vertex layout as the
    // meshes of a frame.
    auto triangle = std::make_shared<engine::Mesh>();
    for (const Vec3& p : {Vec3(-1, -1, 0.5f), Vec3(1, -1, 0.5f), Vec3(-1, 1, 0.5f)}) {
        MeshVertex v;
        v.position = p;
        triangle->vertices.push_back(v);
    }
    triangle->indices = {0, 1, 2};
    // A throwaway counter, so the warm-up's upload does not show in any frame's statistics.
    RenderStats stats;
    // Cannot be null here, since the triangle has indices.
    GpuMesh* mesh = g.Mesh(triangle, stats);
    const UiVertex quad[3] = {{-1, -1, 0, 0, 255, 255, 255, 255}, {1, -1, 1, 0, 255, 255, 255, 255},
                              {-1, 1, 0, 1, 255, 255, 255, 255}};
    // Follows the particle layout: three floats of position, two of corner, four of colour.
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
    // The mode picks among the UI programs and is read for kUi only; the other entries leave it at
    // 0.
    struct State { Program program; int mode; Kind kind; Blend blend; bool depthTest, depthWrite; };
    // The world's opaque and transparent entries differ only in the depth write: alpha blending is
    // on for both. A new material, blend or texture kind needs an entry here to have its variant
    // built during the warm-up.
    const State states[] = {
        {kWorldProgram, 0, kWhite, kAlpha, true, true},      {kWorldProgram, 0, kWhite, kAlpha, true, false},
        {kWorldProgram, 0, kClamp, kAlpha, true, true},      {kWorldProgram, 0, kClamp, kAlpha, true, false},
        {kBackground, 0, kWhite, kOpaque, false, true},      {kUi, kUiSolid, kWhite, kAlpha, false, true},
        {kUi, kUiRgba, kAtlas, kAlpha, false, true},         {kUi, kUiRgba, kPicture, kAlpha, false, true},
        {kUi, kUiAlpha, kGlyphs, kAlpha, false, true},       {kParticles, 0, kWhite, kAdditive, true, false},
        {kParticles, 0, kWhite, kPremultiplied, true, false}};

    glBindFramebuffer(GL_FRAMEBUFFER, context_.framebuffer());
    // Four pixels keep the fragment work tiny. This viewport stays set afterwards, so the next
    // drawing must set its own.
    glViewport(0, 0, 2, 2);
    glActiveTexture(GL_TEXTURE0);
    glDepthFunc(GL_LEQUAL);
    // Uniform values belong to their program and survive a switch to another, so they are set once
    // here and not in the loop.
    glUseProgram(g.world.id);
    glUniformMatrix4fv(g.world.model, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix4fv(g.world.viewProj, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix3fv(g.world.normalMat, 1, GL_FALSE, &normal[0][0]);
    glUniform1i(g.world.tex, 0);
    // Texturing and lighting are on even for the white kind, so the draws do not take the unlit
    // early exit. Uniforms not set here start at zero when the program is linked, the light count
    // among them.
    glUniform1i(g.world.hasTex, 1);
    glUniform1i(g.world.lit, 1);
    glUseProgram(g.background.id);
    glUniform2f(g.background.scale, 1.0f, 1.0f);
    for (const UiProgram& p : g.ui) {
        glUseProgram(p.id);
        glUniform2f(p.scale, 1.0f, 1.0f);
        // A program that samples nothing has no location for the texture.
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
            // Alpha has a source factor of its own so that an opaque target stays opaque: 0.5
            // drawn over 1 gives 0.5 + 1 × 0.5 = 1, where weighting it by itself would give 0.75.
            case kAlpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
            // The particle shader has already multiplied its colour by alpha, so it is added as it
            // is. The target's alpha is left alone.
            case kAdditive: glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE); break;
            // Takes the same shader output as the additive case, but dims what lies behind: at
            // alpha 0.5 half of the background remains. Weighting the source by alpha again would
            // darken the particles.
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
    // The last states switch depth writes off, and glClear obeys that mask: left off, a later
    // clear would not touch the depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    // Without this wait the queued draws, and any compiling they set off, could run on into the
    // first frame.
    glFinish();
    // Starts at slot 1, because slot 0 is the renderer's white texture and must live on.
    glDeleteTextures(kKindCount - 1, textures + 1);
    // Dropping the last reference expires the cache entry's owner, so the Sweep after it frees the
    // triangle's GL objects. In the other order they would stay until a later sweep.
    triangle.reset();
    g.Sweep();
}

}  // namespace engine

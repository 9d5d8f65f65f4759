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

/// Lights a world draw takes; the world fragment shader (RendererSetup.cpp) sizes its arrays to it.
constexpr int kMaxLights = 4;

struct DrawItem {
    MeshRenderer* renderer;
    Mat4 model;
    float depth;
    bool transparent;
    bool clipped;   ///< wholly beyond the far plane or before the near one: draws nothing
};

}  // namespace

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

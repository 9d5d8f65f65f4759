#pragma once
// Private to the renderer: the GL objects behind Renderer, shared by Renderer.cpp (world),
// RendererSetup.cpp (programs and the warm-up), RendererGpu.cpp (texture and mesh caches) and
// RendererUi.cpp (UI and text).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/render/AtlasMips.h"     // the atlas's mip levels, Downsample
#include "engine/render/FontLibrary.h"   // TextLayoutResult
#include "engine/render/Mesh.h"
#include "engine/render/SpriteAtlas.h"   // SpriteAtlas::Page
#include "engine/render/Texture.h"
#include "engine/render/gl/GlyphCache.h"
#include "engine/render/gl/Renderer.h"

namespace engine {

/// The lit/unlit mesh program and its uniform locations.
struct WorldProgram {
    GLuint id = 0;
    GLint model, viewProj, normalMat, color, tex, hasTex, lit, specular, shininess, metallic, emission;
    GLint viewDir, up, lightCount, lightPos, lightColor, lightRange, ambientSky, ambientGround;
};
struct ParticleProgram {
    GLuint id = 0;
    GLint viewProj;
};
/// What a UI program does with its texture; each mode is a program of its own, so that a
/// software rasteriser runs only the work of the mode drawn (it would run every branch of a
/// shader that chose by a uniform).
enum UiMode : int {
    kUiRgba = 0,    ///< texture colour × vertex colour
    kUiAlpha = 1,   ///< single-channel texture as coverage (glyphs) × vertex colour
    kUiSolid = 2,   ///< vertex colour alone: no texture, or a sprite whose texels are all white
    kUiModeCount = 3
};
struct UiProgram {
    GLuint id = 0;
    GLint scale, tex;
};
/// The background in one pass: the vertical gradient of the vertex colours with the camera's
/// glow (a soft round falloff, uv = offset from its centre in radii) added on top.
struct BackgroundProgram {
    GLuint id = 0;
    GLint scale, glow;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;   ///< 0 until uploaded
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
    std::weak_ptr<Mesh> owner;
    float radius = 0;                  ///< farthest vertex from the mesh's origin, mesh units
    std::uint64_t radiusVersion = 0;   ///< the mesh version `radius` was found for (0: none)
};

struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::weak_ptr<Texture> owner;
};

struct UiVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

/// A run of UI triangles drawn with one program (mode), texture and clip.
struct UiBatch {
    GLuint texture;
    int mode;
    bool clip;
    glm::ivec4 scissor;
    std::size_t first, count;
};

/// A UI item in draw order: by depth, then quads before texts, then submission order.
struct UiRef {
    int depth;
    bool text;
    std::size_t index;
};

struct Renderer::Gpu {
    WorldProgram world;
    ParticleProgram particles;
    UiProgram ui[kUiModeCount];   ///< by UiMode
    BackgroundProgram background;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::unordered_map<std::uint32_t, GLuint> pictures;
    std::unordered_map<std::uint32_t, std::uint64_t> pictureVersions;   ///< Texture::version last uploaded
    GLuint whiteTexture = 0;
    /// One texture of the atlas: a part of its image (`area`), every mip level.
    struct AtlasPage {
        GLuint texture = 0;
        SpriteAtlas::Page area;
        /// Its mip levels as they change (level 0 is the atlas's own image); only the small
        /// ones are held, and nothing once the atlas is sealed and all in the texture.
        AtlasMips mips;
        /// While a sealed atlas is being sent in pieces: per sprite (by index in
        /// SpriteAtlas::sprites()), 1 once it is in the texture (or has nothing in its rows).
        /// Empty otherwise.
        std::vector<std::uint8_t> uploaded;
        std::size_t pieceNext = 0;   ///< the first sprite UploadAtlasPieces looks at next
        /// Every kept mip level is in the texture whole and final (a sealed atlas's complete
        /// chain): sprites sent later send only the levels made per change.
        bool keptSent = false;
    };
    /// The atlas's textures. Until a frame draws a sprite on none of the atlas's pages, they
    /// are its pages (SpriteAtlas::pages(): the main page and the band of the icons in use), a
    /// fraction of the image; from then on one texture of the whole image, for good: making it
    /// costs a frame (storage for every level and every sprite's upload), a player who opened
    /// a screen of knife icons once is likely to open it again, and making it again later would
    /// need the whole image read back.
    std::vector<AtlasPage> atlasPages;
    bool atlasWhole = false;               ///< the whole image was asked for
    std::uint64_t atlasVersion = 0;        ///< SpriteAtlas::version uploaded
    std::uint64_t atlasImageVersion = 0;   ///< SpriteAtlas::imageVersion uploaded
    /// Whether a sealed atlas is still being sent in pieces.
    bool AtlasSending() const {
        for (const AtlasPage& p : atlasPages)
            if (!p.uploaded.empty()) return true;
        return false;
    }
    /// How much of a sealed atlas goes up in one frame besides what the frame draws (level-0
    /// bytes; the smaller levels add a third): a few ms of copying on a software rasteriser.
    static constexpr std::size_t kAtlasPieceBytes = std::size_t(2) << 20;
    /// Signalled once the driver has finished the last frame drawn (null before the first).
    /// Writing into the atlas while a frame that samples it is still queued makes the CPU wait
    /// for all the queued drawing, so appended sprites wait for it (at most
    /// kAtlasDeferralsMax frames, then they are written anyway).
    GLsync frameFence = nullptr;
    int atlasDeferrals = 0;
    static constexpr int kAtlasDeferralsMax = 30;
    /// Whether the last frame drawn is still being drawn by the driver.
    bool FrameInFlight() const;
    /// Two mip levels of a texture being uploaded (reused, so uploads stop allocating once warm).
    std::vector<std::uint8_t> mipScratch[2];
    /// Per atlas sprite (by index in SpriteAtlas::sprites()): 1 when every texel of it and its
    /// padding is opaque white, 0 when not, -1 not yet looked at; valid for atlasSolidVersion.
    std::vector<std::int8_t> atlasSolid;
    std::uint64_t atlasSolidVersion = 0;
    /// Rows of the atlas image were read this frame (uploads, SolidWhite): an image that lives
    /// in a file lets them leave memory at the frame's end (they are in the textures now).
    bool atlasRowsRead = false;
    GlyphCache glyphs;
    std::vector<int> uiSizesAhead;   ///< GlyphCache::SizesAhead's answer for the text being drawn (reused)
    /// How long the first frame may wait for the glyph worker, seconds of real time.
    static constexpr double kFirstFramePrefetchSeconds = 0.05;
    // Multisampled target of the context framebuffer's colour format, resolved straight into
    // that framebuffer at the end of the frame.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    // GLES resolves multisampling only into an identical format. When the framebuffer's format
    // cannot be matched (or the driver refuses the direct blit), resolve into this RGBA8 buffer
    // first, then copy.
    GLuint resolveFbo = 0, resolveColor = 0;
    bool resolveViaCopy = false;
    glm::ivec2 msaaSize{0, 0};
    int msaaSamples = 0;   ///< samples of the target in use, 0 without multisampling
    // Streaming buffers for particles and UI (rewritten every frame they are used).
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    std::vector<float> particleVerts;
    std::vector<UiVertex> uiVerts;
    // The UI pass's working lists, kept so that a frame like the last allocates nothing.
    std::vector<UiRef> uiOrder;
    std::vector<UiBatch> uiBatches;
    std::vector<float> uiFanAngles;
    TextLayoutResult uiLayout;
    std::uint64_t frame = 0;
    bool frameDrawn = false;

    GLuint Texture(const TexturePtr& tex, RenderStats& stats);
    GpuMesh* Mesh(const MeshPtr& mesh, RenderStats& stats);
    /// How far the mesh's farthest vertex lies from its origin (mesh units), found once per
    /// version without uploading it. 0 for no mesh.
    float MeshRadius(const MeshPtr& mesh);
    void Sweep();
    void Release();
};

/// Builds the UI and background programs and their streaming buffer (RendererUi.cpp).
void InitUiGpu(Renderer::Gpu& gpu);

/// Brings the GPU copy of `atlas` (its pages, or the whole image once asked for) up to date:
/// everything when its image was made anew, else only the rectangles changed since the last
/// upload, at every mip level; a sealed atlas's mip chains are released after it, and its CPU
/// pixels too once nothing outside the textures is left (RendererUi.cpp). A sealed atlas made
/// anew (read back whole from the cache) only gets its storage here: its sprites go up as
/// frames draw them (UploadAtlasSprite) and in pieces between (UploadAtlasPieces). Of an
/// image already up, only the changes up to version `upTo` go (the rest at a later call).
void UploadAtlas(Renderer::Gpu& gpu, class SpriteAtlas& atlas, RenderStats& stats,
                 std::uint64_t upTo = ~std::uint64_t(0));
/// Sends `sprite` of a sealed atlas being sent in pieces, unless it is there already.
void UploadAtlasSprite(Renderer::Gpu& gpu, class SpriteAtlas& atlas, const struct AtlasSprite& sprite);
/// Sends the next kAtlasPieceBytes of a sealed atlas being sent in pieces; releases its CPU
/// pixels after the last.
void UploadAtlasPieces(Renderer::Gpu& gpu, class SpriteAtlas& atlas, RenderStats& stats);
/// Makes the atlas texture hold the whole image from now on (uploaded at once, or in pieces
/// for a sealed atlas); the atlas must still have its pixels. Nothing when it does already.
void UploadWholeAtlas(Renderer::Gpu& gpu, class SpriteAtlas& atlas, RenderStats& stats);

/// Fills the buffer bound to `target` with `size` bytes from `data`, in new storage: rewriting
/// storage that queued draws still read (a same-sized glBufferData does) makes a software
/// rasteriser finish every queued draw first, so per-frame vertex data always goes through here.
inline void FillBuffer(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    glBufferData(target, size, nullptr, usage);
    glBufferSubData(target, 0, size, data);
}

/// Compiles and links a program from GLSL ES 3.00 sources; asserts with the log on failure
/// (shaders are ours, so a failure is a programmer error).
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace engine

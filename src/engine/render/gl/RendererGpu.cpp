// The renderer's GPU-side caches: textures and meshes uploaded on first use and again when their
// owner's version changes, swept when their owner is gone, and released with the context.
#include "engine/render/gl/RendererGpu.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

// Keeps one set of GL objects per asset id, so that a draw hands in its texture or mesh and gets
// back something ready to bind. Texture and Mesh compare the stored version with the asset's and
// upload only when they differ; MeshRadius shares the mesh entries but makes no GL object. Entries
// hold their asset by weak pointer, which is how Sweep knows what to free, while Release frees
// everything at the end. Uploads change the texture, vertex array and buffer bindings, so a caller
// binds what it needs after asking for it.
GLuint Renderer::Gpu::Texture(const TexturePtr& tex, RenderStats& stats) {
    // A null or zero-width texture falls back to the 1 × 1 white one, so a shader that multiplies
    // by the sample still gives the plain colour.
    if (!tex || tex->width() <= 0) return whiteTexture;
    GpuTexture& g = textures[tex->id()];
    // The id is tested too: a fresh entry has version 0, which alone could pass for an upload.
    if (g.id && g.version == tex->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.owner = tex;
    g.version = tex->version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 tex->pixels().data());
    const GLint wrap = tex->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (tex->mipmaps) {
        // The chain is averaged here rather than by glGenerateMipmap: a software rasteriser
        // draws that as passes over every level and makes the frame wait for all the drawing
        // queued before it (tens of ms for a 64-texel knife in a run).
        int w = tex->width(), h = tex->height();
        const std::uint8_t* src = tex->pixels().data();
        // Sides halve, rounding down but never below 1, until both are 1: 64 × 16 gives 32 × 8, 16
        // × 4, 8 × 2, 4 × 1, 2 × 1 and 1 × 1. A chain that stopped sooner would leave the texture
        // incomplete for the mipmap filter.
        for (int level = 1; w > 1 || h > 1; ++level) {
            const int dw = std::max(1, w / 2), dh = std::max(1, h / 2);
            // The two buffers take turns so that no level overwrites its source: level 1 goes from
            // the texture's pixels into buffer 1, level 2 from there into buffer 0, level 3 back
            // into buffer 1.
            std::vector<std::uint8_t>& dst = mipScratch[level % 2];
            dst.resize(std::size_t(dw) * dh * 4);
            Downsample(src, w, h, dst.data(), dw, 0, 0, dw - 1, dh - 1);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, dw, dh, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst.data());
            src = dst.data(), w = dw, h = dh;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mip levels, so it has to be replaced when there
        // are none.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    ++stats.textureUploads;
    return g.id;
}

// Null means there is nothing to draw. Otherwise the pointer leads into the map, whose elements
// stay in place as it grows, so it holds until Sweep or Release erases the entry.
GpuMesh* Renderer::Gpu::Mesh(const MeshPtr& mesh, RenderStats& stats) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    GpuMesh& g = meshes[mesh->id()];
    // MeshRadius may have made this entry without uploading, so a vertex array must exist as well.
    if (g.vao && g.version == mesh->version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.owner = mesh;
    g.version = mesh->version();
    // The vertex array records the index buffer bound while it is current, so it is bound first,
    // and unbound at the end before other code binds an index buffer.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    FillBuffer(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    FillBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    ++stats.meshUploads;
    return &g;
}

// Compares squared lengths and takes a single root at the end: vertices at (3, 4, 0) and (1, 0, 0)
// give 25 and 1, so the radius is 5. The result has a version of its own, so asking for it does
// not mark the mesh as uploaded.
float Renderer::Gpu::MeshRadius(const MeshPtr& mesh) {
    if (!mesh) return 0;
    GpuMesh& g = meshes[mesh->id()];
    if (g.radiusVersion == mesh->version()) return g.radius;
    if (g.owner.expired()) g.owner = mesh;   // so that Sweep forgets an entry never uploaded
    float farthest = 0;
    for (const MeshVertex& v : mesh->vertices) farthest = std::max(farthest, glm::dot(v.position, v.position));
    g.radius = std::sqrt(farthest);
    g.radiusVersion = mesh->version();
    return g.radius;
}

// An entry that was only measured has zero names, which the glDelete calls ignore. Pictures have
// no owner pointer and are not touched here.
void Renderer::Gpu::Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool Renderer::Gpu::FrameInFlight() const {
    if (!frameFence) return false;
    // A timeout of zero asks without waiting, and no flag asks for a flush. Only a timeout counts
    // as in flight; a signalled fence or a failed wait does not.
    const GLenum state = glClientWaitSync(frameFence, 0, 0);
    return state == GL_TIMEOUT_EXPIRED;
}

// The context must be current. The maps, the page list and the fence are emptied, but the other
// names keep their old values, so nothing may draw through this object afterwards.
void Renderer::Gpu::Release() {
    if (frameFence) glDeleteSync(frameFence);
    frameFence = nullptr;
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    textures.clear();
    for (auto& [id, t] : pictures) glDeleteTextures(1, &t);
    pictures.clear();
    pictureVersions.clear();
    glyphs.Release();
    glDeleteTextures(1, &whiteTexture);
    for (const AtlasPage& page : atlasPages) glDeleteTextures(1, &page.texture);
    atlasPages.clear();
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (resolveColor) glDeleteRenderbuffers(1, &resolveColor);
    const GLuint vaos[] = {particleVao, uiVao};
    glDeleteVertexArrays(2, vaos);
    const GLuint vbos[] = {particleVbo, uiVbo};
    glDeleteBuffers(2, vbos);
    glDeleteProgram(world.id);
    glDeleteProgram(particles.id);
    for (const UiProgram& p : ui) glDeleteProgram(p.id);
    glDeleteProgram(background.id);
}

}  // namespace engine

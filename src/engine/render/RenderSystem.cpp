/*
 * Runs the frame sequence shared by the drawing and the headless renderer, and holds the CPU side
 * of pictures: their store, PNG and JPEG decoding, and PNG encoding. Render times RunSequence,
 * which builds the UI lists, hashes the frame's content and then either skips the frame or calls
 * the virtual drawing hooks in a fixed order. Encoded bytes pass from LoadPicture to
 * DecodePicture, which picks a decoder by signature, and then to AddPicture, which hands out the
 * id. The frame flags are latched at set points of RunSequence, so the order of its steps matters
 * as much as the steps themselves.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cassert>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>
#include <png.h>        // PNG decode and encode (libpng's simplified API)
#include <jpeglib.h>    // JPEG decode (libjpeg-turbo)

#include "engine/core/Log.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

// The smaller of the two ratios wins, so the other axis shows extra canvas. A 1440 × 1280 drawable
// gives min(2, 1) = 1 and a visible size of 1440 × 1280. The drawable is raised to at least 1 × 1
// first, which keeps the scale above zero for the divisions here and in ToCanvas.
CanvasMapping CanvasMapping::For(glm::ivec2 drawable) {
    CanvasMapping m;
    m.drawable = glm::max(drawable, glm::ivec2(1));
    m.scale = std::min(m.drawable.x / kWidth, m.drawable.y / kHeight);
    m.visibleSize = Vec2(m.drawable) / m.scale;
    return m;
}

// Exact inverse of ToPixel: both measure from the drawable's centre and flip y. In a 1080 × 1920
// drawable (scale 1.5), pixel (0, 0) becomes (-360, 640). A change to one must be mirrored in the
// other.
Vec2 CanvasMapping::ToCanvas(const Vec2& pixel) const {
    return {(pixel.x - drawable.x * 0.5f) / scale, (drawable.y * 0.5f - pixel.y) / scale};
}

Vec2 CanvasMapping::ToPixel(const Vec2& c) const {
    return {c.x * scale + drawable.x * 0.5f, drawable.y * 0.5f - c.y * scale};
}

RenderSystem::RenderSystem() : atlas_(&SpriteAtlas::Main()) {}
RenderSystem::~RenderSystem() = default;

// Null and already registered providers are ignored. Registration order is the order of the
// BuildUi calls, and so the order in which items enter the shared list.
void RenderSystem::AddUiProvider(IUiProvider* provider) {
    if (provider && std::find(providers_.begin(), providers_.end(), provider) == providers_.end())
        providers_.push_back(provider);
}

void RenderSystem::RemoveUiProvider(IUiProvider* provider) {
    providers_.erase(std::remove(providers_.begin(), providers_.end(), provider), providers_.end());
}

// The time is taken around RunSequence and not inside it, so that its early returns (headless,
// unchanged) are measured too. The stats are cleared first because the drawing hooks add to them.
void RenderSystem::Render(Scene& scene) {
    stats_ = RenderStats{};
    const auto began = std::chrono::steady_clock::now();
    RunSequence(scene);
    stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

void RenderSystem::RunSequence(Scene& scene) {
    providerList_.Clear();
    // A provider may unregister another while building; iterate over a copy (kept, so that
    // copying allocates nothing once warm).
    providersNow_ = providers_;
    for (IUiProvider* p : providersNow_) p->BuildUi(providerList_);
    UiDrawList& immediate = UiDrawList::Immediate();
    immediate.Clear();
    scene.CallOnGUI();
    ++frames_;
    // Takes over the requests made since the previous frame passed this point, those from BuildUi
    // and OnGUI just above included, then clears the flag. That is why a component has to ask
    // again every frame.
    lastFrameFullRate_ = fullRateRequested_;
    fullRateRequested_ = false;
    // A headless frame ends here, after the UI callbacks and the count, so game code sees the same
    // calls as in a window. It reports itself as changed because no signature is computed to
    // compare.
    if (!drawsFrames()) {
        lastFrameDrawn_ = false;
        lastFrameChanged_ = true;
        return;
    }
    const std::uint64_t signature = FrameSignature(scene, providerList_, immediate, drawableSize(), *atlas_);
    // Before the first drawn frame there is no signature to compare with, so that frame counts as
    // changed whatever its hash is.
    lastFrameChanged_ = !haveSignature_ || signature != lastSignature_;
    if (skipUnchanged_ && !lastFrameChanged_ && !redrawRequested_) {
        lastFrameDrawn_ = false;
        return;
    }
    // Cleared only once the frame is sure to be drawn, and before the hooks run: a request made
    // while drawing therefore survives into the next frame.
    redrawRequested_ = false;
    haveSignature_ = true;
    lastSignature_ = signature;
    WillDraw(providerList_, immediate);
    BeginFrame(scene);
    DrawWorld(scene);
    DrawUi(providerList_);
    DrawUi(immediate);
    EndFrame(scene);
    lastFrameDrawn_ = true;
    ++framesDrawn_;
}

// Goes through the whole sequence again, UI callbacks included. The count is lowered first to
// cancel the increment in RunSequence, and the full-rate answer is put back because the repeated
// pass overwrites it with whatever was requested since.
void RenderSystem::Redraw(Scene& scene) {
    redrawRequested_ = true;
    const bool fullRate = lastFrameFullRate_;
    --frames_;   // the same frame again, not a new one
    Render(scene);
    lastFrameFullRate_ = fullRate;
}

std::uint32_t RenderSystem::LoadPicture(const void* bytes, std::size_t size) {
    TexturePtr image = DecodePicture(bytes, size);
    return image ? AddPicture(std::move(image)) : 0;
}

// Ids count up from 1, which leaves 0 to mean "no picture". The wrap mode is set on the shared
// texture itself, so the caller's pointer sees the change as well.
std::uint32_t RenderSystem::AddPicture(TexturePtr image) {
    assert(image && "AddPicture needs a picture");
    if (!image) return 0;
    image->wrap = TextureWrap::Clamp;
    const std::uint32_t id = nextPicture_++;
    pictures_[id] = Picture{std::move(image)};
    return id;
}

// The entry is gone before the hook runs, so FindPicture returns null for this id inside
// OnPictureReleased.
void RenderSystem::ReleasePicture(std::uint32_t id) {
    if (pictures_.erase(id)) OnPictureReleased(id);
}

glm::ivec2 RenderSystem::PictureSize(std::uint32_t id) const {
    const Picture* p = FindPicture(id);
    return p ? glm::ivec2(p->image->width(), p->image->height()) : glm::ivec2(0);
}

// The pointer leads into a std::map node: adding or releasing other pictures leaves it valid,
// releasing this id does not.
const RenderSystem::Picture* RenderSystem::FindPicture(std::uint32_t id) const {
    auto it = pictures_.find(id);
    return it == pictures_.end() ? nullptr : &it->second;
}

bool NullRenderer::SaveScreenshot(const std::string& path) {
    Log::Error(fmt::format("Render: no screenshot in headless mode ({})", path));
    return false;
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Error(fmt::format("Render: cannot write {}: no picture", path));
        return false;
    }
    // The simplified API rejects a png_image whose version is not set. In the write call below,
    // the first 0 says the samples are already 8-bit and the second that rows are packed, width *
    // 4 bytes apart.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr)) {
        Log::Error(fmt::format("Render: cannot write {}: {}", path, image.message));
        png_image_free(&image);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> NullRenderer::EncodeFramePng() {
    Log::Error("Render: no frame to capture in headless mode");
    return {};
}

std::vector<std::uint8_t> EncodeRgbPng(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return {};
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    // Copies three of every four bytes: for a 2 × 1 image, source offsets 0 and 4 go to offsets 0
    // and 3 of a 6-byte buffer.
    for (std::size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) std::memcpy(&rgb[j], &rgba[i], 3);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Room for the largest PNG the image can become, so it is compressed once; trimmed after.
    std::vector<std::uint8_t> png(PNG_IMAGE_PNG_SIZE_MAX(image));
    // Goes in as the room available and comes back as the bytes written, which the resize below
    // uses.
    png_alloc_size_t size = png.size();
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) {
        Log::Error(fmt::format("Render: cannot encode the frame: {}", image.message));
        png_image_free(&image);
        return {};
    }
    png.resize(size);
    return png;
}

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// ReadJpeg with the message. Everything the jump crosses lives in the caller's JpegRead, so no
// object with a destructor is skipped and no local of ReadJpeg is changed after setjmp.
struct JpegRead {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
};

// client_data is the way back from libjpeg's struct to our JpegRead. The jump makes setjmp in
// ReadJpeg return 1, which leads to its cleanup branch.
[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* read = reinterpret_cast<JpegRead*>(info->client_data);
    (*info->err->format_message)(info, read->message);
    std::longjmp(read->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}   // warnings about damaged data are not fatal; stay quiet

// The error handlers and client_data are set before jpeg_create_decompress, since creation can
// already fail and keeps both fields.
bool ReadJpeg(const std::uint8_t* bytes, std::size_t size, JpegRead& read) {
    read.info.err = jpeg_std_error(&read.errors);
    read.errors.error_exit = &OnJpegError;
    read.errors.emit_message = &OnJpegMessage;
    read.info.client_data = &read;
    // Reached twice when decoding fails: first with 0, then with 1 from OnJpegError. Destroying is
    // valid even if creation failed, because the struct started zeroed.
    if (setjmp(read.jump)) {
        jpeg_destroy_decompress(&read.info);
        return false;
    }
    jpeg_create_decompress(&read.info);
    jpeg_mem_src(&read.info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&read.info, TRUE);
    // Tested right after the header, before libjpeg sets up its decoding buffers and before the
    // resize below, so a tiny file cannot claim a huge amount of memory.
    if (read.info.image_width > static_cast<JDIMENSION>(kMaxPictureSide) ||
        read.info.image_height > static_cast<JDIMENSION>(kMaxPictureSide)) {
        std::snprintf(read.message, sizeof read.message, "picture size %u x %u out of range",
                      read.info.image_width, read.info.image_height);
        jpeg_destroy_decompress(&read.info);
        return false;
    }
    // A libjpeg-turbo extension that writes four bytes a pixel with opaque alpha, so the rows need
    // no conversion for Texture.
    read.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&read.info);
    read.width = static_cast<int>(read.info.output_width);
    read.height = static_cast<int>(read.info.output_height);
    read.rgba.resize(std::size_t(read.width) * std::size_t(read.height) * 4);
    // jpeg_read_scanlines advances output_scanline, so the row pointer is worked out afresh on
    // each pass.
    while (read.info.output_scanline < read.info.output_height) {
        JSAMPROW row = &read.rgba[std::size_t(read.info.output_scanline) * std::size_t(read.width) * 4];
        jpeg_read_scanlines(&read.info, &row, 1);
    }
    jpeg_finish_decompress(&read.info);
    jpeg_destroy_decompress(&read.info);
    return true;
}

// Opening the image reads only its header, which allows the size check before the texture is made.
// The format set afterwards asks libpng to convert whatever the file holds to 8-bit RGBA.
TexturePtr DecodePng(const void* bytes, std::size_t size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        Log::Error(fmt::format("Render: not a picture: {}", image.message));
        return nullptr;
    }
    if (image.width > static_cast<png_uint_32>(kMaxPictureSide) || image.height > static_cast<png_uint_32>(kMaxPictureSide)) {
        Log::Error(fmt::format("Render: not a picture: picture size {} x {} out of range", image.width, image.height));
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    auto tex = std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, tex->pixels().data(), 0, nullptr)) {
        Log::Error(fmt::format("Render: not a picture: {}", image.message));
        png_image_free(&image);
        return nullptr;
    }
    return tex;
}

TexturePtr DecodeJpeg(const void* bytes, std::size_t size) {
    auto read = std::make_unique<JpegRead>();
    if (!ReadJpeg(static_cast<const std::uint8_t*>(bytes), size, *read)) {
        Log::Error(fmt::format("Render: not a picture: {}", read->message));
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(read->width, read->height);
    // Both buffers hold width * height * 4 bytes, so a swap hands the pixels over without a copy.
    tex->pixels().swap(read->rgba);
    return tex;
}

}  // namespace

TexturePtr DecodePicture(const void* bytes, std::size_t size) {
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};
    if (!bytes || size == 0) {
        Log::Error("Render: empty picture");
        return nullptr;
    }
    if (size > kMaxPictureBytes) {
        Log::Error(fmt::format("Render: not a picture: {} bytes is over the limit of {}", size, kMaxPictureBytes));
        return nullptr;
    }
    // The arrays are passed by reference, so sizeof gives their length in bytes (8 and 3). The
    // size is compared first to keep memcmp inside short inputs.
    auto startsWith = [&](const auto& signature) {
        return size >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
    };
    TexturePtr tex;
    if (startsWith(kPngSignature)) tex = DecodePng(bytes, size);
    else if (startsWith(kJpegSignature)) tex = DecodeJpeg(bytes, size);
    else Log::Error("Render: not a picture: neither PNG nor JPEG");
    if (tex) tex->MarkChanged();
    return tex;
}

}  // namespace engine

// The picture codecs: PNG written and read back, JPEG read, and the refusals of bad input
// (other formats, damaged data, oversized pictures), each with a log line and no picture.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>   // the JPEG fixtures are made here

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// A width x height picture whose pixels differ by position, so rows and channels can be checked.
std::vector<std::uint8_t> Pattern(int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
            // Pixel (2, 1) becomes 80, 40, 200, 128. The products wrap at 256, so values repeat
            // only in pictures more than 6 pixels wide or high. The half alpha shows whether a
            // codec keeps it or makes the picture opaque.
            p[0] = static_cast<std::uint8_t>(x * 40), p[1] = static_cast<std::uint8_t>(y * 40), p[2] = 200, p[3] = 128;
        }
    return rgba;
}

// A baseline JPEG of a flat colour, through libjpeg's own encoder.
std::vector<std::uint8_t> Jpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before the compressor is created, since creation can
    // already report errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and enlarges it as needed; out and size
    // are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width, info.image_height = height, info.input_components = 3, info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality follows
    // because the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(width) * 3);
    for (std::size_t i = 0; i < row.size(); i += 3) row[i] = r, row[i + 1] = g, row[i + 2] = b;
    // libjpeg advances next_scanline with each row written, which ends the loop; the same row
    // serves for the whole height.
    while (info.next_scanline < info.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    // Destroying the compressor does not release the output buffer. It came from malloc and
    // belongs to the caller, so it is freed here once copied.
    std::free(out);
    return bytes;
}

std::vector<std::uint8_t> PngFile(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The process id keeps test processes running side by side from overwriting each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("wg_picture_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(WritePng(path.string(), width, height, rgba.data()));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

}  // namespace

TEST(PictureCodec, PngKeepsEveryPixelAndJpegDecodesToRgba) {
    const std::vector<std::uint8_t> rgba = Pattern(5, 3);
    const std::vector<std::uint8_t> file = PngFile(5, 3, rgba);
    const TexturePtr png = DecodePicture(file.data(), file.size());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 5);
    EXPECT_EQ(png->height(), 3);
    EXPECT_EQ(png->pixels(), rgba);   // rows from the top, alpha kept

    // The in-memory encoder drops alpha.
    const std::vector<std::uint8_t> encoded = EncodeRgbPng(5, 3, rgba.data());
    const TexturePtr rgb = DecodePicture(encoded.data(), encoded.size());
    ASSERT_TRUE(rgb);
    // The source alpha is 128 throughout, so 255 here shows that the decoder fills in opaque alpha
    // for a file without any.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(rgb->pixels()[i], rgba[i]);
        EXPECT_EQ(rgb->pixels()[i + 2], rgba[i + 2]);
        EXPECT_EQ(rgb->pixels()[i + 3], 255);
    }

    const std::vector<std::uint8_t> jpeg = Jpeg(16, 8, 200, 40, 90);
    const TexturePtr photo = DecodePicture(jpeg.data(), jpeg.size());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 16);
    EXPECT_EQ(photo->height(), 8);
    // JPEG is lossy even for a flat colour, through colour conversion and quantisation, hence the
    // margin of 6 levels.
    EXPECT_NEAR(photo->pixels()[0], 200, 6);
    EXPECT_NEAR(photo->pixels()[1], 40, 6);
    EXPECT_NEAR(photo->pixels()[2], 90, 6);
    EXPECT_EQ(photo->pixels()[3], 255);
}

TEST(PictureCodec, BadInputIsRefusedWithAReason) {
    const std::vector<std::uint8_t> png = PngFile(4, 4, Pattern(4, 4));
    const std::vector<std::uint8_t> jpeg = Jpeg(16, 16, 10, 20, 30);
    // Wide but tiny files: a side one pixel over the limit.
    const int over = kMaxPictureSide + 1;
    // One row is enough to break the limit, which keeps the picture small: the zeroed buffer holds
    // 4 bytes for each of its pixels.
    const std::vector<std::uint8_t> widePng = PngFile(over, 1, std::vector<std::uint8_t>(std::size_t(over) * 4));
    const std::vector<std::uint8_t> tallJpeg = Jpeg(8, over, 0, 0, 0);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Each input fails at a different depth. The bare 8-byte signature identifies a PNG but brings
    // no header, and 40 bytes of JPEG end inside the first quantisation table, before the
    // picture's size is stated.
    const Case cases[] = {
        {"another format", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, "neither PNG nor JPEG"},
        {"PNG signature alone", {png.begin(), png.begin() + 8}, "not a picture"},
        {"PNG cut short", {png.begin(), png.begin() + png.size() / 2}, "not a picture"},
        {"JPEG cut in its header", {jpeg.begin(), jpeg.begin() + 40}, "not a picture"},
        {"PNG too wide", widePng, "out of range"},
        {"JPEG too tall", tallJpeg, "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so a line logged for an earlier input cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_EQ(DecodePicture(c.bytes.data(), c.bytes.size()), nullptr);
        // The common prefix and the specific reason are both required, so an input refused on the
        // wrong grounds fails the test.
        EXPECT_TRUE(log.Contains("Render: not a picture")) << testing::PrintToString(log.Lines());
        EXPECT_TRUE(log.Contains(c.reason)) << testing::PrintToString(log.Lines());
    }
    LogCapture log;
    // No data at all must give a null picture too, without the pointer being read.
    EXPECT_EQ(DecodePicture(nullptr, 0), nullptr);
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 4, 4, Pattern(4, 4).data()));
    EXPECT_TRUE(log.Contains("Render: cannot write /nonexistent-dir/x.png"));
}

// Decoding the first image into an IndexedImage gives, on every GIF file of
// the tree, on each cut short and with bytes changed, exactly what the
// decoder of one image gave (tests/gif/gif_decodes.txt): the same reason,
// the same sides, pixels and palette. And the Picture of frame 1 says the
// same as the IndexedImage: its indices, its table >> 2 as the palette.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "gif/gif_decode_table.h"
#include "bmp2cbm/version.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

#if BMP2CBM_HAVE_GIF

// The lines of the table by their input's name.
std::map<std::string, std::string> recorded_lines()
{
    std::map<std::string, std::string> lines;
    std::ifstream in(std::string(SOURCE_DIR) + "/tests/gif/gif_decodes.txt");
    for (std::string line; std::getline(in, line);) {
        lines[line.substr(0, line.find(": "))] = line;
    }
    return lines;
}

TEST(GifDecodeTable, EveryInputDecodesAsTheRecordedDecoderDid)
{
    const std::map<std::string, std::string> recorded = recorded_lines();
    ASSERT_FALSE(recorded.empty()) << "tests/gif/gif_decodes.txt is missing";
    std::size_t compared = 0;
    for (const GifTableInput& input : gif_table_inputs(SOURCE_DIR)) {
        const auto line = recorded.find(input.name);
        if (line == recorded.end()) {
            continue;  // a file added since the table was written
        }
        EXPECT_EQ(gif_table_line(input), line->second);
        ++compared;
    }
    EXPECT_EQ(compared, recorded.size()) << "inputs of the table that the tree no longer holds";
}

TEST(GifDecodeTable, FrameOneAsAPictureSaysWhatTheIndexedImageSays)
{
    for (const GifTableInput& input : gif_table_inputs(SOURCE_DIR)) {
        IndexedImage image;
        Picture picture;
        const Reason reason = decode_gif(input.bytes, image);
        ASSERT_EQ(decode_gif(input.bytes, picture), reason) << input.name;
        if (reason != Reason::ok) {
            EXPECT_TRUE(picture.indices.empty() && picture.table.empty() && picture.pixels.empty()) << input.name;
            continue;
        }
        ASSERT_TRUE(picture.palettized()) << input.name;
        EXPECT_EQ(picture.width, image.width) << input.name;
        EXPECT_EQ(picture.height, image.height) << input.name;
        EXPECT_EQ(picture.indices, image.pixels) << input.name;
        Palette palette{};
        for (std::size_t i = 0; i < picture.table.size(); ++i) {
            palette[3 * i] = to_6_bits(picture.table[i].red);
            palette[3 * i + 1] = to_6_bits(picture.table[i].green);
            palette[3 * i + 2] = to_6_bits(picture.table[i].blue);
        }
        EXPECT_EQ(palette, image.palette) << input.name;
    }
}

#else

TEST(GifDecodeTable, SkipsWithoutGiflib)
{
    GTEST_SKIP() << "GIF is left out of this build";
}

#endif

}  // namespace

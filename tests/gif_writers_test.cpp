// GIF files written by common tools (tests/data/gif_writers, made by
// make_gif_writers.sh there): the first image of each decodes to the colours
// of its source picture, with the table in force as the palette and the
// indices giflib's whole-file reader gives.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "conversion_check.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "fixture_names.h"
#include "scratch_dir.h"
#include "source_picture.h"

#if BMP2CBM_HAVE_GIF
#include <gif_lib.h>
#endif

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string gif_writers_dir = std::string(TEST_DATA_DIR) + "/gif_writers/";

struct GifWriterFile {
    const char* gif;
    const char* source;
};

// Every GIF file of the directory and the picture its first image was
// written from.
const GifWriterFile gif_writer_files[] = {
    // Pillow: plain, interlaced (c16: 16 rows and more), two images, a
    // local table on the first image.
    {"c12_pil.gif", "c12.ppm"},
    {"c200_pil.gif", "c200.ppm"},
    {"c16_pil.gif", "c16.ppm"},
    {"c12_pil_frames.gif", "c12.ppm"},
    {"c12_pil_local.gif", "c12.ppm"},
    // ImageMagick: plain, -interlace GIF, -page on a larger screen, two images.
    {"c12_im.gif", "c12.ppm"},
    {"c200_im.gif", "c200.ppm"},
    {"c16_im_interlaced.gif", "c16.ppm"},
    {"c12screen_im_page.gif", "c12screen.ppm"},
    {"c12_im_frames.gif", "c12.ppm"},
    // gifsicle: --interlace, --position on a larger --logical-screen, --merge.
    {"c12_gifsicle_interlaced.gif", "c12.ppm"},
    {"c200_gifsicle_interlaced.gif", "c200.ppm"},
    {"c12screen_gifsicle_position.gif", "c12screen.ppm"},
    {"c12_gifsicle_merged.gif", "c12.ppm"},
};

#if BMP2CBM_HAVE_GIF

void PrintTo(const GifWriterFile& file, std::ostream* out) { *out << file.gif; }

std::string test_name(const testing::TestParamInfo<GifWriterFile>& info)
{
    return file_test_name(info.param.gif);
}

// The first image as giflib's whole-file reader gives it, put on its screen
// the way decode_gif documents, for comparison.
struct SlurpedPicture {
    bool read = false;
    std::size_t width = 0;
    std::size_t height = 0;
    Bytes indices;
    std::vector<GifColorType> table;  // the table in force
};

struct SlurpSource {
    const Bytes* bytes;
    std::size_t position = 0;
};

int read_slurp_bytes(GifFileType* gif, GifByteType* destination, int wanted)
{
    auto& source = *static_cast<SlurpSource*>(gif->UserData);
    const std::size_t count = std::min(static_cast<std::size_t>(wanted), source.bytes->size() - source.position);
    std::memcpy(destination, source.bytes->data() + source.position, count);
    source.position += count;
    return static_cast<int>(count);
}

SlurpedPicture slurp_first_image(const Bytes& file)
{
    SlurpSource source{&file};
    int error = 0;
    const auto close = [](GifFileType* gif) { DGifCloseFile(gif, nullptr); };
    const std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&source, read_slurp_bytes, &error), close);
    if (!gif || DGifSlurp(gif.get()) == GIF_ERROR || gif->ImageCount < 1) {
        return {};
    }
    const SavedImage& first = gif->SavedImages[0];
    const GifImageDesc& desc = first.ImageDesc;
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    SlurpedPicture picture;
    picture.read = true;
    picture.width = static_cast<std::size_t>(gif->SWidth);
    picture.height = static_cast<std::size_t>(gif->SHeight);
    picture.table.assign(map->Colors, map->Colors + map->ColorCount);
    const int background = gif->SBackGroundColor < map->ColorCount ? gif->SBackGroundColor : 0;
    picture.indices.assign(picture.width * picture.height, static_cast<std::uint8_t>(background));
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            const std::size_t screen_x = static_cast<std::size_t>(desc.Left + x);
            const std::size_t screen_y = static_cast<std::size_t>(desc.Top + y);
            if (screen_x < picture.width && screen_y < picture.height) {
                picture.indices[screen_y * picture.width + screen_x] = first.RasterBits[y * desc.Width + x];
            }
        }
    }
    return picture;
}

class GifWriterFiles : public testing::TestWithParam<GifWriterFile> {};

TEST_P(GifWriterFiles, DecodeToTheSourceColoursWithTheTableInForce)
{
    const GifWriterFile& file = GetParam();
    const SourcePicture source = read_source_picture(gif_writers_dir + file.source);
    ASSERT_FALSE(source.rgb.empty()) << "cannot read " << file.source;
    const Bytes bytes = read_bytes(gif_writers_dir + file.gif);
    ASSERT_FALSE(bytes.empty()) << "cannot read " << file.gif;

    IndexedImage image;
    const LoadStatus status = decode_gif(bytes, image);
    ASSERT_EQ(int{status}, int{LOAD_OK}) << load_status_text(status);
    ASSERT_EQ(image.width, source.width);
    ASSERT_EQ(image.height, source.height);
    ASSERT_EQ(image.pixels.size(), source.width * source.height);
    ASSERT_EQ(image.palette.size(), palette_block_size);

    const std::size_t wrong_pixels = count_wrong_pixels(image, source.rgb, source.width);
    EXPECT_EQ(wrong_pixels, 0u);

    // The palette is the table in force, the pixels its indices as stored.
    const SlurpedPicture slurped = slurp_first_image(bytes);
    ASSERT_TRUE(slurped.read) << "giflib's DGifSlurp cannot read " << file.gif;
    Bytes table_palette(palette_block_size, 0);
    for (std::size_t i = 0; i < slurped.table.size(); ++i) {
        table_palette[3 * i] = to_6_bits(slurped.table[i].Red);
        table_palette[3 * i + 1] = to_6_bits(slurped.table[i].Green);
        table_palette[3 * i + 2] = to_6_bits(slurped.table[i].Blue);
    }
    EXPECT_EQ(image.palette, table_palette);
    EXPECT_EQ(image.pixels, slurped.indices);

    // The CBM palette: the entries in use, in ascending order of index.
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    ASSERT_EQ(build_cbm(image, cbm, encoded_length), ENCODE_OK);
    EXPECT_EQ(std::size_t{cbm.colour_count}, distinct_colours(source.rgb));
    std::array<bool, palette_entry_count> used{};
    for (const std::uint8_t index : slurped.indices) {
        used[index] = true;
    }
    Bytes in_use;
    for (std::size_t index = 0; index < palette_entry_count; ++index) {
        if (used[index]) {
            in_use.insert(in_use.end(), table_palette.begin() + static_cast<std::ptrdiff_t>(3 * index),
                          table_palette.begin() + static_cast<std::ptrdiff_t>(3 * index + 3));
        }
    }
    EXPECT_EQ(Bytes(cbm.palette.begin(), cbm.palette.begin() + 3 * cbm.colour_count), in_use);
}

INSTANTIATE_TEST_SUITE_P(Files, GifWriterFiles, testing::ValuesIn(gif_writer_files), test_name);

// The checks of the damage tests and the fuzz target, on every GIF file.
TEST(GifFixtures, EveryGifFileConvertsSoundly)
{
    for (const GifWriterFile& file : gif_writer_files) {
        const ConversionCheck check = check_conversion(read_bytes(gif_writers_dir + file.gif));
        EXPECT_EQ(check.load_status, LOAD_OK) << file.gif;
        EXPECT_EQ(check.fault, CONVERSION_SOUND) << file.gif << ": " << describe(check);
    }
}

#else

TEST(GifWriterFiles, Skip)
{
    GTEST_SKIP() << "GIF is left out of this build: install libgif-dev (Debian) and configure again";
}

#endif

// A file added to the directory but not to the table would go untested.
TEST(GifWriterTable, ListsEveryGifFileOfTheDirectory)
{
    std::set<std::string> listed;
    for (const GifWriterFile& file : gif_writer_files) {
        listed.insert(file.gif);
    }
    EXPECT_EQ(listed, file_names_with_extension(gif_writers_dir, ".gif"));
}

}  // namespace

// BMP files written by common tools (tests/data/writers, made by
// make_writers.sh there) decode to the colours of their source pictures.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "fixture_names.h"
#include "scratch_dir.h"
#include "source_picture.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string writers_dir = std::string(TEST_DATA_DIR) + "/writers/";

struct WriterFile {
    const char* bmp;
    const char* source;
    bool direct_colour = false;  // 16, 24 or 32 bits: the palette is in ascending key order
};

void PrintTo(const WriterFile& file, std::ostream* out) { *out << file.bmp; }

// Every BMP file of the directory and the picture it was written from.
const WriterFile writer_files[] = {
    // ImageMagick: BMP2 (12-byte header), BMP3 (40), BMP (124); _rle with -compress RLE.
    {"c2_im_bmp2.bmp", "c2.ppm"},
    {"c2_im_bmp2_rle.bmp", "c2.ppm"},
    {"c2_im_bmp3.bmp", "c2.ppm"},
    {"c2_im_bmp3_rle.bmp", "c2.ppm"},
    {"c2_im_bmp.bmp", "c2.ppm"},
    {"c2_im_bmp_rle.bmp", "c2.ppm"},
    {"c12_im_bmp2.bmp", "c12.ppm"},
    {"c12_im_bmp2_rle.bmp", "c12.ppm"},
    {"c12_im_bmp3.bmp", "c12.ppm"},
    {"c12_im_bmp3_rle.bmp", "c12.ppm"},
    {"c12_im_bmp.bmp", "c12.ppm"},
    {"c12_im_bmp_rle.bmp", "c12.ppm"},
    {"c200_im_bmp2.bmp", "c200.ppm"},
    {"c200_im_bmp3.bmp", "c200.ppm"},
    {"c200_im_bmp3_rle.bmp", "c200.ppm"},
    {"c200_im_bmp.bmp", "c200.ppm"},
    {"c200_im_bmp_rle.bmp", "c200.ppm"},
    // netpbm's ppmtobmp with -windows (40-byte header) and -os2 (12-byte header).
    {"c2_ppmtobmp_win_1bit.bmp", "c2.ppm"},
    {"c2_ppmtobmp_win_4bit.bmp", "c2.ppm"},
    {"c2_ppmtobmp_win_8bit.bmp", "c2.ppm"},
    {"c2_ppmtobmp_os2_1bit.bmp", "c2.ppm"},
    {"c2_ppmtobmp_os2_4bit.bmp", "c2.ppm"},
    {"c2_ppmtobmp_os2_8bit.bmp", "c2.ppm"},
    {"c12_ppmtobmp_win_4bit.bmp", "c12.ppm"},
    {"c12_ppmtobmp_win_8bit.bmp", "c12.ppm"},
    {"c12_ppmtobmp_os2_4bit.bmp", "c12.ppm"},
    {"c12_ppmtobmp_os2_8bit.bmp", "c12.ppm"},
    {"c200_ppmtobmp_win_8bit.bmp", "c200.ppm"},
    {"c200_ppmtobmp_os2_8bit.bmp", "c200.ppm"},
    // Pillow in modes 1, L and P.
    {"bw_pil_1.bmp", "bw.ppm"},
    {"grey_pil_l.bmp", "grey.ppm"},
    {"c2_pil_p.bmp", "c2.ppm"},
    {"c12_pil_p.bmp", "c12.ppm"},
    {"c200_pil_p.bmp", "c200.ppm"},
    // True colour. ImageMagick: 24 bits under BMP3, BMP2 and BMP; 32 bits
    // uncompressed (BMP3 with bmp3:alpha) and with bit fields (BMP); 16-bit
    // bit fields 5-5-5, 1-5-5-5, 5-6-5 and 4-4-4-4 (bmp:subtype), of pictures
    // whose colours those fields hold exactly.
    {"c12_im_bmp3_24.bmp", "c12.ppm", true},
    {"c12_im_bmp2_24.bmp", "c12.ppm", true},
    {"c12_im_bmp_24.bmp", "c12.ppm", true},
    {"c12_im_bmp3_32.bmp", "c12.ppm", true},
    {"c12_im_bmp_32bf.bmp", "c12.ppm", true},
    {"c200_im_bmp3_24.bmp", "c200.ppm", true},
    {"c200_im_bmp2_24.bmp", "c200.ppm", true},
    {"c200_im_bmp_24.bmp", "c200.ppm", true},
    {"c200_im_bmp3_32.bmp", "c200.ppm", true},
    {"c200_im_bmp_32bf.bmp", "c200.ppm", true},
    {"e555_im_bmp_555.bmp", "e555.ppm", true},
    {"e555_im_bmp_1555.bmp", "e555.ppm", true},
    {"e565_im_bmp_565.bmp", "e565.ppm", true},
    {"e444_im_bmp_4444.bmp", "e444.ppm", true},
    // ppmtobmp -bpp=24 with -windows and -os2.
    {"c12_ppmtobmp_win_24bit.bmp", "c12.ppm", true},
    {"c12_ppmtobmp_os2_24bit.bmp", "c12.ppm", true},
    {"c200_ppmtobmp_win_24bit.bmp", "c200.ppm", true},
    {"c200_ppmtobmp_os2_24bit.bmp", "c200.ppm", true},
    // Pillow in modes RGB (24 bits) and RGBA (32 bits).
    {"c12_pil_rgb.bmp", "c12.ppm", true},
    {"c12_pil_rgba.bmp", "c12.ppm", true},
    {"c200_pil_rgb.bmp", "c200.ppm", true},
    {"c200_pil_rgba.bmp", "c200.ppm", true},
};

class WriterFiles : public testing::TestWithParam<WriterFile> {};

TEST_P(WriterFiles, DecodeToTheSourceColoursAndEncode)
{
    const WriterFile& file = GetParam();
    const SourcePicture source = read_source_picture(writers_dir + file.source);
    ASSERT_FALSE(source.rgb.empty()) << "cannot read " << file.source;
    const Bytes bytes = read_bytes(writers_dir + file.bmp);
    ASSERT_FALSE(bytes.empty()) << "cannot read " << file.bmp;

    IndexedImage image;
    const LoadStatus status = decode_bmp(bytes, image);
    ASSERT_EQ(int{status}, int{LOAD_OK}) << load_status_text(status);
    ASSERT_EQ(image.width, source.width);
    ASSERT_EQ(image.height, source.height);
    ASSERT_EQ(image.pixels.size(), source.width * source.height);
    ASSERT_EQ(image.palette.size(), palette_block_size);

    const std::size_t wrong_pixels = count_wrong_pixels(image, source.rgb, source.width);
    EXPECT_EQ(wrong_pixels, 0u);

    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    ASSERT_EQ(build_cbm(image, cbm, encoded_length), ENCODE_OK);
    EXPECT_EQ(std::size_t{cbm.colour_count}, distinct_colours(source.rgb));
    if (file.direct_colour) {
        // Exactly the distinct colours, in ascending order of
        // red x 4096 + green x 64 + blue.
        const auto key = [&cbm](std::size_t e) {
            const std::uint8_t* entry = &cbm.palette[palette_entry_size * e];
            return entry[0] << 12 | entry[1] << 6 | entry[2];
        };
        for (std::size_t e = 1; e < cbm.colour_count; ++e) {
            EXPECT_LT(key(e - 1), key(e)) << "palette entry " << e;
        }
    }
}

std::string test_name(const testing::TestParamInfo<WriterFile>& info)
{
    return file_test_name(info.param.bmp);
}

INSTANTIATE_TEST_SUITE_P(Files, WriterFiles, testing::ValuesIn(writer_files), test_name);

// A file added to the directory but not to the table would go untested.
TEST(WriterTable, ListsEveryBmpFileOfTheDirectory)
{
    std::set<std::string> listed;
    for (const WriterFile& file : writer_files) {
        listed.insert(file.bmp);
    }
    EXPECT_EQ(listed, file_names_with_extension(writers_dir, ".bmp"));
}

}  // namespace

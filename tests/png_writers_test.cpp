// PNG files written by common tools (tests/data/png_writers, made by
// make_writers.sh there) decode to the colours of their source pictures,
// with the palette in the stated order: the entries in use in ascending
// order of their index for a palette file, the reduced colours in
// ascending order for every other kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "netpbm_reader.h"
#include "bmp2cbm/png/png_decode_internal.h"
#include "fixture_names.h"
#include "scratch_dir.h"
#include "source_picture.h"

using namespace bmp2cbm;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The trailing slash matters, since file names are appended directly.
const std::string writers_dir = std::string(TEST_DATA_DIR) + "/png_writers/";

// The colour type is the number PNG stores: 0 grey, 2 red-green-blue, 3 palette, 4 grey with
// alpha, 6 red-green-blue with alpha. The bit depth counts the bits of one sample, or of one index
// in a palette file, not of a whole pixel.
struct WriterFile {
    const char* png;
    const char* source;
    int colour_type;
    int bit_depth;
    bool interlaced;
};

// googletest prints the parameter through this function, so a failing case is named by its PNG
// file.
void PrintTo(const WriterFile& file, std::ostream* out) { *out << file.png; }

// Every PNG file of the directory, the picture it was written from and the
// kind its writer was asked for.
const WriterFile writer_files[] = {
    // Pillow.
    {"c12_pil_p4.png", "c12.ppm", 3, 4, false},
    {"c12_pil_rgb8.png", "c12.ppm", 2, 8, false},
    {"c200_pil_p8.png", "c200.ppm", 3, 8, false},
    {"c200_pil_rgb8.png", "c200.ppm", 2, 8, false},
    {"c200_pil_rgba8.png", "c200.ppm", 6, 8, false},
    {"c2_pil_p1.png", "c2.ppm", 3, 1, false},
    {"c4_pil_p2.png", "c4.ppm", 3, 2, false},
    {"g2_pil_g1.png", "g2.pgm", 0, 1, false},
    {"g40w_pil_g16.png", "g40w.pgm", 0, 16, false},
    {"g60_pil_g8.png", "g60.pgm", 0, 8, false},
    {"g60_pil_ga8.png", "g60.pgm", 4, 8, false},
    // ImageMagick.
    {"c12_im_i_p4.png", "c12.ppm", 3, 4, true},
    {"c12_im_p4.png", "c12.ppm", 3, 4, false},
    {"c200_im_i_p8.png", "c200.ppm", 3, 8, true},
    {"c200_im_i_rgb8.png", "c200.ppm", 2, 8, true},
    {"c200_im_i_rgba8.png", "c200.ppm", 6, 8, true},
    {"c200_im_p8.png", "c200.ppm", 3, 8, false},
    {"c200_im_rgb8.png", "c200.ppm", 2, 8, false},
    {"c200_im_rgba8.png", "c200.ppm", 6, 8, false},
    {"c2_im_i_p1.png", "c2.ppm", 3, 1, true},
    {"c2_im_p1.png", "c2.ppm", 3, 1, false},
    {"c40w_im_i_rgb16.png", "c40w.ppm", 2, 16, true},
    {"c40w_im_i_rgba16.png", "c40w.ppm", 6, 16, true},
    {"c40w_im_rgb16.png", "c40w.ppm", 2, 16, false},
    {"c40w_im_rgba16.png", "c40w.ppm", 6, 16, false},
    {"c4_im_i_p2.png", "c4.ppm", 3, 2, true},
    {"c4_im_p2.png", "c4.ppm", 3, 2, false},
    {"g16_im_g4.png", "g16.pgm", 0, 4, false},
    {"g16_im_i_g4.png", "g16.pgm", 0, 4, true},
    {"g2_im_g1.png", "g2.pgm", 0, 1, false},
    {"g2_im_i_g1.png", "g2.pgm", 0, 1, true},
    {"g40w_im_g16.png", "g40w.pgm", 0, 16, false},
    {"g40w_im_ga16.png", "g40w.pgm", 4, 16, false},
    {"g40w_im_i_g16.png", "g40w.pgm", 0, 16, true},
    {"g40w_im_i_ga16.png", "g40w.pgm", 4, 16, true},
    {"g4_im_g2.png", "g4.pgm", 0, 2, false},
    {"g4_im_i_g2.png", "g4.pgm", 0, 2, true},
    {"g60_im_g8.png", "g60.pgm", 0, 8, false},
    {"g60_im_ga8.png", "g60.pgm", 4, 8, false},
    {"g60_im_i_g8.png", "g60.pgm", 0, 8, true},
    {"g60_im_i_ga8.png", "g60.pgm", 4, 8, true},
    // netpbm pnmtopng.
    {"c12_pnmtopng_i_p4.png", "c12.ppm", 3, 4, true},
    {"c12_pnmtopng_p4.png", "c12.ppm", 3, 4, false},
    {"c200_pnmtopng_i_p8.png", "c200.ppm", 3, 8, true},
    {"c200_pnmtopng_i_rgb8.png", "c200.ppm", 2, 8, true},
    {"c200_pnmtopng_i_rgba8.png", "c200.ppm", 6, 8, true},
    {"c200_pnmtopng_p8.png", "c200.ppm", 3, 8, false},
    {"c200_pnmtopng_rgb8.png", "c200.ppm", 2, 8, false},
    {"c200_pnmtopng_rgba8.png", "c200.ppm", 6, 8, false},
    {"c2_pnmtopng_i_p1.png", "c2.ppm", 3, 1, true},
    {"c2_pnmtopng_p1.png", "c2.ppm", 3, 1, false},
    {"c40w_pnmtopng_i_rgb16.png", "c40w.ppm", 2, 16, true},
    {"c40w_pnmtopng_i_rgba16.png", "c40w.ppm", 6, 16, true},
    {"c40w_pnmtopng_rgb16.png", "c40w.ppm", 2, 16, false},
    {"c40w_pnmtopng_rgba16.png", "c40w.ppm", 6, 16, false},
    {"c4_pnmtopng_i_p2.png", "c4.ppm", 3, 2, true},
    {"c4_pnmtopng_p2.png", "c4.ppm", 3, 2, false},
    {"g16_pnmtopng_g4.png", "g16.pgm", 0, 4, false},
    {"g16_pnmtopng_i_g4.png", "g16.pgm", 0, 4, true},
    {"g2_pnmtopng_g1.png", "g2.pgm", 0, 1, false},
    {"g2_pnmtopng_i_g1.png", "g2.pgm", 0, 1, true},
    {"g40w_pnmtopng_g16.png", "g40w.pgm", 0, 16, false},
    {"g40w_pnmtopng_ga16.png", "g40w.pgm", 4, 16, false},
    {"g40w_pnmtopng_i_g16.png", "g40w.pgm", 0, 16, true},
    {"g40w_pnmtopng_i_ga16.png", "g40w.pgm", 4, 16, true},
    {"g4_pnmtopng_g2.png", "g4.pgm", 0, 2, false},
    {"g4_pnmtopng_i_g2.png", "g4.pgm", 0, 2, true},
    {"g60_pnmtopng_g8.png", "g60.pgm", 0, 8, false},
    {"g60_pnmtopng_ga8.png", "g60.pgm", 4, 8, false},
    {"g60_pnmtopng_i_g8.png", "g60.pgm", 0, 8, true},
    {"g60_pnmtopng_i_ga8.png", "g60.pgm", 4, 8, true},
};

// Packs three 6-bit components into 18 bits with red on top, so that comparing keys as numbers
// compares red first, then green, then blue. Components 1, 2, 3 give 4096 + 128 + 3 = 4227. The
// pointer must be at the red byte of a pixel with two more bytes after it.
std::uint32_t reduced_key(const std::uint8_t* rgb)
{
    return std::uint32_t{to_6_bits(rgb[0])} << 12 | std::uint32_t{to_6_bits(rgb[1])} << 6 | to_6_bits(rgb[2]);
}

// The CBM palette the stated order gives: for a palette file, the source
// colour of the entries in use (indices as Pillow read them) in ascending
// order of their index; otherwise the distinct reduced colours in
// ascending order of red x 4096 + green x 64 + blue.
Bytes expected_palette(const WriterFile& file, const Bytes& source_rgb)
{
    std::vector<std::uint32_t> keys;
    if (file.colour_type == 3) {
        const std::string name(file.png);
        // Dropping the four characters of ".png" gives the name of the index picture:
        // c12_pil_p4.png is paired with indices/c12_pil_p4.pgm.
        const NetpbmPicture indices = read_netpbm(writers_dir + "indices/" + name.substr(0, name.size() - 4) + ".pgm");
        // There is one index for each pixel and three source bytes, so the sizes must differ by a
        // factor of 3. The lookups below rely on this, because a position among the indices is
        // turned into an offset into source_rgb.
        EXPECT_EQ(indices.samples.size() * 3, source_rgb.size()) << "no indices for " << file.png;
        // The set drops repeated indices and walks them in ascending order, which is the order
        // stated for palette files.
        std::set<std::uint16_t> used(indices.samples.begin(), indices.samples.end());
        for (const std::uint16_t index : used) {
            // The first pixel that uses an index supplies its colour. The search always succeeds
            // because the set was filled from the same samples. If index 4 first appears at pixel
            // 10, its colour starts at source byte 30.
            const auto first = std::find(indices.samples.begin(), indices.samples.end(), index);
            // Keys go into a vector without removing duplicates: two indices whose colours reduce
            // to the same key remain two palette entries.
            keys.push_back(reduced_key(&source_rgb[3 * static_cast<std::size_t>(first - indices.samples.begin())]));
        }
    } else {
        // Outside palette files equal reduced colours count once, even when their source colours
        // differ, and the order of the set is already the ascending order wanted.
        std::set<std::uint32_t> distinct;
        for (std::size_t i = 0; i < source_rgb.size(); i += 3) {
            distinct.insert(reduced_key(&source_rgb[i]));
        }
        keys.assign(distinct.begin(), distinct.end());
    }
    Bytes palette;
    for (const std::uint32_t key : keys) {
        // Undoes the packing of reduced_key. For 4227, shifting by 12 gives 1, shifting by 6 gives
        // 66, which the mask cuts to 2, and the low six bits give 3. Red needs no mask because no
        // bits lie above it.
        palette.insert(palette.end(), {static_cast<std::uint8_t>(key >> 12), static_cast<std::uint8_t>(key >> 6 & 63),
                                       static_cast<std::uint8_t>(key & 63)});
    }
    return palette;
}

class PngWriterFiles : public testing::TestWithParam<WriterFile> {};

TEST_P(PngWriterFiles, DecodeToTheSourceColoursWithThePaletteInTheStatedOrder)
{
    const WriterFile& file = GetParam();
    const NetpbmPicture source = read_netpbm(writers_dir + file.source);
    // A channel count of 0 marks a picture that could not be read. Stopping here keeps an absent
    // source from showing up as wrong colours.
    ASSERT_GT(source.channels, 0u) << "cannot read " << file.source;
    // Grey sources are expanded too, so from here on each pixel takes three bytes whatever the
    // kind of the source.
    const Bytes source_rgb = rgb_8_bits(source);
    const Bytes bytes = read_bytes(writers_dir + file.png);
    ASSERT_FALSE(bytes.empty()) << "cannot read " << file.png;

    PngSamples samples;
    ASSERT_EQ(read_png_samples(bytes, samples), LOAD_OK);
    // These three checks tie the file to its row in the table. Without them a file regenerated in
    // another kind could still decode to the right colours, and the kind it stands for would go
    // untested.
    EXPECT_EQ(samples.colour_type, file.colour_type);
    EXPECT_EQ(samples.bit_depth, file.bit_depth);
    EXPECT_EQ(samples.interlaced, file.interlaced);

    IndexedImage image;
    const LoadStatus status = decode_png(bytes, image);
    ASSERT_EQ(status, LOAD_OK) << load_status_text(status);
    // The size is asserted before the pixels are compared, because both pictures are then walked
    // with the same width.
    ASSERT_EQ(image.width, source.width);
    ASSERT_EQ(image.height, source.height);
    const std::size_t wrong_pixels = count_wrong_pixels(image, source_rgb, source.width);
    EXPECT_EQ(wrong_pixels, 0u);

    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    // The stated order applies to the palette of the converted picture, so the decoded image is
    // taken through build_cbm before its palette is examined.
    ASSERT_EQ(build_cbm(image, cbm, encoded_length), ENCODE_OK);
    // Only the first colour_count entries belong to the picture. With 12 colours that is the first
    // 36 bytes, and the rest of the block is left out of the comparison.
    const Bytes palette(cbm.palette.begin(), cbm.palette.begin() + 3 * cbm.colour_count);
    EXPECT_EQ(palette, expected_palette(file, source_rgb));
}

// googletest calls this for each row. The names must be unique within the suite and cannot contain
// the dot of a file name.
std::string test_name(const testing::TestParamInfo<WriterFile>& info)
{
    return file_test_name(info.param.png);
}

INSTANTIATE_TEST_SUITE_P(Files, PngWriterFiles, testing::ValuesIn(writer_files), test_name);

// A file added to the directory but not to the table would go untested.
TEST(PngWriterTable, ListsEveryPngFileOfTheDirectory)
{
    // Sets make the order of the rows irrelevant. The comparison works both ways, so a row whose
    // file is absent fails as well.
    std::set<std::string> listed;
    for (const WriterFile& file : writer_files) {
        listed.insert(file.png);
    }
    EXPECT_EQ(listed, file_names_with_extension(writers_dir, ".png"));
}

// Every colour type and bit depth comes from at least two writers, and
// interlaced from at least two.
TEST(PngWriterTable, HoldsEveryKindFromTwoWritersInterlacedToo)
{
    // These fifteen pairs are all the combinations of colour type and bit depth that PNG allows.
    for (const auto& [type, depth] : std::vector<std::pair<int, int>>{
             {0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1}, {3, 2}, {3, 4}, {3, 8},
             {4, 8}, {4, 16}, {6, 8}, {6, 16}}) {
        // Sets count a writer once, however many of its files have this kind.
        std::set<std::string> writers;
        std::set<std::string> interlacing_writers;
        for (const WriterFile& file : writer_files) {
            if (file.colour_type == type && file.bit_depth == depth) {
                const std::string name = file.png;
                // The writer is the text between the first two underscores. In c12_im_i_p4.png
                // they are at positions 3 and 6, so 6 - 3 - 1 = 2 characters are taken, giving
                // "im". A new file name must keep this form, or its writer is counted under a
                // wrong name.
                const std::string writer = name.substr(name.find('_') + 1, name.find('_', name.find('_') + 1) - name.find('_') - 1);
                writers.insert(writer);
                if (file.interlaced) {
                    interlacing_writers.insert(writer);
                }
            }
        }
        // EXPECT lets the loop go on, so one run reports every kind that lacks a writer.
        EXPECT_GE(writers.size(), 2u) << "type " << type << ", depth " << depth;
        EXPECT_GE(interlacing_writers.size(), 2u) << "type " << type << ", depth " << depth;
    }
}

}  // namespace

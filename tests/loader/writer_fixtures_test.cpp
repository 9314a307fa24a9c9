// Picture files written by common tools, each beside the picture it was
// written from (tests/data/writers: BMP, png_writers: PNG, gif_writers: GIF;
// their README and script say how they were made). Each decodes through
// decode_picture to its source picture's colours, reduced to 6 bits, at
// every pixel; keeps the indices another reader finds in it; and converts
// to a CBM file whose palette is in the stated order: the entries in use in
// ascending order of their index for a file with a colour table, the
// distinct reduced colours in ascending order for a direct-colour one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/png/png_decode_internal.h"
#include "bmp2cbm/version.h"
#include "support/bytes.h"
#include "support/conversion_check.h"
#include "support/fixture_names.h"
#include "support/netpbm_reader.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"
#include "support/source_picture.h"

#if BMP2CBM_HAVE_GIF
#include <gif_lib.h>
#endif

using namespace bmp2cbm;

namespace {

// What a PNG file's IHDR states.
struct PngHeader {
    int colour_type = 0;
    int bit_depth = 0;
    bool interlaced = false;
};

struct WriterFixture {
    PictureKind kind = PictureKind::unknown;
    const char* file = "";
    const char* source = "";     // the picture it was written from (the first image, for a GIF file)
    bool direct_colour = false;  // no colour table: the palette comes from the colours
    PngHeader png;
};

void PrintTo(const WriterFixture& fixture, std::ostream* out) { *out << fixture.file; }

constexpr WriterFixture bmp_fixture(const char* file, const char* source)
{
    return {PictureKind::bmp, file, source, false, {}};
}

constexpr WriterFixture bmp_direct_fixture(const char* file, const char* source)
{
    return {PictureKind::bmp, file, source, true, {}};
}

constexpr WriterFixture png_fixture(const char* file, const char* source, int colour_type, int bit_depth,
                                    bool interlaced)
{
    return {PictureKind::png, file, source, colour_type != png_colour_type_palette,
            {colour_type, bit_depth, interlaced}};
}

constexpr WriterFixture gif_fixture(const char* file, const char* source)
{
    return {PictureKind::gif, file, source, false, {}};
}

// Every file of the three directories.
const WriterFixture writer_fixtures[] = {
    // BMP. ImageMagick: BMP2 (12-byte header), BMP3 (40), BMP (124); _rle
    // with -compress RLE.
    bmp_fixture("c2_im_bmp2.bmp", "c2.ppm"),
    bmp_fixture("c2_im_bmp2_rle.bmp", "c2.ppm"),
    bmp_fixture("c2_im_bmp3.bmp", "c2.ppm"),
    bmp_fixture("c2_im_bmp3_rle.bmp", "c2.ppm"),
    bmp_fixture("c2_im_bmp.bmp", "c2.ppm"),
    bmp_fixture("c2_im_bmp_rle.bmp", "c2.ppm"),
    bmp_fixture("c12_im_bmp2.bmp", "c12.ppm"),
    bmp_fixture("c12_im_bmp2_rle.bmp", "c12.ppm"),
    bmp_fixture("c12_im_bmp3.bmp", "c12.ppm"),
    bmp_fixture("c12_im_bmp3_rle.bmp", "c12.ppm"),
    bmp_fixture("c12_im_bmp.bmp", "c12.ppm"),
    bmp_fixture("c12_im_bmp_rle.bmp", "c12.ppm"),
    bmp_fixture("c200_im_bmp2.bmp", "c200.ppm"),
    bmp_fixture("c200_im_bmp3.bmp", "c200.ppm"),
    bmp_fixture("c200_im_bmp3_rle.bmp", "c200.ppm"),
    bmp_fixture("c200_im_bmp.bmp", "c200.ppm"),
    bmp_fixture("c200_im_bmp_rle.bmp", "c200.ppm"),
    // netpbm's ppmtobmp with -windows (40-byte header) and -os2 (12-byte header).
    bmp_fixture("c2_ppmtobmp_win_1bit.bmp", "c2.ppm"),
    bmp_fixture("c2_ppmtobmp_win_4bit.bmp", "c2.ppm"),
    bmp_fixture("c2_ppmtobmp_win_8bit.bmp", "c2.ppm"),
    bmp_fixture("c2_ppmtobmp_os2_1bit.bmp", "c2.ppm"),
    bmp_fixture("c2_ppmtobmp_os2_4bit.bmp", "c2.ppm"),
    bmp_fixture("c2_ppmtobmp_os2_8bit.bmp", "c2.ppm"),
    bmp_fixture("c12_ppmtobmp_win_4bit.bmp", "c12.ppm"),
    bmp_fixture("c12_ppmtobmp_win_8bit.bmp", "c12.ppm"),
    bmp_fixture("c12_ppmtobmp_os2_4bit.bmp", "c12.ppm"),
    bmp_fixture("c12_ppmtobmp_os2_8bit.bmp", "c12.ppm"),
    bmp_fixture("c200_ppmtobmp_win_8bit.bmp", "c200.ppm"),
    bmp_fixture("c200_ppmtobmp_os2_8bit.bmp", "c200.ppm"),
    // Pillow in modes 1, L and P.
    bmp_fixture("bw_pil_1.bmp", "bw.ppm"),
    bmp_fixture("grey_pil_l.bmp", "grey.ppm"),
    bmp_fixture("c2_pil_p.bmp", "c2.ppm"),
    bmp_fixture("c12_pil_p.bmp", "c12.ppm"),
    bmp_fixture("c200_pil_p.bmp", "c200.ppm"),
    // True colour. ImageMagick: 24 bits under BMP3, BMP2 and BMP; 32 bits
    // uncompressed (BMP3 with bmp3:alpha) and with bit fields (BMP); 16-bit
    // bit fields 5-5-5, 1-5-5-5, 5-6-5 and 4-4-4-4 (bmp:subtype), of
    // pictures whose colours those fields hold exactly.
    bmp_direct_fixture("c12_im_bmp3_24.bmp", "c12.ppm"),
    bmp_direct_fixture("c12_im_bmp2_24.bmp", "c12.ppm"),
    bmp_direct_fixture("c12_im_bmp_24.bmp", "c12.ppm"),
    bmp_direct_fixture("c12_im_bmp3_32.bmp", "c12.ppm"),
    bmp_direct_fixture("c12_im_bmp_32bf.bmp", "c12.ppm"),
    bmp_direct_fixture("c200_im_bmp3_24.bmp", "c200.ppm"),
    bmp_direct_fixture("c200_im_bmp2_24.bmp", "c200.ppm"),
    bmp_direct_fixture("c200_im_bmp_24.bmp", "c200.ppm"),
    bmp_direct_fixture("c200_im_bmp3_32.bmp", "c200.ppm"),
    bmp_direct_fixture("c200_im_bmp_32bf.bmp", "c200.ppm"),
    bmp_direct_fixture("e555_im_bmp_555.bmp", "e555.ppm"),
    bmp_direct_fixture("e555_im_bmp_1555.bmp", "e555.ppm"),
    bmp_direct_fixture("e565_im_bmp_565.bmp", "e565.ppm"),
    bmp_direct_fixture("e444_im_bmp_4444.bmp", "e444.ppm"),
    // ppmtobmp -bpp=24 with -windows and -os2.
    bmp_direct_fixture("c12_ppmtobmp_win_24bit.bmp", "c12.ppm"),
    bmp_direct_fixture("c12_ppmtobmp_os2_24bit.bmp", "c12.ppm"),
    bmp_direct_fixture("c200_ppmtobmp_win_24bit.bmp", "c200.ppm"),
    bmp_direct_fixture("c200_ppmtobmp_os2_24bit.bmp", "c200.ppm"),
    // Pillow in modes RGB (24 bits) and RGBA (32 bits).
    bmp_direct_fixture("c12_pil_rgb.bmp", "c12.ppm"),
    bmp_direct_fixture("c12_pil_rgba.bmp", "c12.ppm"),
    bmp_direct_fixture("c200_pil_rgb.bmp", "c200.ppm"),
    bmp_direct_fixture("c200_pil_rgba.bmp", "c200.ppm"),

    // PNG, with the colour type, bit depth and interlacing its writer was
    // asked for. Pillow.
    png_fixture("c12_pil_p4.png", "c12.ppm", 3, 4, false),
    png_fixture("c12_pil_rgb8.png", "c12.ppm", 2, 8, false),
    png_fixture("c200_pil_p8.png", "c200.ppm", 3, 8, false),
    png_fixture("c200_pil_rgb8.png", "c200.ppm", 2, 8, false),
    png_fixture("c200_pil_rgba8.png", "c200.ppm", 6, 8, false),
    png_fixture("c2_pil_p1.png", "c2.ppm", 3, 1, false),
    png_fixture("c4_pil_p2.png", "c4.ppm", 3, 2, false),
    png_fixture("g2_pil_g1.png", "g2.pgm", 0, 1, false),
    png_fixture("g40w_pil_g16.png", "g40w.pgm", 0, 16, false),
    png_fixture("g60_pil_g8.png", "g60.pgm", 0, 8, false),
    png_fixture("g60_pil_ga8.png", "g60.pgm", 4, 8, false),
    // ImageMagick.
    png_fixture("c12_im_i_p4.png", "c12.ppm", 3, 4, true),
    png_fixture("c12_im_p4.png", "c12.ppm", 3, 4, false),
    png_fixture("c200_im_i_p8.png", "c200.ppm", 3, 8, true),
    png_fixture("c200_im_i_rgb8.png", "c200.ppm", 2, 8, true),
    png_fixture("c200_im_i_rgba8.png", "c200.ppm", 6, 8, true),
    png_fixture("c200_im_p8.png", "c200.ppm", 3, 8, false),
    png_fixture("c200_im_rgb8.png", "c200.ppm", 2, 8, false),
    png_fixture("c200_im_rgba8.png", "c200.ppm", 6, 8, false),
    png_fixture("c2_im_i_p1.png", "c2.ppm", 3, 1, true),
    png_fixture("c2_im_p1.png", "c2.ppm", 3, 1, false),
    png_fixture("c40w_im_i_rgb16.png", "c40w.ppm", 2, 16, true),
    png_fixture("c40w_im_i_rgba16.png", "c40w.ppm", 6, 16, true),
    png_fixture("c40w_im_rgb16.png", "c40w.ppm", 2, 16, false),
    png_fixture("c40w_im_rgba16.png", "c40w.ppm", 6, 16, false),
    png_fixture("c4_im_i_p2.png", "c4.ppm", 3, 2, true),
    png_fixture("c4_im_p2.png", "c4.ppm", 3, 2, false),
    png_fixture("g16_im_g4.png", "g16.pgm", 0, 4, false),
    png_fixture("g16_im_i_g4.png", "g16.pgm", 0, 4, true),
    png_fixture("g2_im_g1.png", "g2.pgm", 0, 1, false),
    png_fixture("g2_im_i_g1.png", "g2.pgm", 0, 1, true),
    png_fixture("g40w_im_g16.png", "g40w.pgm", 0, 16, false),
    png_fixture("g40w_im_ga16.png", "g40w.pgm", 4, 16, false),
    png_fixture("g40w_im_i_g16.png", "g40w.pgm", 0, 16, true),
    png_fixture("g40w_im_i_ga16.png", "g40w.pgm", 4, 16, true),
    png_fixture("g4_im_g2.png", "g4.pgm", 0, 2, false),
    png_fixture("g4_im_i_g2.png", "g4.pgm", 0, 2, true),
    png_fixture("g60_im_g8.png", "g60.pgm", 0, 8, false),
    png_fixture("g60_im_ga8.png", "g60.pgm", 4, 8, false),
    png_fixture("g60_im_i_g8.png", "g60.pgm", 0, 8, true),
    png_fixture("g60_im_i_ga8.png", "g60.pgm", 4, 8, true),
    // netpbm pnmtopng.
    png_fixture("c12_pnmtopng_i_p4.png", "c12.ppm", 3, 4, true),
    png_fixture("c12_pnmtopng_p4.png", "c12.ppm", 3, 4, false),
    png_fixture("c200_pnmtopng_i_p8.png", "c200.ppm", 3, 8, true),
    png_fixture("c200_pnmtopng_i_rgb8.png", "c200.ppm", 2, 8, true),
    png_fixture("c200_pnmtopng_i_rgba8.png", "c200.ppm", 6, 8, true),
    png_fixture("c200_pnmtopng_p8.png", "c200.ppm", 3, 8, false),
    png_fixture("c200_pnmtopng_rgb8.png", "c200.ppm", 2, 8, false),
    png_fixture("c200_pnmtopng_rgba8.png", "c200.ppm", 6, 8, false),
    png_fixture("c2_pnmtopng_i_p1.png", "c2.ppm", 3, 1, true),
    png_fixture("c2_pnmtopng_p1.png", "c2.ppm", 3, 1, false),
    png_fixture("c40w_pnmtopng_i_rgb16.png", "c40w.ppm", 2, 16, true),
    png_fixture("c40w_pnmtopng_i_rgba16.png", "c40w.ppm", 6, 16, true),
    png_fixture("c40w_pnmtopng_rgb16.png", "c40w.ppm", 2, 16, false),
    png_fixture("c40w_pnmtopng_rgba16.png", "c40w.ppm", 6, 16, false),
    png_fixture("c4_pnmtopng_i_p2.png", "c4.ppm", 3, 2, true),
    png_fixture("c4_pnmtopng_p2.png", "c4.ppm", 3, 2, false),
    png_fixture("g16_pnmtopng_g4.png", "g16.pgm", 0, 4, false),
    png_fixture("g16_pnmtopng_i_g4.png", "g16.pgm", 0, 4, true),
    png_fixture("g2_pnmtopng_g1.png", "g2.pgm", 0, 1, false),
    png_fixture("g2_pnmtopng_i_g1.png", "g2.pgm", 0, 1, true),
    png_fixture("g40w_pnmtopng_g16.png", "g40w.pgm", 0, 16, false),
    png_fixture("g40w_pnmtopng_ga16.png", "g40w.pgm", 4, 16, false),
    png_fixture("g40w_pnmtopng_i_g16.png", "g40w.pgm", 0, 16, true),
    png_fixture("g40w_pnmtopng_i_ga16.png", "g40w.pgm", 4, 16, true),
    png_fixture("g4_pnmtopng_g2.png", "g4.pgm", 0, 2, false),
    png_fixture("g4_pnmtopng_i_g2.png", "g4.pgm", 0, 2, true),
    png_fixture("g60_pnmtopng_g8.png", "g60.pgm", 0, 8, false),
    png_fixture("g60_pnmtopng_ga8.png", "g60.pgm", 4, 8, false),
    png_fixture("g60_pnmtopng_i_g8.png", "g60.pgm", 0, 8, true),
    png_fixture("g60_pnmtopng_i_ga8.png", "g60.pgm", 4, 8, true),

    // GIF. Pillow: plain, interlaced (c16: 16 rows and more), two images, a
    // local table on the first image.
    gif_fixture("c12_pil.gif", "c12.ppm"),
    gif_fixture("c200_pil.gif", "c200.ppm"),
    gif_fixture("c16_pil.gif", "c16.ppm"),
    gif_fixture("c12_pil_frames.gif", "c12.ppm"),
    gif_fixture("c12_pil_local.gif", "c12.ppm"),
    // ImageMagick: plain, -interlace GIF, -page on a larger screen, two images.
    gif_fixture("c12_im.gif", "c12.ppm"),
    gif_fixture("c200_im.gif", "c200.ppm"),
    gif_fixture("c16_im_interlaced.gif", "c16.ppm"),
    gif_fixture("c12screen_im_page.gif", "c12screen.ppm"),
    gif_fixture("c12_im_frames.gif", "c12.ppm"),
    // gifsicle: --interlace, --position on a larger --logical-screen, --merge.
    gif_fixture("c12_gifsicle_interlaced.gif", "c12.ppm"),
    gif_fixture("c200_gifsicle_interlaced.gif", "c200.ppm"),
    gif_fixture("c12screen_gifsicle_position.gif", "c12screen.ppm"),
    gif_fixture("c12_gifsicle_merged.gif", "c12.ppm"),
};

// Where the files of each kind are.
struct FixtureDirectory {
    PictureKind kind;
    const char* folder;
    const char* extension;
    const char* test_prefix;
};

const FixtureDirectory fixture_directories[] = {
    {PictureKind::bmp, "writers", ".bmp", "Bmp"},
    {PictureKind::png, "png_writers", ".png", "Png"},
    {PictureKind::gif, "gif_writers", ".gif", "Gif"},
};

const FixtureDirectory& directory_of(PictureKind kind)
{
    return *std::find_if(std::begin(fixture_directories), std::end(fixture_directories),
                         [kind](const FixtureDirectory& directory) { return directory.kind == kind; });
}

std::string folder_path(PictureKind kind) { return std::string(TEST_DATA_DIR) + "/" + directory_of(kind).folder + "/"; }

// Where Pillow's reading of a PNG palette file's indices is.
std::string png_indices_path(const std::string& file)
{
    return folder_path(PictureKind::png) + "indices/" + file.substr(0, file.rfind('.')) + ".pgm";
}

std::uint32_t reduced_key(const std::uint8_t* rgb)
{
    return std::uint32_t{to_6_bits(rgb[0])} << 12 | std::uint32_t{to_6_bits(rgb[1])} << 6 | to_6_bits(rgb[2]);
}

Bytes entry_of_key(std::uint32_t key)
{
    return {static_cast<std::uint8_t>(key >> 12), static_cast<std::uint8_t>(key >> 6 & 63),
            static_cast<std::uint8_t>(key & 63)};
}

// The palette of a direct-colour picture: its distinct colours reduced to
// 6 bits, in ascending order of red x 4096 + green x 64 + blue.
Bytes colours_in_ascending_order(const Bytes& source_rgb)
{
    std::set<std::uint32_t> keys;
    for (std::size_t i = 0; i + 2 < source_rgb.size(); i += 3) {
        keys.insert(reduced_key(&source_rgb[i]));
    }
    Bytes palette;
    for (const std::uint32_t key : keys) {
        const Bytes entry = entry_of_key(key);
        palette.insert(palette.end(), entry.begin(), entry.end());
    }
    return palette;
}

// The palette of a picture with a colour table: for each index in use, in
// ascending order, the source colour (reduced) of its first pixel.
Bytes colours_by_index(const Bytes& indices, const Bytes& source_rgb)
{
    std::array<std::optional<std::uint32_t>, palette_entry_count> key_of;
    for (std::size_t i = 0; i < indices.size() && 3 * i + 2 < source_rgb.size(); ++i) {
        if (!key_of[indices[i]]) {
            key_of[indices[i]] = reduced_key(&source_rgb[3 * i]);
        }
    }
    Bytes palette;
    for (const auto& key : key_of) {
        if (key) {
            const Bytes entry = entry_of_key(*key);
            palette.insert(palette.end(), entry.begin(), entry.end());
        }
    }
    return palette;
}

Bytes cbm_palette(const CbmImage& cbm)
{
    return Bytes(cbm.palette.begin(), cbm.palette.begin() + static_cast<std::ptrdiff_t>(3 * cbm.colour_count));
}

// What another reader finds in a file with a colour table: the index of
// every pixel as stored, and for a GIF file the table in force (reduced to
// 6 bits, 256 entries).
struct Reference {
    std::optional<Bytes> indices;
    std::optional<Bytes> table;
};

#if BMP2CBM_HAVE_GIF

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

// The first image as giflib's whole-file reader (DGifSlurp) gives it, put
// on its screen the way decode_gif documents: the pixels it does not cover
// take the background index (0 when that lies past the table).
Reference slurp_first_image(const Bytes& file)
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
    const auto width = static_cast<std::size_t>(gif->SWidth);
    const auto height = static_cast<std::size_t>(gif->SHeight);
    Bytes table(palette_block_size, 0);
    for (int i = 0; i < map->ColorCount; ++i) {
        table[3 * i] = to_6_bits(map->Colors[i].Red);
        table[3 * i + 1] = to_6_bits(map->Colors[i].Green);
        table[3 * i + 2] = to_6_bits(map->Colors[i].Blue);
    }
    const int background = gif->SBackGroundColor < map->ColorCount ? gif->SBackGroundColor : 0;
    Bytes indices(width * height, static_cast<std::uint8_t>(background));
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            const auto screen_x = static_cast<std::size_t>(desc.Left + x);
            const auto screen_y = static_cast<std::size_t>(desc.Top + y);
            if (screen_x < width && screen_y < height) {
                indices[screen_y * width + screen_x] = first.RasterBits[y * desc.Width + x];
            }
        }
    }
    return {std::move(indices), std::move(table)};
}

#endif

Reference reference_of(const WriterFixture& fixture, const Bytes& bytes)
{
    if (fixture.kind == PictureKind::png && !fixture.direct_colour) {
        const NetpbmPicture indices = read_netpbm(png_indices_path(fixture.file));
        EXPECT_GT(indices.channels, 0u) << "cannot read the indices of " << fixture.file;
        return {Bytes(indices.samples.begin(), indices.samples.end()), std::nullopt};
    }
#if BMP2CBM_HAVE_GIF
    if (fixture.kind == PictureKind::gif) {
        Reference slurped = slurp_first_image(bytes);
        EXPECT_TRUE(slurped.indices) << "giflib's DGifSlurp cannot read " << fixture.file;
        return slurped;
    }
#endif
    static_cast<void>(bytes);
    return {};
}

// What IHDR states, as libpng reads it.
void expect_png_header(const Bytes& bytes, const PngHeader& header)
{
    PngSamples samples;
    ASSERT_EQ(read_png_samples(bytes, samples), Reason::ok);
    EXPECT_EQ(samples.colour_type, header.colour_type);
    EXPECT_EQ(samples.bit_depth, header.bit_depth);
    EXPECT_EQ(samples.interlaced, header.interlaced);
}

class WriterFixtures : public testing::TestWithParam<WriterFixture> {};

TEST_P(WriterFixtures, DecodeToTheirSourcePictureAndConvert)
{
    const WriterFixture& fixture = GetParam();
    const std::string folder = folder_path(fixture.kind);
    const Bytes bytes = read_bytes(folder + fixture.file);
    ASSERT_FALSE(bytes.empty()) << "cannot read " << fixture.file;
    ASSERT_EQ(picture_kind_of(bytes), fixture.kind);
    IndexedImage image;
    if (fixture.kind == PictureKind::gif && !BMP2CBM_HAVE_GIF) {
        EXPECT_EQ(decode_indexed(bytes, image), Reason::gif_not_built);
        GTEST_SKIP() << "GIF is left out of this build: install libgif-dev (Debian) and configure again";
    }
    const SourcePicture source = read_source_picture(folder + fixture.source);
    ASSERT_FALSE(source.rgb.empty()) << "cannot read " << fixture.source;
    if (fixture.kind == PictureKind::png) {
        expect_png_header(bytes, fixture.png);
    }

    ASSERT_EQ(decode_indexed(bytes, image), Reason::ok);
    ASSERT_EQ(image.width, source.width);
    ASSERT_EQ(image.height, source.height);
    ASSERT_EQ(image.pixels.size(), source.width * source.height);
    EXPECT_EQ(count_wrong_pixels(image, source.rgb, source.width), 0u);

    const Reference reference = reference_of(fixture, bytes);
    if (reference.indices) {
        EXPECT_EQ(image.pixels, *reference.indices) << "the indices are not those stored";
    }
    if (reference.table) {
        EXPECT_EQ(Bytes(image.palette.begin(), image.palette.end()), *reference.table)
            << "the palette is not the table in force";
    }

    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    ASSERT_EQ(encode_cbm(image, cbm, encoded_length), Reason::ok);
    EXPECT_EQ(std::size_t{cbm.colour_count}, distinct_colours(source.rgb));
    if (fixture.direct_colour) {
        EXPECT_EQ(cbm_palette(cbm), colours_in_ascending_order(source.rgb));
    } else if (reference.indices) {
        EXPECT_EQ(cbm_palette(cbm), colours_by_index(*reference.indices, source.rgb));
    }

    // The checks of the damage tests and the fuzz target: the CBM file is
    // valid and shows the decoded picture.
    const ConversionCheck check = check_conversion(bytes);
    EXPECT_EQ(check.decoded, Reason::ok);
    EXPECT_EQ(check.fault, CONVERSION_SOUND) << describe(check);
}

std::string fixture_test_name(const testing::TestParamInfo<WriterFixture>& info)
{
    return std::string(directory_of(info.param.kind).test_prefix) + "_" + file_test_name(info.param.file);
}

INSTANTIATE_TEST_SUITE_P(Files, WriterFixtures, testing::ValuesIn(writer_fixtures), fixture_test_name);

// A file added to a directory but not to the table would go untested, and
// an entry without its file fails above; every PNG palette file has its
// indices, and every indices file its PNG file.
TEST(WriterFixtureTable, ListsEveryFileOfEachDirectory)
{
    for (const FixtureDirectory& directory : fixture_directories) {
        std::set<std::string> listed;
        for (const WriterFixture& fixture : writer_fixtures) {
            if (fixture.kind == directory.kind) {
                listed.insert(fixture.file);
            }
        }
        EXPECT_EQ(listed, file_names_with_extension(folder_path(directory.kind), directory.extension))
            << directory.folder;
    }
    std::set<std::string> with_indices;
    for (const WriterFixture& fixture : writer_fixtures) {
        if (fixture.kind == PictureKind::png && !fixture.direct_colour) {
            const std::string file = fixture.file;
            with_indices.insert(file.substr(0, file.rfind('.')) + ".pgm");
        }
    }
    EXPECT_EQ(with_indices, file_names_with_extension(folder_path(PictureKind::png) + "indices", ".pgm"));
}

// The writer of a fixture: the part of its name behind the picture's.
std::string writer_of(const std::string& file)
{
    const std::size_t start = file.find('_') + 1;
    return file.substr(start, file.find('_', start) - start);
}

// Every PNG colour type and bit depth comes from at least two writers, and
// interlaced from at least two.
TEST(WriterFixtureTable, HoldsEveryPngKindFromTwoWritersInterlacedToo)
{
    for (const auto& [type, depth] : std::vector<std::pair<int, int>>{
             {0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1}, {3, 2}, {3, 4}, {3, 8},
             {4, 8}, {4, 16}, {6, 8}, {6, 16}}) {
        std::set<std::string> writers;
        std::set<std::string> interlacing_writers;
        for (const WriterFixture& fixture : writer_fixtures) {
            if (fixture.kind == PictureKind::png && fixture.png.colour_type == type && fixture.png.bit_depth == depth) {
                writers.insert(writer_of(fixture.file));
                if (fixture.png.interlaced) {
                    interlacing_writers.insert(writer_of(fixture.file));
                }
            }
        }
        EXPECT_GE(writers.size(), 2u) << "type " << type << ", depth " << depth;
        EXPECT_GE(interlacing_writers.size(), 2u) << "type " << type << ", depth " << depth;
    }
}

}  // namespace

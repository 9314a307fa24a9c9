// The conversion with options: colour reduction, a transparent key, fixed
// and shared palettes, runs that fit, GIF frames, pictures scaled down to
// fit, on small pictures made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "bmp2cbm/base/records.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "bmp2cbm/colour/colour_reduce_internal.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/version.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/code_paths.h"
#include "support/png_builder.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

// A direct-colour picture of the given colours, row-major.
Picture direct_picture(std::uint32_t width, std::uint32_t height, std::vector<Rgba8> pixels)
{
    // Nothing checks the sizes against each other, so the caller must pass exactly width * height
    // colours. The indices are left empty, which marks the picture as direct colour rather than
    // palettized.
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    return picture;
}

// An RGBA PNG file of picture (direct colour).
Bytes png_of(const Picture& picture)
{
    PngPlan plan;
    plan.width = picture.width;
    plan.height = picture.height;
    // Colour type 6 is RGBA, so each pixel adds four bytes, red first. Only picture.pixels is
    // read, so a palettized picture can't be written this way.
    plan.colour_type = 6;
    for (const Rgba8& c : picture.pixels) {
        plan.rows.insert(plan.rows.end(), {c.red, c.green, c.blue, c.alpha});
    }
    return make_png(plan);
}

// A picture of `colours` distinct colours, each a run of `run` pixels, on
// rows of width.
Picture picture_of_colours(std::uint32_t colours, std::uint32_t run = 4, std::uint32_t width = 32)
{
    // Channels go up in steps of 32, which is 8 at 6 bits, so the colours stay distinct when a CBM
    // palette stores them. Colour 9 is (32, 32, 4). This holds up to 512 colours; at 512 the blue
    // value 260 wraps to 4 and repeats colour 0.
    std::vector<Rgba8> pixels;
    for (std::uint32_t c = 0; c < colours; ++c) {
        const Rgba8 colour{static_cast<std::uint8_t>((c % 8) * 32), static_cast<std::uint8_t>((c / 8 % 8) * 32),
                           static_cast<std::uint8_t>((c / 64) * 32 + 4), 255};
        pixels.insert(pixels.end(), run, colour);
    }
    // The last row is filled up with the last colour, which adds no new colour. Five colours in
    // runs of 4 give 20 pixels, padded to 32 for one row. With no colours the size is 0, so back()
    // is never called on an empty vector.
    while (pixels.size() % width != 0) {
        pixels.push_back(pixels.back());
    }
    // The height must be taken before the pixels are moved away in the call below.
    const auto height = static_cast<std::uint32_t>(pixels.size() / width);
    return direct_picture(width, height, std::move(pixels));
}

Options with_colours(unsigned colours)
{
    // Values of 2 to 255 are usable; 1 and 256 are refused as bad options. Leaving the field at
    // its default instead asks for an exact conversion, which refuses pictures with too many
    // colours.
    Options options;
    options.colours = colours;
    return options;
}

std::size_t entries_in_use(const IndexedImage& image)
{
    // Counts the distinct indices that pixels really use, not the palette's size, so palette
    // entries without pixels don't count.
    return std::set<std::uint8_t>(image.pixels.begin(), image.pixels.end()).size();
}

Rgba8 shown(const CbmImage& cbm, std::uint8_t index)
{
    // Palette channels hold 6 bits and are widened to 8, so 63 comes back as 255. Alpha is set to
    // 255 so that the result compares equal to an opaque colour such as magenta.
    const std::uint8_t* e = &cbm.palette[index * palette_entry_size];
    return Rgba8{to_8_bits(e[0]), to_8_bits(e[1]), to_8_bits(e[2]), 255};
}

constexpr Rgba8 magenta{255, 0, 255, 255};
// Its red, green and blue differ from magenta's, so a pixel of this colour can only take the key
// entry through its alpha of 0.
constexpr Rgba8 clear{10, 20, 30, 0};

// ---- Colour reduction ------------------------------------------------------

TEST(Colours, NPlusOneColoursReduceToN)
{
    // Each round is one colour over the limit: 3 into 2, 17 into 16 and 256 into 255. The count
    // reported must be that of the source, n + 1, not of the reduced picture.
    for (const unsigned n : {2u, 16u, 255u}) {
        SCOPED_TRACE(n);
        const Picture picture = picture_of_colours(n + 1);
        IndexedImage image;
        Conversion conversion;
        ASSERT_EQ(index_picture(picture, with_colours(n), image, conversion), Reason::ok);
        EXPECT_EQ(conversion.colours, n + 1);
        EXPECT_LE(entries_in_use(image), n);
        EXPECT_TRUE(conversion.changed);
        EXPECT_GT(conversion.psnr, 20.0);
    }
}

TEST(Colours, TwoClustersTakeTheirMeans)
{
    // The jitter is 0, 4, 8 or 12, one step each at 6 bits, so each half holds four distinct
    // colours and the eight in all must be reduced to two.
    std::vector<Rgba8> pixels;
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t jitter = static_cast<std::uint8_t>(i % 4 * 4);
        pixels.push_back(i < 32 ? Rgba8{static_cast<std::uint8_t>(40 + jitter), 40, 40, 255}
                                : Rgba8{200, static_cast<std::uint8_t>(200 + jitter), 200, 255});
    }
    const Picture picture = direct_picture(8, 8, pixels);
    IndexedImage image;
    Conversion conversion;
    ASSERT_EQ(index_picture(picture, with_colours(2), image, conversion), Reason::ok);
    ASSERT_EQ(entries_in_use(image), 2u);
    EXPECT_NE(image.pixels.front(), image.pixels.back());
    EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.begin() + 32,
                            [&](std::uint8_t i) { return i == image.pixels.front(); }));
    // The dark entry is found through the first pixel, because the order of the two entries is not
    // fixed. Its red values 40, 44, 48 and 52 have the mean 46, which is 11 at 6 bits; the
    // tolerance of 1 allows for rounding.
    const std::uint8_t* dark = &image.palette[image.pixels.front() * palette_entry_size];
    EXPECT_NEAR(dark[0], (40 + 6) >> 2, 1);
    EXPECT_GT(conversion.psnr, 35.0);
}

// With colours, a picture that fits stays exactly as the default conversion
// gives it.
TEST(Colours, ExactPicturesKeepTheirBytes)
{
    for (const std::uint32_t count : {1u, 7u, 255u}) {
        SCOPED_TRACE(count);
        const Bytes file = png_of(picture_of_colours(count));
        // Both conversions are compared as whole encoded files, so a difference in the size, the
        // palette or the runs would show. The largest count, 255, is also the limit given, so no
        // colour has to go.
        CbmImage plain, reduced;
        Conversion first, second;
        ASSERT_EQ(convert_picture(file, Options{}, plain, first), Reason::ok);
        ASSERT_EQ(convert_picture(file, with_colours(255), reduced, second), Reason::ok);
        Bytes a, b;
        ASSERT_EQ(encode_cbm_file(plain, a), Reason::ok);
        ASSERT_EQ(encode_cbm_file(reduced, b), Reason::ok);
        EXPECT_EQ(a, b);
        EXPECT_FALSE(second.changed);
    }
}

// The count must go on past the point where the picture is known not to fit, so that the caller
// learns the exact number, 300, and not just that the limit was passed.
TEST(Colours, TooManyColoursGivesTheCount)
{
    CbmImage cbm;
    Conversion conversion;
    EXPECT_EQ(convert_picture(png_of(picture_of_colours(300)), Options{}, cbm, conversion), Reason::too_many_colours);
    EXPECT_EQ(conversion.colours, 300u);
}

TEST(Colours, SameBytesEveryTimeAndEveryDither)
{
    // 400 colours into 32 forces a real reduction, so every dither has errors to spread. Each one
    // is run twice on the same bytes, and any dependence on leftover state or unordered data would
    // make the two files differ.
    const Bytes file = png_of(picture_of_colours(400, 3));
    for (const Dither dither : {Dither::none, Dither::ordered, Dither::diffusion}) {
        Options options = with_colours(32);
        options.dither = dither;
        CbmImage once, again;
        Conversion c1, c2;
        ASSERT_EQ(convert_picture(file, options, once, c1), Reason::ok);
        ASSERT_EQ(convert_picture(file, options, again, c2), Reason::ok);
        Bytes a, b;
        ASSERT_EQ(encode_cbm_file(once, a), Reason::ok);
        ASSERT_EQ(encode_cbm_file(again, b), Reason::ok);
        EXPECT_EQ(a, b);
        EXPECT_LE(once.colour_count, 32);
    }
}

TEST(Options, ValuesNoOptionHasAreRefused)
{
    // 1 and 256 lie just outside the usable 2 to 255, and 7 is no Dither value. The picture has
    // only three colours and would convert without any reduction, so the refusal must come from
    // checking the options themselves.
    Options one = with_colours(1);
    Options many = with_colours(256);
    Options dither;
    dither.dither = static_cast<Dither>(7);
    for (const Options& options : {one, many, dither}) {
        IndexedImage image;
        Conversion conversion;
        EXPECT_EQ(index_picture(picture_of_colours(3), options, image, conversion), Reason::bad_options);
    }
}

// ---- Transparent key -------------------------------------------------------

Options keyed(Rgba8 key = magenta)
{
    // The flag and the colour belong together: has_transparent turns the key on, and transparent
    // says which colour entry 0 gets.
    Options options;
    options.has_transparent = true;
    options.transparent = key;
    return options;
}

// A 4 x 4 sprite: transparent border, opaque red and green inside.
Picture sprite()
{
    // Pixels 5 and 6 are columns 1 and 2 of row 1, and 9 and 10 are the same columns of row 2. The
    // green has alpha 200, so it is partly transparent but still counts as opaque, since the limit
    // is 128.
    std::vector<Rgba8> pixels(16, clear);
    pixels[5] = pixels[6] = Rgba8{255, 0, 0, 255};
    pixels[9] = pixels[10] = Rgba8{0, 255, 0, 200};
    return direct_picture(4, 4, pixels);
}

TEST(Key, TransparentPixelsTakeEntryZeroAndOpaqueOnesNever)
{
    // With 2 colours the key takes one entry and red and green must share the other; even then
    // neither may fall into entry 0.
    for (const unsigned colours : {0u, 2u, 255u}) {
        SCOPED_TRACE(colours);
        Options options = keyed();
        options.colours = colours;
        CbmImage cbm;
        Conversion conversion;
        ASSERT_EQ(convert_picture(png_of(sprite()), options, cbm, conversion), Reason::ok);
        // Must hold before the pixels are viewed: a picture whose runs don't fit is converted to
        // its palette only.
        ASSERT_FALSE(conversion.palette_only);
        EXPECT_TRUE(conversion.transparent_pixels);
        EXPECT_EQ(shown(cbm, 0), magenta);
        ViewImage view;
        ASSERT_EQ(view_cbm(cbm, view), Reason::ok);
        const Picture source = sprite();
        for (std::size_t i = 0; i < view.pixels.size(); ++i) {
            // Comparing the two conditions checks both directions at once: a transparent pixel
            // must be 0, and an opaque one must not be.
            EXPECT_EQ(view.pixels[i] == 0, source.pixels[i].alpha < 128) << i;
        }
    }
}

TEST(Key, OpaqueKeyColourIsRefusedWithItsPixel)
{
    Picture picture = sprite();
    // 253, 2 and 254 become 63, 0 and 63, the same as the key, although the 8-bit colours differ.
    // The clash is looked for at the palette's precision, since that is where the two could no
    // longer be told apart.
    picture.pixels[6] = Rgba8{253, 2, 254, 255};  // magenta at 6 bits
    IndexedImage image;
    Conversion conversion;
    EXPECT_EQ(index_picture(picture, keyed(), image, conversion), Reason::key_colour_in_picture);
    // Pixel 6 in rows of 4 is x = 2, y = 1. Pixel 5 before it is still red and raises no fault.
    // The colour reported is the 8-bit source colour, not the reduced one.
    EXPECT_EQ(conversion.fault_x, 2u);
    EXPECT_EQ(conversion.fault_y, 1u);
    EXPECT_EQ(conversion.fault_colour, picture.pixels[6]);
    // With colours the key is kept out of the opaque entries instead.
    Options options = keyed();
    options.colours = 8;
    ASSERT_EQ(index_picture(picture, options, image, conversion), Reason::ok);
    // The pixel still looks like the key at 6 bits, but it must land in another entry so that it
    // stays visible.
    EXPECT_NE(image.pixels[6], 0);
    EXPECT_EQ(image.pixels[0], 0);
}

// Two colours with a key leave one entry to the opaque pixels.
TEST(Key, TwoColoursLeaveOneOpaqueEntry)
{
    const Picture picture = direct_picture(4, 1, {clear, Rgba8{200, 0, 0, 255}, Rgba8{0, 0, 200, 255}, clear});
    Options options = keyed();
    options.colours = 2;
    CbmImage cbm;
    Conversion conversion;
    IndexedImage image;
    ASSERT_EQ(index_picture(picture, options, image, conversion), Reason::ok);
    // Entry 0 is the key, so red and blue are merged into entry 1. Palette bytes 3 and 5 are that
    // entry's red and blue, each the mean 100, stored as 25.
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 1, 1, 0}));
    EXPECT_EQ(image.palette[3], 100 >> 2);  // the mean of 200 and 0
    EXPECT_EQ(image.palette[5], 100 >> 2);
    EXPECT_TRUE(conversion.changed);
}

// ---- Fixed palettes --------------------------------------------------------

FixedPalette palette_of(std::initializer_list<std::array<std::uint8_t, 3>> entries)
{
    // Entries are given at 6 bits, 0 to 63. The count is also the position of the next entry, so
    // it may only go up after the copy.
    FixedPalette palette;
    for (const auto& e : entries) {
        std::copy(e.begin(), e.end(), &palette.entries[palette.count * palette_entry_size]);
        ++palette.count;
    }
    return palette;
}

TEST(FixedPalette, StoredWholeAndEqualColoursTakeEqualIndices)
{
    const FixedPalette palette = palette_of({{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 63}});
    Options options;
    // The options hold only a pointer, so the palette must outlive every conversion that uses it.
    options.palette = &palette;
    const Picture a = direct_picture(2, 1, {Rgba8{255, 0, 0, 255}, Rgba8{0, 0, 255, 255}});
    const Picture b = direct_picture(2, 1, {Rgba8{0, 0, 255, 255}, Rgba8{255, 255, 255, 255}});
    CbmImage first, second;
    Conversion c1, c2;
    ASSERT_EQ(convert_picture(png_of(a), options, first, c1), Reason::ok);
    ASSERT_EQ(convert_picture(png_of(b), options, second, c2), Reason::ok);
    for (const CbmImage* cbm : {&first, &second}) {
        // Each picture uses two colours, yet all five entries, 15 bytes, are stored in their given
        // order. Dropping unused ones would shift the indices and break the match between
        // pictures.
        EXPECT_EQ(cbm->colour_count, 5);
        EXPECT_TRUE(std::equal(palette.entries.begin(), palette.entries.begin() + 15, cbm->palette.begin()));
    }
    IndexedImage ia, ib;
    ASSERT_EQ(index_picture(a, options, ia, c1), Reason::ok);
    ASSERT_EQ(index_picture(b, options, ib, c2), Reason::ok);
    // Blue is entry 3 in both pictures, though it is the second pixel of one and the first of the
    // other.
    EXPECT_EQ(ia.pixels, (std::vector<std::uint8_t>{1, 3}));
    EXPECT_EQ(ib.pixels, (std::vector<std::uint8_t>{3, 4}));
}

TEST(FixedPalette, MissingColourIsRefusedUnlessColoursMapsItToTheNearest)
{
    const FixedPalette palette = palette_of({{0, 0, 0}, {63, 63, 63}});
    Options options;
    options.palette = &palette;
    // Black matches entry 0. 40 becomes 10 at 6 bits and has no entry, and neither has 230, so the
    // fault reported is the first in pixel order, x = 1.
    const Picture picture = direct_picture(3, 1, {Rgba8{0, 0, 0, 255}, Rgba8{40, 40, 40, 255}, Rgba8{230, 230, 230, 255}});
    IndexedImage image;
    Conversion conversion;
    EXPECT_EQ(index_picture(picture, options, image, conversion), Reason::colour_not_in_palette);
    EXPECT_EQ(conversion.fault_x, 1u);
    EXPECT_EQ(conversion.fault_colour, picture.pixels[1]);
    options.colours = 255;
    ASSERT_EQ(index_picture(picture, options, image, conversion), Reason::ok);
    // 40 is nearer to black and 230 nearer to white, which gives 0, 0, 1.
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 1}));
    EXPECT_TRUE(conversion.changed);
}

TEST(FixedPalette, KeyEntryIsBarredToOpaquePixels)
{
    // Entry 0 matches the opaque magenta pixel exactly, but belongs to the key. That pixel must
    // take entry 1, the nearest of the others, although it is slightly off. The dark grey is 2, 2,
    // 2 at 6 bits and goes to black, entry 2.
    const FixedPalette palette = palette_of({{63, 0, 63}, {62, 0, 62}, {0, 0, 0}});
    Options options = keyed();
    options.palette = &palette;
    options.colours = 255;
    const Picture picture = direct_picture(3, 1, {clear, Rgba8{255, 0, 255, 255}, Rgba8{8, 8, 8, 255}});
    IndexedImage image;
    Conversion conversion;
    ASSERT_EQ(index_picture(picture, options, image, conversion), Reason::ok);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 1, 2}));
}

TEST(SharedPalette, UnionKeyFirstThenAscending)
{
    const Picture a = direct_picture(2, 1, {Rgba8{255, 0, 0, 255}, clear});
    const Picture b = direct_picture(2, 1, {Rgba8{0, 0, 255, 255}, Rgba8{255, 0, 0, 255}});
    const Picture* both[] = {&a, &b};
    FixedPalette palette;
    Conversion conversion;
    ASSERT_EQ(make_shared_palette(both, keyed(), palette, conversion), Reason::ok);
    // Red is in both pictures but counted once, and the transparent pixel adds no entry for its
    // own colour. That leaves the key, then blue (0, 0, 63) before red (63, 0, 0), sorted by red
    // first.
    EXPECT_EQ(palette.count, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(palette.entries.begin(), palette.entries.begin() + 9),
              (std::vector<std::uint8_t>{63, 0, 63, 0, 0, 63, 63, 0, 0}));
    // The limit on colours holds for the union too: 300 colours are refused with their count
    // unless a reduction is asked for.
    const Picture many = picture_of_colours(300);
    const Picture* one[] = {&many};
    EXPECT_EQ(make_shared_palette(one, Options{}, palette, conversion), Reason::too_many_colours);
    EXPECT_EQ(conversion.colours, 300u);
    ASSERT_EQ(make_shared_palette(one, with_colours(64), palette, conversion), Reason::ok);
    EXPECT_LE(palette.count, 64);
}

// Two sprites through one shared palette: equal colours, equal indices.
TEST(SharedPalette, EqualColoursTakeEqualIndicesInEveryPicture)
{
    const Picture a = direct_picture(3, 1, {Rgba8{255, 0, 0, 255}, Rgba8{0, 255, 0, 255}, clear});
    const Picture b = direct_picture(3, 1, {Rgba8{0, 0, 255, 255}, Rgba8{0, 255, 0, 255}, Rgba8{255, 0, 0, 255}});
    const Picture* both[] = {&a, &b};
    FixedPalette shared;
    Conversion conversion;
    // The union is the key, blue, green and red, as entries 0 to 3, so the pictures should become
    // 3, 2, 0 and 1, 2, 3. A palette made from the first picture alone would lack blue and put red
    // at 2, which the index checks below would catch.
    ASSERT_EQ(make_shared_palette(both, keyed(), shared, conversion), Reason::ok);
    Options options = keyed();
    options.palette = &shared;
    IndexedImage ia, ib;
    ASSERT_EQ(index_picture(a, options, ia, conversion), Reason::ok);
    ASSERT_EQ(index_picture(b, options, ib, conversion), Reason::ok);
    EXPECT_EQ(ia.pixels[0], ib.pixels[2]);
    EXPECT_EQ(ia.pixels[1], ib.pixels[1]);
    EXPECT_EQ(ia.pixels[2], 0);
    EXPECT_EQ(ia.palette, ib.palette);
}

// The encoder that keeps a whole palette stores it as given, with entries no
// pixel uses, and the same runs on every code path.
TEST(EncodeKeeping, StoresEveryEntryOnEveryPath)
{
    IndexedImage image;
    image.width = 40;
    image.height = 10;
    // Stretches of 7 zeros alternate with 14 pixels of 2 or 3, the choice changing every 50
    // pixels. Pixels 0 to 6 are 0, 7 to 20 are 2, and 50 to 62 are 3. Entries 1, 4 and 5 are never
    // used, yet must be stored.
    for (std::size_t i = 0; i < 400; ++i) {
        image.pixels.push_back(static_cast<std::uint8_t>(i / 7 % 3 == 0 ? 0 : 2 + i / 50 % 2));
    }
    // The 18 bytes run from 0 to 51, so they stay within 6 bits, and all differ, so an entry
    // stored in the wrong place would show.
    for (std::size_t i = 0; i < 6 * palette_entry_size; ++i) {
        image.palette[i] = static_cast<std::uint8_t>(i * 3);
    }
    // The plain path's result is checked against the picture first and then serves as the
    // reference for every other path.
    CbmImage plain;
    std::uint32_t plain_length = 0;
    ASSERT_EQ(encode_cbm_keeping(image, 6, plain, plain_length, CodePath::plain), Reason::ok);
    EXPECT_EQ(plain.colour_count, 6);
    EXPECT_TRUE(std::equal(image.palette.begin(), image.palette.begin() + 18, plain.palette.begin()));
    EXPECT_EQ(plain.width, 40);
    ViewImage view;
    ASSERT_EQ(view_cbm(plain, view), Reason::ok);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), view.pixels.begin()));
    for (const CodePath path : available_code_paths()) {
        CbmImage cbm;
        std::uint32_t length = 0;
        ASSERT_EQ(encode_cbm_keeping(image, 6, cbm, length, path), Reason::ok) << code_path_name(path);
        EXPECT_EQ(cbm.data, plain.data) << code_path_name(path);
        EXPECT_EQ(length, plain_length);
    }
    CbmImage cbm;
    std::uint32_t length = 0;
    EXPECT_EQ(encode_cbm_keeping(image, 3, cbm, length), Reason::invalid_image);  // index 3 past 3 entries
    // A palette of no entries leaves no valid index, so it is refused as well.
    EXPECT_EQ(encode_cbm_keeping(image, 0, cbm, length), Reason::invalid_image);
}

TEST(PaletteSource, TextFileAndCbmAndPicture)
{
    // The source's kind is told from its bytes, since no file name is passed. Text holds one
    // hexadecimal colour a line.
    const std::string text = "ff0000\n00ff00\n";
    FixedPalette palette;
    std::string detail;
    ASSERT_EQ(decode_palette_source(Bytes(text.begin(), text.end()), palette, detail), Reason::ok);
    EXPECT_EQ(palette.count, 2);
    const std::string bad = "not a palette\n";
    EXPECT_EQ(decode_palette_source(Bytes(bad.begin(), bad.end()), palette, detail),
              Reason::palette_file_unreadable);
    // The detail must say what was wrong with the text, as the reason alone can't.
    EXPECT_FALSE(detail.empty());
    CbmImage cbm;
    Conversion conversion;
    ASSERT_EQ(convert_picture(png_of(picture_of_colours(5)), Options{}, cbm, conversion), Reason::ok);
    Bytes file;
    ASSERT_EQ(encode_cbm_file(cbm, file), Reason::ok);
    ASSERT_EQ(decode_palette_source(file, palette, detail), Reason::ok);
    EXPECT_EQ(palette.count, 5);
    // A CBM file passes its palette on unchanged: five entries of three bytes, 15 in all.
    EXPECT_TRUE(std::equal(cbm.palette.begin(), cbm.palette.begin() + 15, palette.entries.begin()));
    // A picture file is not accepted as a palette source, even one with few enough colours.
    EXPECT_EQ(decode_palette_source(png_of(picture_of_colours(5)), palette, detail), Reason::palette_file_unreadable);
}

// ---- Runs that fit ---------------------------------------------------------

TEST(FitRuns, CheckerboardGetsStoredRuns)
{
    // Neighbours in a row always differ, so nearly every run is one pixel long. That is the worst
    // case for run data, and by default only the palette is kept.
    std::vector<Rgba8> pixels;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            pixels.push_back((x + y) % 2 ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 0, 255});
        }
    }
    const Bytes file = png_of(direct_picture(40, 40, pixels));
    CbmImage cbm;
    Conversion conversion;
    ASSERT_EQ(convert_picture(file, Options{}, cbm, conversion), Reason::ok);
    EXPECT_TRUE(conversion.palette_only);
    Options options;
    options.fit_runs = true;
    ASSERT_EQ(convert_picture(file, options, cbm, conversion), Reason::ok);
    EXPECT_FALSE(conversion.palette_only);
    // 1600 is the number of pixels, 40 * 40. Getting there means merging some runs, which alters
    // pixels, so the conversion must report a change.
    EXPECT_LE(cbm.data_length, 1600u);
    EXPECT_TRUE(conversion.changed);
    // Runs that fit already are left alone.
    const Bytes fitting = png_of(picture_of_colours(5));
    ASSERT_EQ(convert_picture(fitting, options, cbm, conversion), Reason::ok);
    // The same conversion object still said changed from the call before, so this also shows that
    // each call sets it afresh.
    EXPECT_FALSE(conversion.changed);
}

TEST(FitRuns, KeyedPictureKeepsItsTransparentPixels)
{
    std::vector<Rgba8> pixels;
    for (int i = 0; i < 400; ++i) {
        // The first four pixels of each 40-pixel row are transparent, and the other 36 alternate
        // between red and blue. Runs can be made longer only by merging opaque pixels; letting one
        // spread across the border would open or close holes in the picture.
        pixels.push_back(i % 40 < 4 ? clear : (i % 2 ? Rgba8{200, 0, 0, 255} : Rgba8{0, 0, 200, 255}));
    }
    const Picture picture = direct_picture(40, 10, pixels);
    Options options = keyed();
    options.fit_runs = true;
    IndexedImage image;
    Conversion conversion;
    ASSERT_EQ(index_picture(picture, options, image, conversion), Reason::ok);
    EXPECT_TRUE(runs_fit(image.pixels));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(image.pixels[i] == 0, pixels[i].alpha == 0) << i;
    }
}

// ---- Frames ----------------------------------------------------------------

#if BMP2CBM_HAVE_GIF
TEST(Frames, SecondFrameAndPastTheLast)
{
    const Bytes file = read_bytes(std::string(TEST_DATA_DIR) + "/gif_frames/disposal_keep.gif");
    EXPECT_EQ(frame_count(file), 3u);
    Options options;
    // Frames are counted from 1, so 2 is the second, and 4 is past the end of this file of three.
    options.frame = 2;
    Picture second;
    Conversion conversion;
    ASSERT_EQ(decode_with_options(file, options, max_pixel_count, second, conversion), Reason::ok);
    EXPECT_EQ(conversion.frames, 3u);
    Picture direct;
    ASSERT_EQ(decode_picture(file, direct, DecodeLimits{max_pixel_count, 2}), Reason::ok);
    EXPECT_EQ(second.indices, direct.indices);
    Picture first;
    ASSERT_EQ(decode_picture(file, first), Reason::ok);
    CbmImage cbm2, cbm1;
    ASSERT_EQ(convert_picture(file, options, cbm2, conversion), Reason::ok);
    ASSERT_EQ(convert_picture(file, Options{}, cbm1, conversion), Reason::ok);
    // A frame may come palettized or in direct colour, so a difference in any of the three will
    // do. Without this check, an option that was ignored and always gave the first frame could go
    // unnoticed.
    EXPECT_TRUE(first.indices != second.indices || first.table != second.table || first.pixels != second.pixels);
    options.frame = 4;
    EXPECT_EQ(convert_picture(file, options, cbm2, conversion), Reason::no_such_frame);
}

// A GIF's transparent index is what the key takes.
TEST(Frames, GifTransparencyTakesTheKey)
{
    // Counts transparent pixels over all files and frames, so that the comparison below can't pass
    // merely because no frame had any.
    std::size_t transparent = 0;
    for (const char* name : {"disposal_background", "disposal_previous", "disposal_keep"}) {
        SCOPED_TRACE(name);
        const Bytes file = read_bytes(std::string(TEST_DATA_DIR) + "/gif_frames/" + name + ".gif");
        for (const unsigned frame : {1u, 2u, 3u}) {
            Picture picture;
            ASSERT_EQ(decode_picture(file, picture, DecodeLimits{max_pixel_count, frame}), Reason::ok);
            Options options = keyed(Rgba8{1, 2, 3, 255});
            options.frame = frame;
            // The key (1, 2, 3) is black at 6 bits, so an opaque black pixel would clash with it
            // and be refused. Allowing a reduction moves such pixels to another entry instead.
            options.colours = 255;
            IndexedImage image;
            Conversion conversion;
            ASSERT_EQ(index_picture(picture, options, image, conversion), Reason::ok);
            for (std::size_t i = 0; i < image.pixels.size(); ++i) {
                // The source alpha comes from the colour table or from the pixel itself, depending
                // on how the frame was decoded.
                const Rgba8 colour = picture.palettized() ? picture.table[picture.indices[i]] : picture.pixels[i];
                ASSERT_EQ(image.pixels[i] == 0, colour.alpha < 128) << "frame " << frame << " pixel " << i;
                transparent += colour.alpha < 128 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(transparent, 0u);
}
#endif

TEST(Frames, OtherKindsHaveOneFrame)
{
    const Bytes file = png_of(picture_of_colours(3));
    EXPECT_EQ(frame_count(file), 1u);
    Options options;
    options.frame = 2;
    CbmImage cbm;
    Conversion conversion;
    EXPECT_EQ(convert_picture(file, options, cbm, conversion), Reason::no_such_frame);
    // Frame 0 is refused too, as counting starts at 1; it doesn't stand for a default.
    options.frame = 0;
    EXPECT_EQ(convert_picture(file, options, cbm, conversion), Reason::no_such_frame);
}

// ---- Size ------------------------------------------------------------------

// A 1920 x 1080 palettized PNG of vertical bands.
Bytes large_png()
{
    PngPlan plan;
    plan.width = 1920;
    plan.height = 1080;
    plan.colour_type = 3;
    plan.plte = {0, 0, 0, 80, 0, 0, 160, 0, 0, 240, 0, 0};
    plan.rows.resize(std::size_t{1920} * 1080);
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        // Each band is 480 pixels wide: columns 0 to 479 take index 0, and 1440 to 1919 take index
        // 3. The long runs keep the scaled picture's run data small.
        plan.rows[i] = static_cast<std::uint8_t>(i % 1920 / 480);
    }
    const Bytes file = make_png(plan);
    EXPECT_FALSE(file.empty());
    return file;
}

TEST(Size, TooLargeGivesTheSize)
{
    const Bytes file = large_png();
    CbmImage cbm;
    Conversion conversion;
    // Only the category is checked, not the exact reason. The size must be filled in even though
    // the conversion fails, so that a message can name it.
    EXPECT_EQ(category_of(convert_picture(file, Options{}, cbm, conversion)), Category::too_large);
    EXPECT_EQ(conversion.width, 1920u);
    EXPECT_EQ(conversion.height, 1080u);
}

TEST(Size, FitSizeKeepsTheAspect)
{
    const Bytes file = large_png();
    for (const FitSize fit : {FitSize::filter, FitSize::pixels}) {
        Options options;
        options.fit_size = fit;
        CbmImage cbm;
        Conversion conversion;
        ASSERT_EQ(convert_picture(file, options, cbm, conversion), Reason::ok);
        EXPECT_EQ(conversion.width, 1920u);
        // The width is widened to 64 bits before multiplying, so a product too large for 32 bits
        // can't wrap round and pass. 320 x 180, for example, gives 57600 and fits.
        EXPECT_LE(std::uint64_t{conversion.fitted_width} * conversion.fitted_height, 65535u);
        // Whole pixels can't always keep 16:9 exactly, so the height may be off by one row.
        EXPECT_NEAR(double(conversion.fitted_width) * 1080 / 1920, conversion.fitted_height, 1.0);
        EXPECT_FALSE(conversion.palette_only);
        EXPECT_EQ(cbm.width, conversion.fitted_width);
    }
}

// The BMP decoder reads a picture larger than a CBM file within the larger
// limit, and says its size when it is refused.
TEST(Size, LargeBmpDecodedWithinTheLimit)
{
    std::vector<std::uint8_t> indices(std::size_t{640} * 480);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // The index depends on the row alone: rows 0 to 119 take 0, and 360 to 479 take 3.
        indices[i] = static_cast<std::uint8_t>(i / 640 / 120);
    }
    const Bytes file = make_bmp(standard_bmp(640, 480, indices));
    Picture picture;
    EXPECT_EQ(decode_picture(file, picture), Reason::bmp_too_large);
    // A refused picture still carries its size but no pixels, so callers must go by the reason and
    // not by the width.
    EXPECT_EQ(picture.width, 640u);
    EXPECT_EQ(picture.height, 480u);
    EXPECT_TRUE(picture.indices.empty());
    ASSERT_EQ(decode_picture(file, picture, DecodeLimits{large_picture_pixels, 1}), Reason::ok);
    EXPECT_EQ(picture.indices, indices);
    // The picture has 307200 pixels, and a limit one below that must refuse it.
    EXPECT_EQ(decode_picture(file, picture, DecodeLimits{640 * 480 - 1, 1}), Reason::bmp_too_large);
    Options options;
    options.fit_size = FitSize::pixels;
    CbmImage cbm;
    Conversion conversion;
    ASSERT_EQ(convert_picture(file, options, cbm, conversion), Reason::ok);
    // Halving gives 320 x 240, 76800 pixels, which is still over 65535, so the factor is 3. 640 /
    // 3 is rounded up to 214, which keeps the last, incomplete column; 480 / 3 is exactly 160.
    EXPECT_EQ(cbm.width, 214);  // a factor of 3
    EXPECT_EQ(cbm.height, 160);
}

}  // namespace

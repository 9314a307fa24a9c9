// The exact path with a transparent key and with a fixed palette: which
// pixels take the key, the palette each output stores, the clash of an
// opaque pixel with the key and the colour a palette lacks.
#include <gtest/gtest.h>

#include <vector>

#include "bmp2cbm/colour/key_colour.h"
#include "colour/pictures.h"

using namespace bmp2cbm;
using namespace colour_tests;

namespace {

// Going to 6 bits drops the two low bits of a component, so 255 becomes 63 and this key is stored
// as 63,0,63.
constexpr Rgba8 magenta = opaque(255, 0, 255);

// Entry i starts at byte 3 * i of the flat palette. The components become int, which a failed
// check prints as numbers and not as characters. The count is not checked against the palette's
// size.
std::vector<std::vector<int>> palette_entries(const IndexedImage& image, std::size_t count)
{
    std::vector<std::vector<int>> entries;
    for (std::size_t i = 0; i < count; ++i) {
        entries.push_back({image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]});
    }
    return entries;
}

// Starts behind the first count entries, at byte 9 for three of them, so that together with
// palette_entries the whole stored palette is checked.
bool rest_of_palette_is_zero(const IndexedImage& image, std::size_t count)
{
    for (std::size_t i = 3 * count; i < image.palette.size(); ++i) {
        if (image.palette[i] != 0) {
            return false;
        }
    }
    return true;
}

KeyAndPalette keyed(Rgba8 key, std::uint8_t threshold = default_alpha_threshold)
{
    return {key, threshold, nullptr};
}

// Takes flat 6-bit triples, so 15 components give a count of 5. std::copy does not check the room,
// so the list must fit into entries.
FixedPalette fixed(std::vector<std::uint8_t> rgb6)
{
    FixedPalette palette;
    palette.count = static_cast<std::uint16_t>(rgb6.size() / 3);
    std::copy(rgb6.begin(), rgb6.end(), palette.entries.begin());
    return palette;
}

// Colours are compared at 6 bits: 200,100,4 becomes 50,25,1 and 0,0,252 becomes 0,0,63. The two
// opaque pixels of the first colour therefore share entry 2, and the three transparent ones get
// index 0 whatever colour they store.
TEST(KeyColour, FullAlphaBelowTheThresholdTakesTheKeyAtEntryZero)
{
    // Alpha 0 and 127 are transparent at the default threshold, 128 and 255
    // opaque; the transparent pixels store colours the opaque ones lack.
    const Picture picture = direct_picture(3, 2,
                                           {{0, 0, 0, 0}, {200, 100, 4, 128}, {9, 9, 9, 127},
                                            {200, 100, 4, 255}, {0, 0, 252, 255}, {255, 255, 255, 0}});
    IndexedImage image;
    KeyedIndexing found;
    ASSERT_EQ(index_with_key_or_palette(picture, keyed(magenta), image, found), Reason::ok);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // The key, then the opaque colours in ascending key: 0,0,63 before 50,25,1.
    EXPECT_EQ(palette_entries(image, 3), (std::vector<std::vector<int>>{{63, 0, 63}, {0, 0, 63}, {50, 25, 1}}));
    EXPECT_TRUE(rest_of_palette_is_zero(image, 3));
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 2, 0, 2, 1, 0}));
    // stored_entries includes the key and colours does not, so the same picture gives 3 and 2.
    EXPECT_EQ(found.stored_entries, 3);
    EXPECT_EQ(found.colours, 2u);
    EXPECT_TRUE(found.transparent_pixels);
}

// The entries follow the table and are not sorted: table entry 3 is 0,0,0 at 6 bits and would sort
// directly behind the key, yet it lands last. The unused and the transparent entry leave no gap.
TEST(KeyColour, TableAlphaOfAPalettizedPictureKeepsTheTablesOrder)
{
    // A tRNS-like table: entry 1 transparent, entry 3 half transparent (not
    // below 128), entry 4 unused, entries 2 and 5 equal at 6 bits.
    const std::vector<Rgba8> table{opaque(0, 255, 0),  {255, 255, 255, 0}, opaque(40, 40, 40),
                                   {1, 2, 3, 200},     opaque(7, 7, 7),     opaque(43, 42, 41)};
    const Picture picture = palettized_picture(4, 2, table, {1, 1, 2, 0, 5, 3, 1, 2});
    IndexedImage image;
    KeyedIndexing found;
    ASSERT_EQ(index_with_key_or_palette(picture, keyed(magenta), image, found), Reason::ok);
    EXPECT_EQ(palette_entries(image, 4),
              (std::vector<std::vector<int>>{{63, 0, 63}, {0, 63, 0}, {10, 10, 10}, {0, 0, 0}}));
    // Table entries 0, 2 and 3 get the indices 1, 2 and 3. Entry 5 is 43,42,41, which is also
    // 10,10,10 at 6 bits, so it shares index 2, and entry 1 goes to the key.
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 2, 1, 2, 3, 0, 2}));
    EXPECT_EQ(found.stored_entries, 4);
}

// Reusing the last index on a match of red, green and blue alone would give the third pixel 2
// instead of 0. At 6 bits the colours are 2,2,2 and 1,1,1, so b sorts before a.
TEST(KeyColour, RunsOfEqualColoursAndTheirAlpha)
{
    // Equal neighbours share their index only where their alpha is equal too.
    const Rgba8 a = opaque(8, 8, 8);
    const Rgba8 hidden_a{8, 8, 8, 0};
    const Rgba8 b = opaque(4, 4, 4);
    const Picture picture = direct_picture(7, 1, {a, a, hidden_a, hidden_a, a, b, b});
    IndexedImage image;
    KeyedIndexing found;
    ASSERT_EQ(index_with_key_or_palette(picture, keyed(magenta), image, found), Reason::ok);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{2, 2, 0, 0, 2, 1, 1}));
}

// The clash sits in the table, but the fault has to name a pixel. Entry 2 is 63,0,63 at 6 bits;
// its first use is the third index, which at a width of 2 is x 0, y 1.
TEST(KeyColour, APalettizedPicturesClashIsItsFirstOpaquePixelOfTheKey)
{
    // Entry 0 is the key's colour but transparent, entry 2 the key's colour
    // opaque; the first pixel of entry 2 is at 0,1.
    const std::vector<Rgba8> table{{255, 0, 255, 0}, opaque(1, 1, 1), opaque(0xfe, 0x02, 0xfd)};
    const Picture picture = palettized_picture(2, 2, table, {0, 1, 2, 2});
    IndexedImage image;
    KeyedIndexing found;
    EXPECT_EQ(index_with_key_or_palette(picture, keyed(magenta), image, found), Reason::key_colour_in_picture);
    EXPECT_EQ(found.x, 0u);
    EXPECT_EQ(found.y, 1u);
    EXPECT_EQ(found.colour, table[2]);
    // Only the transparent entry in use: no clash.
    ASSERT_EQ(index_with_key_or_palette(palettized_picture(2, 1, table, {0, 1}), keyed(magenta), image, found),
              Reason::ok);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 1}));
}

// Transparent means an alpha strictly below the threshold. At 254 the pixel with alpha 254 is
// still opaque and at 255 it is not; at 0 no alpha can be below, so all three pixels are opaque.
TEST(KeyColour, TheThresholdDecidesWhatIsTransparent)
{
    const Picture picture = direct_picture(3, 1, {{10, 10, 10, 0}, {20, 20, 20, 254}, {30, 30, 30, 255}});
    struct Case {
        std::uint8_t threshold;
        std::vector<std::uint8_t> pixels;
    };
    const Case cases[] = {{0, {1, 2, 3}}, {1, {0, 1, 2}}, {254, {0, 1, 2}}, {255, {0, 0, 1}}};
    for (const Case& c : cases) {
        IndexedImage image;
        KeyedIndexing found;
        ASSERT_EQ(index_with_key_or_palette(picture, keyed(magenta, c.threshold), image, found), Reason::ok);
        EXPECT_EQ(image.pixels, c.pixels) << int{c.threshold};
        // The first pixel has the least alpha, so it is transparent whenever another pixel is, and
        // its expected index tells whether the flag must be set.
        EXPECT_EQ(found.transparent_pixels, c.pixels[0] == 0) << int{c.threshold};
    }
}

// Entry 0 stays reserved for the key, so the indices start at 1 and two colours store three
// entries. Whether a pixel really uses the key is told by transparent_pixels.
TEST(KeyColour, AKeyIsStoredAlsoWhenNoPixelIsTransparent)
{
    const Picture picture = direct_picture(2, 1, {opaque(4, 4, 4), opaque(8, 8, 8)});
    IndexedImage image;
    KeyedIndexing found;
    ASSERT_EQ(index_with_key_or_palette(picture, keyed(magenta), image, found), Reason::ok);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(found.stored_entries, 3);
    EXPECT_FALSE(found.transparent_pixels);
}

// The first opaque clash in row order counts: fc03fe at 1,1 shifts down to 63,0,63 and is named,
// while the exact ff00ff only follows at 2,1.
TEST(KeyColour, AnOpaquePixelOfTheKeysSixBitColourClashes)
{
    // fc03fe is ff00ff at 6 bits; the transparent pixels of the key's own
    // colour are no clash.
    const Picture picture = direct_picture(3, 2,
                                           {{255, 0, 255, 0}, opaque(1, 1, 1), opaque(2, 2, 200), {255, 0, 255, 10},
                                            opaque(0xfc, 0x03, 0xfe), opaque(255, 0, 255)});
    IndexedImage image;
    // A leftover width, so that the later check for 0 shows that a refusal clears the image and
    // does not just leave it alone.
    image.width = 9;
    KeyedIndexing found;
    EXPECT_EQ(index_with_key_or_palette(picture, keyed(magenta), image, found), Reason::key_colour_in_picture);
    EXPECT_EQ(found.x, 1u);
    EXPECT_EQ(found.y, 1u);
    EXPECT_EQ(found.colour, opaque(0xfc, 0x03, 0xfe));
    EXPECT_EQ(fault_pixel_text(found), "the colour 63,0,63 (fc03fe) at 1,1");
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
}

// 254 opaque colours and a key fill the 255 entries; the colours under the
// transparent pixels never count.
Picture many_colours(std::size_t opaque_colours, std::size_t hidden_colours)
{
    std::vector<Rgba8> pixels;
    for (std::size_t i = 0; i < opaque_colours; ++i) {
        // Steps of 4 in 8 bits are steps of 1 in 6 bits, so no two of these colours fall together.
        // Red wraps after 64 colours and green moves on: i = 65 gives 4,4,0.
        pixels.push_back(opaque(static_cast<std::uint8_t>(4 * (i % 64)), static_cast<std::uint8_t>(4 * (i / 64)), 0));
    }
    for (std::size_t i = 0; i < hidden_colours; ++i) {
        // Blue 200 keeps these apart from the opaque colours, whose blue is 0, so that counting
        // them would be noticed: 254 and 200 make 454.
        pixels.push_back({static_cast<std::uint8_t>(4 * (i % 64)), static_cast<std::uint8_t>(4 * (i / 64)), 200, 0});
    }
    return direct_picture(static_cast<std::uint32_t>(pixels.size()), 1, pixels);
}

TEST(KeyColour, TransparentPixelsColoursNeverCountTowardTheLimit)
{
    IndexedImage image;
    KeyedIndexing found;
    ASSERT_EQ(index_with_key_or_palette(many_colours(254, 200), keyed(magenta), image, found), Reason::ok);
    EXPECT_EQ(found.stored_entries, 255);
    EXPECT_EQ(found.colours, 254u);
    // 255 opaque colours and the key would need 256 entries, one more than fit. The number of
    // colours is reported on this refusal too, without the key.
    EXPECT_EQ(index_with_key_or_palette(many_colours(255, 0), keyed(magenta), image, found),
              Reason::too_many_colours);
    EXPECT_EQ(found.colours, 255u);
    EXPECT_TRUE(image.pixels.empty());
}

// Both 41,81,121 and 40,80,120 come down to 10,20,30, so both pixels take entry 1. The pixel
// 20,20,20 becomes 5,5,5 and takes entry 4.
TEST(FixedPalette, EveryPixelTakesTheEntryOfItsColourAndThePaletteIsStoredWhole)
{
    // Entry 2 is unused and stays; entries 1 and 3 are one colour: 3 is never taken.
    const FixedPalette palette = fixed({0, 0, 0, 10, 20, 30, 63, 63, 63, 10, 20, 30, 5, 5, 5});
    // Without a key alpha is not looked at: the transparent pixel keeps its colour.
    const Picture picture = direct_picture(2, 2, {opaque(41, 81, 121), {20, 20, 20, 0}, opaque(0, 0, 0), opaque(40, 80, 120)});
    IndexedImage image;
    KeyedIndexing found;
    ASSERT_EQ(index_with_key_or_palette(picture, {std::nullopt, 128, &palette}, image, found), Reason::ok);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 4, 0, 1}));
    EXPECT_EQ(palette_entries(image, 5), palette_entries(IndexedImage{0, 0, {}, palette.entries}, 5));
    EXPECT_TRUE(rest_of_palette_is_zero(image, 5));
    // All five entries are stored, although the pixels use only 0, 1 and 4.
    EXPECT_EQ(found.stored_entries, 5);
}

// With a fixed palette an index follows from the colour and not from the picture: 80,120,160 is
// 20,30,40 at 6 bits and gets index 2 in both, once through a table and once directly.
TEST(FixedPalette, TwoSpritesGetOnePaletteAndEqualColoursEqualIndices)
{
    const FixedPalette palette = fixed({63, 0, 63, 0, 0, 0, 20, 30, 40, 63, 63, 63, 1, 2, 3});
    // a uses the colours of entries 1 and 2, b those of 3 and 2; a is
    // palettized with a tRNS-like table, b direct with full alpha.
    const Picture a = palettized_picture(2, 2, {opaque(0, 0, 0), {9, 9, 9, 0}, opaque(80, 120, 160)}, {0, 1, 2, 2});
    const Picture b = direct_picture(2, 2, {opaque(255, 255, 255), opaque(80, 120, 160), {1, 1, 1, 0}, opaque(255, 255, 255)});
    const KeyAndPalette how{magenta, 128, &palette};
    IndexedImage image_a;
    IndexedImage image_b;
    KeyedIndexing found;
    ASSERT_EQ(index_with_key_or_palette(a, how, image_a, found), Reason::ok);
    ASSERT_EQ(index_with_key_or_palette(b, how, image_b, found), Reason::ok);
    EXPECT_EQ(image_a.palette, image_b.palette);
    EXPECT_EQ(image_a.pixels, (std::vector<std::uint8_t>{1, 0, 2, 2}));
    EXPECT_EQ(image_b.pixels, (std::vector<std::uint8_t>{3, 2, 0, 3}));
}

// 0,0,3 is 0,0,0 at 6 bits and so is found in the palette; the opaque 4,0,0 becomes 1,0,0 and is
// the first pixel without an entry.
TEST(FixedPalette, AColourItLacksIsNamed)
{
    const FixedPalette palette = fixed({63, 0, 63, 0, 0, 0});
    // The transparent pixel's colour is lacking too, but takes the key.
    const Picture picture = direct_picture(2, 2, {{7, 7, 7, 0}, opaque(0, 0, 0), opaque(0, 0, 3), opaque(4, 0, 0)});
    IndexedImage image;
    KeyedIndexing found;
    EXPECT_EQ(index_with_key_or_palette(picture, {magenta, 128, &palette}, image, found),
              Reason::colour_not_in_palette);
    EXPECT_EQ(found.x, 1u);
    EXPECT_EQ(found.y, 1u);
    EXPECT_EQ(found.colour, opaque(4, 0, 0));
    EXPECT_EQ(fault_pixel_text(found), "the colour 1,0,0 (040000) at 1,1");
    EXPECT_TRUE(image.pixels.empty());
    // Without the key the transparent pixel's own colour is the first lacking.
    EXPECT_EQ(index_with_key_or_palette(picture, {std::nullopt, 128, &palette}, image, found),
              Reason::colour_not_in_palette);
    EXPECT_EQ(found.colour, (Rgba8{7, 7, 7, 0}));
}

// 9,9,9 is 2,2,2 at 6 bits and is used at 1,0 and 2,0, of which the first is named. The unused
// 200,0,0 must not be blamed.
TEST(FixedPalette, APalettizedPicturesLackingColourIsItsFirstPixel)
{
    const FixedPalette palette = fixed({0, 0, 0, 63, 63, 63});
    // Entry 2 is lacking but unused; entry 1 is lacking and first used at 1,0.
    const Picture picture = palettized_picture(3, 1, {opaque(0, 0, 0), opaque(9, 9, 9), opaque(200, 0, 0)}, {0, 1, 1});
    IndexedImage image;
    KeyedIndexing found;
    EXPECT_EQ(index_with_key_or_palette(picture, {std::nullopt, 128, &palette}, image, found),
              Reason::colour_not_in_palette);
    EXPECT_EQ(found.x, 1u);
    EXPECT_EQ(found.colour, opaque(9, 9, 9));
}

// The picture has an opaque pixel of the key's colour in both refusals. With the key at entry 1
// the palette's own fault is reported and not the clash.
TEST(FixedPalette, WithAKeyEntryZeroMustBeTheKeyAndOpaqueKeyPixelsClash)
{
    const Picture picture = direct_picture(2, 1, {{0, 0, 0, 0}, opaque(255, 0, 255)});
    IndexedImage image;
    KeyedIndexing found;
    const FixedPalette key_second = fixed({0, 0, 0, 63, 0, 63});
    EXPECT_EQ(index_with_key_or_palette(picture, {magenta, 128, &key_second}, image, found),
              Reason::palette_key_mismatch);
    const FixedPalette key_first = fixed({63, 0, 63, 0, 0, 0});
    // Entry 0 does hold 63,0,63, but an opaque pixel must not take it, since index 0 stands for
    // transparent.
    EXPECT_EQ(index_with_key_or_palette(picture, {magenta, 128, &key_first}, image, found),
              Reason::key_colour_in_picture);
    EXPECT_EQ(found.x, 1u);
    // The key's 8-bit low bits do not matter: fc00fc is 63,0,63.
    const Picture transparent_only = direct_picture(1, 1, {{0, 0, 0, 0}});
    ASSERT_EQ(index_with_key_or_palette(transparent_only, {opaque(0xfc, 0, 0xfc), 128, &key_first}, image, found),
              Reason::ok);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0}));
    EXPECT_EQ(found.stored_entries, 2);
}

TEST(FixedPalette, ThePaletteMustBeOne)
{
    const Picture picture = direct_picture(1, 1, {opaque(0, 0, 0)});
    IndexedImage image;
    KeyedIndexing found;
    const FixedPalette empty;
    EXPECT_EQ(index_with_key_or_palette(picture, {std::nullopt, 128, &empty}, image, found), Reason::table_size);
    FixedPalette bright = fixed({0, 0, 0});
    bright.entries[1] = 64;
    EXPECT_EQ(index_with_key_or_palette(picture, {std::nullopt, 128, &bright}, image, found),
              Reason::component_above_63);
}

TEST(KeyAndPalette, RefusesPicturesThatAreNoneOrDoNotFit)
{
    struct Case {
        const char* name;
        Picture picture;
        Reason reason;
    };
    Picture short_pixels = direct_picture(2, 2, {opaque(1, 1, 1)});
    Picture both_blocks = palettized_picture(1, 1, {opaque(1, 1, 1)}, {0});
    // A picture holds either indices with a table or pixels of its own; with both filled it is
    // refused.
    both_blocks.pixels.push_back(opaque(1, 1, 1));
    // 256 by 256 has short sides but one pixel too many, and the table of 257 is refused although
    // its only pixel uses entry 0.
    const Case cases[] = {
        {"pixels short of the size", short_pixels, Reason::invalid_image},
        {"indices and pixels", both_blocks, Reason::invalid_image},
        {"index past the table", palettized_picture(2, 1, {opaque(1, 1, 1)}, {0, 1}), Reason::index_outside_table},
        {"table of 257", palettized_picture(1, 1, std::vector<Rgba8>(257), {0}), Reason::invalid_image},
        {"65,536 pixels", direct_picture(256, 256, std::vector<Rgba8>(65536)), Reason::too_large},
        {"a side of 65,536", direct_picture(65536, 1, std::vector<Rgba8>(65536)), Reason::too_large},
    };
    for (const Case& c : cases) {
        IndexedImage image;
        KeyedIndexing found;
        EXPECT_EQ(index_with_key_or_palette(c.picture, keyed(magenta), image, found), c.reason) << c.name;
    }
    // 65,535 pixels fit.
    IndexedImage image;
    KeyedIndexing found;
    EXPECT_EQ(index_with_key_or_palette(direct_picture(65535, 1, std::vector<Rgba8>(65535)), keyed(magenta), image,
                                        found),
              Reason::ok);
    EXPECT_EQ(image.width, 65535);
    // Neither a key nor a palette is today's exact path, not this one.
    EXPECT_EQ(index_with_key_or_palette(direct_picture(1, 1, {opaque(1, 1, 1)}), {}, image, found),
              Reason::invalid_image);
}

TEST(HasTransparentPixels, CountsOnlyWhatThePixelsUse)
{
    const std::vector<Rgba8> table{opaque(1, 1, 1), {2, 2, 2, 0}, {3, 3, 3, 127}};
    // The table holds transparent entries, but no pixel refers to them.
    EXPECT_FALSE(has_transparent_pixels(palettized_picture(2, 1, table, {0, 0}), 128));
    EXPECT_TRUE(has_transparent_pixels(palettized_picture(2, 1, table, {0, 2}), 128));
    EXPECT_FALSE(has_transparent_pixels(palettized_picture(2, 1, table, {0, 2}), 127));
    EXPECT_FALSE(has_transparent_pixels(direct_picture(2, 1, {opaque(0, 0, 0), {0, 0, 0, 128}}), 128));
    EXPECT_TRUE(has_transparent_pixels(direct_picture(2, 1, {opaque(0, 0, 0), {0, 0, 0, 127}}), 128));
    EXPECT_FALSE(has_transparent_pixels(direct_picture(1, 1, {{0, 0, 0, 0}}), 0));
}

}  // namespace

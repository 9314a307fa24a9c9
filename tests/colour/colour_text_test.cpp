// The colour --transparent takes, in each of its three forms, and the texts
// that refuse all else.
#include <gtest/gtest.h>

#include <string>

#include "bmp2cbm/colour/colour_text.h"
#include "colour/pictures.h"

using namespace bmp2cbm;
using colour_tests::opaque;

namespace {

struct ColourCase {
    const char* text;
    Rgba8 colour;
};

TEST(ParseColour, ReadsEachForm)
{
    // The digits may be of either case, and a decimal part may have leading zeros up to three
    // digits: 0a1B2c is 10, 27, 44 and 007 is 7.
    const ColourCase cases[] = {
        {"ff00ff", opaque(255, 0, 255)},   {"#FF00fF", opaque(255, 0, 255)}, {"0a1B2c", opaque(10, 27, 44)},
        {"#000000", opaque(0, 0, 0)},      {"255,0,255", opaque(255, 0, 255)}, {"1,22,133", opaque(1, 22, 133)},
        {"000,007,255", opaque(0, 7, 255)}, {"0,0,0", opaque(0, 0, 0)},
    };
    for (const ColourCase& c : cases) {
        const auto colour = parse_colour(c.text);
        // An assertion that ends the test, because the next line reads the optional.
        ASSERT_TRUE(colour.has_value()) << c.text;
        EXPECT_EQ(*colour, c.colour) << c.text;
    }
}

TEST(ParseColour, RefusesEverythingElse)
{
    // Near misses of the accepted forms: a digit too few or too many, stray spaces, signs, empty
    // parts, values above 255, and a mix such as # before decimals.
    const char* const cases[] = {
        "",          "#",          "ff00f",      "ff00ff0",     "#ff00f",   "##ff00ff",  "ff00fg",    " ff00ff",
        "ff00ff ",   "0xff00ff",   "ff 00 ff",   "256,0,0",     "0,0,1000", "0,0",       "0,0,0,0",   "-1,0,0",
        "+1,0,0",    "1, 2,3",     "1,2,3 ",     ",1,2",        "1,,2",     "1,2,",      "0001,0,0",  "1.0,2,3",
        "#255,0,0",  "ff,00,ff",   "rgb(1,2,3)", "magenta",
    };
    for (const char* text : cases) {
        // The quotes make leading and trailing spaces visible in a failure.
        EXPECT_FALSE(parse_colour(text).has_value()) << '"' << text << '"';
    }
}

TEST(ParseHexColour, TakesTheHexadecimalFormsAlone)
{
    // An empty optional equals no colour, so a refused text fails here too.
    EXPECT_EQ(parse_hex_colour("#102030"), opaque(16, 32, 48));
    EXPECT_EQ(parse_hex_colour("102030"), opaque(16, 32, 48));
    EXPECT_FALSE(parse_hex_colour("16,32,48").has_value());
}

TEST(ColourText, NamesTheColourAt6And8Bits)
{
    EXPECT_EQ(hex_text(opaque(255, 0, 171)), "ff00ab");
    // Parts below 16 keep their leading zero: 1 is 01 and 15 is 0f.
    EXPECT_EQ(hex_text(opaque(1, 16, 15)), "01100f");
    // 171 >> 2 = 42, 3 >> 2 = 0: the 6-bit value is what a palette compares.
    EXPECT_EQ(six_bit_text(opaque(255, 3, 171)), "63,0,42 (ff03ab)");
}

}  // namespace

/*
 * Reads a colour from text and writes one back as text. A comma selects the decimal form of three
 * components; without one the text must be six hex digits, with or without a leading '#'. The
 * helpers pass a failure up as nullopt, so one bad character rejects the whole colour. Parsed
 * colours are given alpha 255, and the writers leave alpha out.
 */
#include "bmp2cbm/colour/colour_text.h"

#include <array>

#include "bmp2cbm/colour/colour_key_internal.h"
#include "bmp2cbm/colour/decimal_text_internal.h"

namespace bmp2cbm {

namespace {

std::optional<std::uint8_t> hex_digit(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> hex_byte(char high, char low)
{
    const auto h = hex_digit(high);
    const auto l = hex_digit(low);
    if (!h || !l) {
        return std::nullopt;
    }
    // The high digit fills the upper four bits: 'a' and '5' give 10 * 16 + 5 = 165.
    return static_cast<std::uint8_t>(*h << 4 | *l);
}

// One to three decimal digits of a value 0..255.
std::optional<std::uint8_t> decimal_component(std::string_view text)
{
    // Three digits keep the value at 999 or less, so the sum cannot overflow before the range
    // check. Leading zeros are accepted: "007" is 7.
    if (text.empty() || text.size() > 3) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

std::optional<Rgba8> decimal_colour(std::string_view text)
{
    const std::size_t first = text.find(',');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t second = text.find(',', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto red = decimal_component(text.substr(0, first));
    const auto green = decimal_component(text.substr(first + 1, second - first - 1));
    // Blue takes all that follows the second comma, so in "1,2,3,4" it is "3,4" and fails on the
    // comma.
    const auto blue = decimal_component(text.substr(second + 1));
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    return Rgba8{*red, *green, *blue, 255};
}

// The mask keeps the low four bits, which lets hex_text pass a whole byte for its second digit.
char hex_char(unsigned digit) { return "0123456789abcdef"[digit & 15]; }

}  // namespace

std::optional<Rgba8> parse_hex_colour(std::string_view text)
{
    if (text.starts_with('#')) {
        text.remove_prefix(1);
    }
    // Checked after at most one '#' is dropped, and needed before the fixed positions 0 to 5 are
    // read.
    if (text.size() != 6) {
        return std::nullopt;
    }
    const auto red = hex_byte(text[0], text[1]);
    const auto green = hex_byte(text[2], text[3]);
    const auto blue = hex_byte(text[4], text[5]);
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    return Rgba8{*red, *green, *blue, 255};
}

std::optional<Rgba8> parse_colour(std::string_view text)
{
    if (text.find(',') != std::string_view::npos) {
        return decimal_colour(text);
    }
    return parse_hex_colour(text);
}

std::string hex_text(Rgba8 colour)
{
    std::string text;
    for (const std::uint8_t c : {colour.red, colour.green, colour.blue}) {
        text += hex_char(c >> 4);
        text += hex_char(c);
    }
    return text;
}

// The brackets keep the 8-bit colour, whose low two bits a component the 6-bit numbers lose: 255,
// 128, 7 become 63, 32, 1 beside ff8007.
std::string six_bit_text(Rgba8 colour)
{
    return decimal_text(six_bits(colour.red)) + "," + decimal_text(six_bits(colour.green)) + "," +
           decimal_text(six_bits(colour.blue)) + " (" + hex_text(colour) + ")";
}

}  // namespace bmp2cbm

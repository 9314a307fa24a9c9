// Colours written as text: the value --transparent takes, and the way a
// message names a colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// "RRGGBB" or "#RRGGBB" (six hexadecimal digits, either case), or "R,G,B"
// (three decimal components 0..255 of one to three digits each): an 8-bit
// colour with alpha 255. Nothing else is a colour: no sign, no space, no
// other separator, no shorter or longer form.
std::optional<Rgba8> parse_colour(std::string_view text);

// The hexadecimal forms alone ("RRGGBB", "#RRGGBB"), as a line of a palette
// of hexadecimal lines holds them.
std::optional<Rgba8> parse_hex_colour(std::string_view text);

// "ff00ff": the 8-bit red, green and blue in lower-case hexadecimal.
std::string hex_text(Rgba8 colour);

// The colour as a CBM palette holds it, "63,0,63", and as parse_colour
// reads it, 8-bit: "63,0,63 (ff00ff)".
std::string six_bit_text(Rgba8 colour);

}  // namespace bmp2cbm

// The contract's records Rgba8, Picture and DecodeLimits, as the agreed
// interface defines them; the base records take their place when the
// branches are merged.
#pragma once

#include <cstdint>
#include <vector>

namespace bmp2cbm {

struct Rgba8 { std::uint8_t red = 0, green = 0, blue = 0, alpha = 255; };
// A picture as its file holds it, 8 bits a component, before it is fitted
// to a CBM file; any size the decode limits allow.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> indices;  // palettized: width*height indices into table
    std::vector<Rgba8> table;           // palettized: the file's colour table (<= 256 entries; alpha from tRNS / GIF transparent index)
    std::vector<Rgba8> pixels;          // direct colour: width*height colours (alpha 255 where the file has none)
    bool palettized() const { return !table.empty(); }
};
struct DecodeLimits { std::uint64_t max_pixels = 65535; unsigned frame = 1; };  // larger max_pixels for --tiles/--fit-size

}  // namespace bmp2cbm

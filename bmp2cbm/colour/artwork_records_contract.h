// The contract's records that the artwork functions use (Rgba8, Picture, FixedPalette, Palette, IndexedImage).
//
// The base records (bmp2cbm/base/records.h) take these shapes when the
// branches meet; until then they stand here in an inline namespace, so that
// this IndexedImage (a std::array palette) and the one of records.h (a
// vector) never share a mangled name in one program. Code names them as
// bmp2cbm::Picture etc. either way.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace bmp2cbm {
inline namespace artwork_records {

using Palette = std::array<std::uint8_t, 768>;  // 256 entries r,g,b, 6-bit
struct IndexedImage { std::uint16_t height = 0; std::uint16_t width = 0;
                      std::vector<std::uint8_t> pixels; Palette palette{}; };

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
// A fixed palette (from --palette, --shared-palette): 1..255 6-bit entries in order.
struct FixedPalette { std::uint16_t count = 0; Palette entries{}; };

}  // namespace artwork_records
}  // namespace bmp2cbm

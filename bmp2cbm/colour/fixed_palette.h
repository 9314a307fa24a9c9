// Fixed palettes (--palette, --shared-palette): 1..255 entries of 6-bit
// red, green and blue that every output stores whole, in their order, and
// the lookup of the entry a 6-bit colour takes.
//
// A stored whole palette can hold entries that no pixel uses. Where two
// entries hold the same 6-bit colour, a pixel of that colour takes the
// first of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

inline constexpr std::size_t max_fixed_entries = 255;

// Reason::table_size for no entry, palette_too_large for more than 255,
// component_above_63 for a component that is not 6-bit.
Reason check_fixed_palette(const FixedPalette& palette);

// The palette of a decoded colour table (a palettized picture's, 8-bit;
// alpha is not part of a palette), in its order: each component c becomes
// c >> 2. palette_too_large for more than 255 entries, table_size for none.
Reason fixed_palette_of_table(std::span<const Rgba8> table, FixedPalette& palette);

// The palette of 6-bit entries, three bytes r, g, b each (a CBM file's
// palette: its colour_count first entries), in their order.
Reason fixed_palette_of_entries(std::span<const std::uint8_t> rgb6, std::size_t count,
                                FixedPalette& palette);

// The entry each 6-bit colour of a fixed palette takes: the first entry
// that holds it. Made once for a palette, looked up for every pixel.
class PaletteLookup {
public:
    explicit PaletteLookup(const FixedPalette& palette);
    std::optional<std::uint8_t> entry_of(Rgba8 colour) const;
    // The same by the colour's key, red x 4096 + green x 64 + blue at 6 bits.
    std::optional<std::uint8_t> entry_of_key(std::uint32_t key) const;

private:
    struct Entry {
        std::uint32_t key;
        std::uint8_t index;
    };
    std::vector<Entry> sorted_;  // by key, the first index of each key alone
};

}  // namespace bmp2cbm

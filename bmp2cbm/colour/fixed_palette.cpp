/*
 * Builds and checks palettes of 6-bit entries, and finds the entry that holds a given 6-bit
 * colour. Both builders reset their output before testing the input, so a refused input leaves a
 * default palette. The lookup copies what it needs into a vector sorted by key, so later changes
 * to the palette do not reach it.
 */
#include "bmp2cbm/colour/fixed_palette.h"

#include <algorithm>

#include "bmp2cbm/colour/colour_key_internal.h"

namespace bmp2cbm {

Reason check_fixed_palette(const FixedPalette& palette)
{
    if (palette.count == 0) {
        return Reason::table_size;
    }
    if (palette.count > max_fixed_entries) {
        return Reason::palette_too_large;
    }
    // Bytes past the used entries are not looked at. The count is bounded first because first()
    // requires that many bytes to exist.
    const auto used = std::span(palette.entries).first(3 * std::size_t{palette.count});
    if (std::any_of(used.begin(), used.end(), [](std::uint8_t c) { return c > 63; })) {
        return Reason::component_above_63;
    }
    return Reason::ok;
}

Reason fixed_palette_of_table(std::span<const Rgba8> table, FixedPalette& palette)
{
    palette = FixedPalette{};
    if (table.empty()) {
        return Reason::table_size;
    }
    if (table.size() > max_fixed_entries) {
        return Reason::palette_too_large;
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        set_entry(palette.entries, i, six_bit_key(table[i]));
    }
    palette.count = static_cast<std::uint16_t>(table.size());
    return Reason::ok;
}

Reason fixed_palette_of_entries(std::span<const std::uint8_t> rgb6, std::size_t count, FixedPalette& palette)
{
    palette = FixedPalette{};
    // Short data is reported before a large count: 300 entries in 600 bytes give table_size, in
    // 900 bytes palette_too_large.
    if (count == 0 || rgb6.size() < 3 * count) {
        return Reason::table_size;
    }
    if (count > max_fixed_entries) {
        return Reason::palette_too_large;
    }
    FixedPalette made;
    std::copy_n(rgb6.begin(), 3 * count, made.entries.begin());
    made.count = static_cast<std::uint16_t>(count);
    const Reason reason = check_fixed_palette(made);
    if (reason == Reason::ok) {
        palette = made;
    }
    return reason;
}

PaletteLookup::PaletteLookup(const FixedPalette& palette)
{
    // The cap keeps each index at 254 or below, even for a palette that was not checked.
    for (std::size_t i = 0; i < std::min<std::size_t>(palette.count, max_fixed_entries); ++i) {
        sorted_.push_back({six_bit_key_of_entry(palette.entries, i), static_cast<std::uint8_t>(i)});
    }
    // Stable, so that of equal keys the first entry comes first and stays.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](Entry a, Entry b) { return a.key < b.key; });
    // Keys 5, 9, 5 sort to (5,0), (5,2), (9,1) and shrink to (5,0), (9,1).
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end(), [](Entry a, Entry b) { return a.key == b.key; }),
                  sorted_.end());
}

std::optional<std::uint8_t> PaletteLookup::entry_of(Rgba8 colour) const { return entry_of_key(six_bit_key(colour)); }

std::optional<std::uint8_t> PaletteLookup::entry_of_key(SixBitKey key) const
{
    const auto found =
        std::lower_bound(sorted_.begin(), sorted_.end(), key, [](Entry e, SixBitKey k) { return e.key < k; });
    // lower_bound stops at the first key not below the wanted one, which may be a larger key,
    // hence the equality test.
    if (found == sorted_.end() || found->key != key) {
        return std::nullopt;
    }
    return found->index;
}

}  // namespace bmp2cbm

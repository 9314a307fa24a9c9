/*
 * Counts the 6-bit colours of pictures in a histogram, then reads it out as an exact palette or as
 * a list of counts. add_colours only adds, so one histogram can gather several pictures. Both
 * outputs walk it by index, which gives ascending keys without a sort.
 */
#include "bmp2cbm/colour/shared_palette.h"

#include "bmp2cbm/colour/colour_key_internal.h"
#include "bmp2cbm/colour/fixed_palette.h"
#include "bmp2cbm/colour/picture_check_internal.h"

namespace bmp2cbm {

Reason add_colours(const Picture& picture, const KeyAndPalette& how, ColourHistogram& histogram)
{
    if (const Reason reason = check_picture(picture); reason != Reason::ok) {
        return reason;
    }
    const std::uint64_t count = pixel_count_of(picture);
    for (std::size_t i = 0; i < count; ++i) {
        const Rgba8 colour = colour_at(picture, i);
        if (!(how.key && is_transparent(colour, how.alpha_threshold))) {
            ++histogram.pixels[six_bit_key(colour)];
        }
    }
    return Reason::ok;
}

std::vector<ColourCount> colour_counts(const ColourHistogram& histogram)
{
    std::vector<ColourCount> counts;
    for (SixBitKey key = 0; key < histogram.pixels.size(); ++key) {
        if (histogram.pixels[key] != 0) {
            // Undoes the packing of the key: 4227 = 1 x 4096 + 2 x 64 + 3 gives 1, 2, 3.
            counts.push_back({static_cast<std::uint8_t>(key >> 12), static_cast<std::uint8_t>(key >> 6 & 63),
                              static_cast<std::uint8_t>(key & 63), histogram.pixels[key]});
        }
    }
    return counts;
}

Reason exact_shared_palette(const ColourHistogram& histogram, std::optional<Rgba8> key, FixedPalette& palette)
{
    palette = FixedPalette{};
    FixedPalette made;
    std::size_t count = 0;
    if (key) {
        // The key takes entry 0 even if no pixel has its colour, which leaves 254 entries for the
        // others.
        set_entry(made.entries, count++, six_bit_key(*key));
    }
    for (SixBitKey k = 0; k < histogram.pixels.size(); ++k) {
        if (histogram.pixels[k] == 0 || (key && k == six_bit_key(*key))) {
            continue;
        }
        // Tested before an entry is set, so entry 255 is never written.
        if (count == max_fixed_entries) {
            return Reason::too_many_colours;
        }
        set_entry(made.entries, count++, k);
    }
    if (count == 0) {
        return Reason::table_size;
    }
    made.count = static_cast<std::uint16_t>(count);
    palette = made;
    return Reason::ok;
}

}  // namespace bmp2cbm

#include "bmp2cbm/colour/key_colour.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "bmp2cbm/colour/colour_key_internal.h"
#include "bmp2cbm/colour/colour_text.h"
#include "bmp2cbm/colour/fixed_palette.h"
#include "bmp2cbm/colour/picture_check_internal.h"
#include "bmp2cbm/colour/picture_size.h"

namespace bmp2cbm {

namespace {

constexpr std::size_t max_opaque_colours = 254;  // beside the key, of 255 entries

// The picture's pixels in the image's shape, the palette still to fill.
IndexedImage empty_image_of(const Picture& picture)
{
    IndexedImage image;
    image.width = static_cast<std::uint16_t>(picture.width);
    image.height = static_cast<std::uint16_t>(picture.height);
    image.pixels.resize(pixel_count_of(picture));
    return image;
}

void note_fault(KeyedIndexing& found, const Picture& picture, std::size_t i)
{
    found.x = static_cast<std::uint32_t>(i % picture.width);
    found.y = static_cast<std::uint32_t>(i / picture.width);
    found.colour = colour_at(picture, i);
}

std::size_t distinct_count(const std::vector<bool>& seen) { return std::count(seen.begin(), seen.end(), true); }

// The order of the opaque colours after the key: a palettized picture's
// table order, a direct picture's ascending keys.
std::vector<SixBitKey> opaque_order(const Picture& picture, const std::vector<bool>& seen, std::uint8_t threshold)
{
    std::vector<SixBitKey> order;
    if (picture.palettized()) {
        std::vector<bool> placed(six_bit_key_count);
        std::array<bool, 256> used{};
        for (const std::uint8_t i : picture.indices) {
            used[i] = true;
        }
        for (std::size_t e = 0; e < picture.table.size(); ++e) {
            const SixBitKey key = six_bit_key(picture.table[e]);
            if (used[e] && !is_transparent(picture.table[e], threshold) && !placed[key]) {
                placed[key] = true;
                order.push_back(key);
            }
        }
        return order;
    }
    for (SixBitKey key = 0; key < six_bit_key_count; ++key) {
        if (seen[key]) {
            order.push_back(key);
        }
    }
    return order;
}

Reason index_with_key(const Picture& picture, Rgba8 key_colour, std::uint8_t threshold, IndexedImage& image,
                      KeyedIndexing& found)
{
    const SixBitKey key = six_bit_key(key_colour);
    const std::size_t count = pixel_count_of(picture);
    std::vector<bool> seen(six_bit_key_count);
    bool clash = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Rgba8 colour = colour_at(picture, i);
        if (is_transparent(colour, threshold)) {
            found.transparent_pixels = true;
            continue;
        }
        const SixBitKey k = six_bit_key(colour);
        if (k == key && !clash) {
            clash = true;
            note_fault(found, picture, i);
        }
        seen[k] = true;
    }
    found.colours = distinct_count(seen);
    if (clash) {
        return Reason::key_colour_in_picture;
    }
    if (found.colours > max_opaque_colours) {
        return Reason::too_many_colours;
    }
    const std::vector<SixBitKey> order = opaque_order(picture, seen, threshold);
    std::vector<std::uint8_t> entry_of_key(six_bit_key_count);
    IndexedImage made = empty_image_of(picture);
    set_entry(made.palette, 0, key);
    for (std::size_t e = 0; e < order.size(); ++e) {
        set_entry(made.palette, e + 1, order[e]);
        entry_of_key[order[e]] = static_cast<std::uint8_t>(e + 1);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Rgba8 colour = colour_at(picture, i);
        made.pixels[i] = is_transparent(colour, threshold) ? 0 : entry_of_key[six_bit_key(colour)];
    }
    found.stored_entries = static_cast<std::uint16_t>(order.size() + 1);
    image = std::move(made);
    return Reason::ok;
}

Reason index_with_palette(const Picture& picture, const KeyAndPalette& how, IndexedImage& image,
                          KeyedIndexing& found)
{
    const FixedPalette& palette = *how.palette;
    if (const Reason reason = check_fixed_palette(palette); reason != Reason::ok) {
        return reason;
    }
    const bool keyed = how.key.has_value();
    const SixBitKey key = keyed ? six_bit_key(*how.key) : 0;
    if (keyed && six_bit_key_of_entry(palette.entries, 0) != key) {
        return Reason::palette_key_mismatch;
    }
    const PaletteLookup lookup(palette);
    const std::size_t count = pixel_count_of(picture);
    std::vector<bool> seen(six_bit_key_count);
    IndexedImage made = empty_image_of(picture);
    Reason reason = Reason::ok;
    for (std::size_t i = 0; i < count; ++i) {
        const Rgba8 colour = colour_at(picture, i);
        if (keyed && is_transparent(colour, how.alpha_threshold)) {
            found.transparent_pixels = true;
            made.pixels[i] = 0;
            continue;
        }
        seen[six_bit_key(colour)] = true;
        const std::optional<std::uint8_t> entry = lookup.entry_of(colour);
        const Reason fault = keyed && six_bit_key(colour) == key ? Reason::key_colour_in_picture
                             : !entry                            ? Reason::colour_not_in_palette
                                                                 : Reason::ok;
        if (fault != Reason::ok && reason == Reason::ok) {
            reason = fault;
            note_fault(found, picture, i);
        }
        made.pixels[i] = entry.value_or(0);
    }
    found.colours = distinct_count(seen);
    if (reason != Reason::ok) {
        return reason;
    }
    made.palette = palette.entries;
    std::fill(made.palette.begin() + 3 * std::size_t{palette.count}, made.palette.end(), std::uint8_t{0});
    found.stored_entries = palette.count;
    image = std::move(made);
    return Reason::ok;
}

}  // namespace

bool has_transparent_pixels(const Picture& picture, std::uint8_t alpha_threshold)
{
    if (check_picture(picture) != Reason::ok) {
        return false;
    }
    if (picture.palettized()) {
        std::array<bool, 256> transparent{};
        for (std::size_t e = 0; e < picture.table.size(); ++e) {
            transparent[e] = is_transparent(picture.table[e], alpha_threshold);
        }
        return std::any_of(picture.indices.begin(), picture.indices.end(),
                           [&](std::uint8_t i) { return transparent[i]; });
    }
    return std::any_of(picture.pixels.begin(), picture.pixels.end(),
                       [&](Rgba8 c) { return is_transparent(c, alpha_threshold); });
}

Reason index_with_key_or_palette(const Picture& picture, const KeyAndPalette& how, IndexedImage& image,
                                 KeyedIndexing& found)
{
    image = IndexedImage{};
    found = KeyedIndexing{};
    if (const Reason reason = check_picture(picture); reason != Reason::ok) {
        return reason;
    }
    if (!fits_cbm({picture.width, picture.height})) {
        return Reason::too_large;
    }
    if (how.palette == nullptr && !how.key) {
        return Reason::invalid_image;  // neither a key nor a palette: the exact path of today
    }
    try {
        return how.palette != nullptr ? index_with_palette(picture, how, image, found)
                                      : index_with_key(picture, *how.key, how.alpha_threshold, image, found);
    } catch (const std::bad_alloc&) {
        image = IndexedImage{};
        return Reason::no_memory;
    }
}

std::string fault_pixel_text(const KeyedIndexing& found)
{
    return "the colour " + six_bit_text(found.colour) + " at " + std::to_string(found.x) + "," +
           std::to_string(found.y);
}

}  // namespace bmp2cbm

/*
 * Turns a decoded picture into an indexed image whose entry 0 is a transparent key, whose palette
 * is fixed beforehand, or both. A first pass over the colours in use marks each 6-bit colour that
 * counts in a table indexed by key. The faults are then decided from those marks, and the same
 * table is refilled with entry numbers for a second pass that writes the pixels. The picture check
 * must come first, since the helpers index its blocks without testing them, and the image is
 * handed over only as the last step.
 */
#include "bmp2cbm/colour/key_colour.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "bmp2cbm/colour/colour_key_internal.h"
#include "bmp2cbm/colour/colour_text.h"
#include "bmp2cbm/colour/decimal_text_internal.h"
#include "bmp2cbm/colour/fixed_palette.h"
#include "bmp2cbm/colour/picture_check_internal.h"
#include "bmp2cbm/colour/picture_size.h"

namespace bmp2cbm {

namespace {

constexpr std::size_t max_opaque_colours = 254;  // beside the key, of 255 entries

// What a 6-bit colour is to the key path: not seen, seen, or its entry 1..254.
constexpr std::uint8_t unseen = 0;
// Entry numbers end at 254 on both paths, so 255 is free to serve as a mark.
constexpr std::uint8_t seen_only = 255;

// Alpha is compared too, because two pixels of equal red, green and blue can lie on different
// sides of the threshold.
bool same_colour(Rgba8 a, Rgba8 b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The picture's pixels in the image's shape, the palette still to fill.
IndexedImage empty_image_of(const Picture& picture)
{
    // The casts to 16 bits rely on the size check made before either path starts. The pixels get
    // their full length here because map_pixels assigns by position and does not append.
    IndexedImage image;
    image.width = static_cast<std::uint16_t>(picture.width);
    image.height = static_cast<std::uint16_t>(picture.height);
    image.pixels.resize(pixel_count_of(picture));
    return image;
}

std::array<bool, 256> used_entries(const Picture& picture)
{
    std::array<bool, 256> used{};
    for (const std::uint8_t i : picture.indices) {
        used[i] = true;
    }
    return used;
}

// Calls visit once for each colour the pixels use: a palettized picture's
// used table entries in table order, a direct picture's pixels but those
// equal to the pixel before them.
template <typename Visit>
void visit_colours(const Picture& picture, Visit visit)
{
    if (picture.palettized()) {
        const std::array<bool, 256> used = used_entries(picture);
        for (std::size_t e = 0; e < picture.table.size(); ++e) {
            if (used[e]) {
                visit(picture.table[e]);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // Only the neighbour is compared, so the pixels A A B A give the visits A, B, A. A visitor
        // must cope with repeats.
        if (i == 0 || !same_colour(picture.pixels[i], picture.pixels[i - 1])) {
            visit(picture.pixels[i]);
        }
    }
}

// Each pixel's index, entry_of(colour) computed once for each table entry
// or each run of equal colours.
template <typename EntryOf>
void map_pixels(const Picture& picture, EntryOf entry_of, std::vector<std::uint8_t>& pixels)
{
    if (picture.palettized()) {
        // Table entries that no pixel uses are mapped as well, so entry_of must accept colours the
        // first pass never saw. Both callers read slot, which still holds 0 for an unseen colour,
        // and that result reaches no pixel.
        std::array<std::uint8_t, 256> index_of_entry{};
        for (std::size_t e = 0; e < picture.table.size(); ++e) {
            index_of_entry[e] = entry_of(picture.table[e]);
        }
        for (std::size_t i = 0; i < picture.indices.size(); ++i) {
            pixels[i] = index_of_entry[picture.indices[i]];
        }
        return;
    }
    std::uint8_t index = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        if (i == 0 || !same_colour(picture.pixels[i], picture.pixels[i - 1])) {
            index = entry_of(picture.pixels[i]);
        }
        pixels[i] = index;
    }
}

// The first pixel (row-major) for which at_fault(colour) holds, noted in found.
template <typename AtFault>
void note_first_fault(const Picture& picture, AtFault at_fault, KeyedIndexing& found)
{
    // A separate scan, run only after a fault is known, because visit_colours passes no positions.
    // At width 10, pixel 43 gives x 3 and y 4. If no pixel matches, found stays as it was.
    const std::size_t count = pixel_count_of(picture);
    for (std::size_t i = 0; i < count; ++i) {
        const Rgba8 colour = colour_at(picture, i);
        if (at_fault(colour)) {
            found.x = static_cast<std::uint32_t>(i % picture.width);
            found.y = static_cast<std::uint32_t>(i / picture.width);
            found.colour = colour;
            return;
        }
    }
}

// The distinct 6-bit colours of the pixels that count, marked seen_only in
// slot: in table order for a palettized picture, in order of first sight
// for a direct one.
template <typename Counts>
std::vector<SixBitKey> colours_that_count(const Picture& picture, Counts counts, std::vector<std::uint8_t>& slot,
                                          KeyedIndexing& found)
{
    std::vector<SixBitKey> keys;
    visit_colours(picture, [&](Rgba8 colour) {
        if (!counts(colour)) {
            found.transparent_pixels = true;
            return;
        }
        const SixBitKey key = six_bit_key(colour);
        // The mark keeps each key in the list once, even where several 8-bit colours share it:
        // assuming two low bits are dropped, reds 252 and 255 both become 63.
        if (slot[key] == unseen) {
            slot[key] = seen_only;
            keys.push_back(key);
        }
    });
    // Set before the callers test for faults, so a message can give the number of colours on
    // failure too.
    found.colours = keys.size();
    return keys;
}

Reason index_with_key(const Picture& picture, Rgba8 key_colour, std::uint8_t threshold, IndexedImage& image,
                      KeyedIndexing& found)
{
    const SixBitKey key = six_bit_key(key_colour);
    const auto opaque = [threshold](Rgba8 colour) { return !is_transparent(colour, threshold); };
    std::vector<std::uint8_t> slot(six_bit_key_count, unseen);
    std::vector<SixBitKey> keys = colours_that_count(picture, opaque, slot, found);
    // Must be tested while slot still holds marks. Transparent pixels that store the key's colour
    // left no mark, so they raise no fault.
    if (slot[key] != unseen) {
        note_first_fault(picture, [&](Rgba8 c) { return opaque(c) && six_bit_key(c) == key; }, found);
        return Reason::key_colour_in_picture;
    }
    if (keys.size() > max_opaque_colours) {
        return Reason::too_many_colours;
    }
    // Keys of a direct picture arrive in order of first sight. Sorting makes the palette depend on
    // the set of colours alone, not on where they lie in the picture.
    if (!picture.palettized()) {
        std::sort(keys.begin(), keys.end());
    }
    IndexedImage made = empty_image_of(picture);
    set_entry(made.palette, 0, key);
    // From here slot changes from marks to entry numbers. Keys 5 and 9 become entries 1 and 2, and
    // with the key at 0 three entries are stored.
    for (std::size_t e = 0; e < keys.size(); ++e) {
        set_entry(made.palette, e + 1, keys[e]);
        slot[keys[e]] = static_cast<std::uint8_t>(e + 1);
    }
    // Transparency is tested before slot is read, since a transparent pixel may store the same
    // 6-bit colour as an opaque one and would otherwise take its entry.
    map_pixels(picture, [&](Rgba8 c) { return opaque(c) ? slot[six_bit_key(c)] : std::uint8_t{0}; }, made.pixels);
    found.stored_entries = static_cast<std::uint16_t>(keys.size() + 1);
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
    // The 0 used without a key is also the key of black, so each comparison with it is guarded by
    // keyed.
    const SixBitKey key = keyed ? six_bit_key(*how.key) : 0;
    // Entry 0 exists here, because the palette check has already refused a count of 0.
    if (keyed && six_bit_key_of_entry(palette.entries, 0) != key) {
        return Reason::palette_key_mismatch;
    }
    // Without a key every pixel counts, whatever its alpha.
    const auto counts = [&](Rgba8 colour) { return !keyed || !is_transparent(colour, how.alpha_threshold); };
    std::vector<std::uint8_t> slot(six_bit_key_count, unseen);
    const std::vector<SixBitKey> keys = colours_that_count(picture, counts, slot, found);
    const PaletteLookup lookup(palette);
    const auto clashes = [&](Rgba8 c) { return keyed && six_bit_key(c) == key; };
    const auto lacking = [&](Rgba8 c) { return !lookup.entry_of(c).has_value(); };
    const bool clash = keyed && slot[key] != unseen;
    const bool lack =
        std::any_of(keys.begin(), keys.end(), [&](SixBitKey k) { return !lookup.entry_of_key(k).has_value(); });
    // The keys come from pixels in use, so either flag means that the scan finds a pixel.
    if (clash || lack) {
        note_first_fault(picture, [&](Rgba8 c) { return counts(c) && (clashes(c) || lacking(c)); }, found);
        // The reason follows the first pixel at fault, not the flags: if a missing colour comes
        // before a clash, colour_not_in_palette is returned. One colour cannot have both faults,
        // as the key's colour is entry 0 of the palette.
        return clashes(found.colour) ? Reason::key_colour_in_picture : Reason::colour_not_in_palette;
    }
    // Every colour that counts is in the palette: slot now holds its entry.
    for (const SixBitKey k : keys) {
        // Without a key a colour may take entry 0, which equals the unseen mark; the marks are no
        // longer tested by then.
        slot[k] = *lookup.entry_of_key(k);
    }
    IndexedImage made = empty_image_of(picture);
    map_pixels(picture, [&](Rgba8 c) { return counts(c) ? slot[six_bit_key(c)] : std::uint8_t{0}; }, made.pixels);
    made.palette = palette.entries;
    // The palette check ignores bytes past count, so they are cleared here to keep them out of the
    // image. With 16 entries the clearing starts at byte 48.
    std::fill(made.palette.begin() + 3 * std::size_t{palette.count}, made.palette.end(), std::uint8_t{0});
    found.stored_entries = palette.count;
    image = std::move(made);
    return Reason::ok;
}

}  // namespace

bool has_transparent_pixels(const Picture& picture, std::uint8_t alpha_threshold)
{
    // A malformed picture yields false, so a caller cannot tell it from an opaque one by this
    // result.
    if (check_picture(picture) != Reason::ok) {
        return false;
    }
    if (picture.palettized()) {
        // Alpha is judged once for each table entry, and the pixels then only look up the answer.
        // A transparent entry that no index names has no effect.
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
    // Both outputs are reset before any test, so nothing from an earlier call survives an early
    // return.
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
    // Only a failed allocation is turned into a reason. What found had gathered by then is kept,
    // while image is emptied.
    try {
        return how.palette != nullptr ? index_with_palette(picture, how, image, found)
                                      : index_with_key(picture, *how.key, how.alpha_threshold, image, found);
    } catch (const std::bad_alloc&) {
        image = IndexedImage{};
        return Reason::no_memory;
    }
}

// Meaningful only after a result that notes a pixel; otherwise found still holds position 0,0 and
// a default colour.
std::string fault_pixel_text(const KeyedIndexing& found)
{
    return "the colour " + six_bit_text(found.colour) + " at " + decimal_text(found.x) + "," +
           decimal_text(found.y);
}

}  // namespace bmp2cbm

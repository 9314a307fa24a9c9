// Decoding a picture of any kind and fitting it exactly to a CBM file, as a
// conversion with the default options does: the kind is told from the first
// bytes, never from a name. convert.cpp converts with options on top.
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/loader/loader_internal.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <string_view>

#include "bmp2cbm/base/direct_colour_internal.h"
#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/base/signature_internal.h"
#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/png/png_decode.h"

namespace bmp2cbm {

namespace {

constexpr std::string_view bmp_signature = "BM";
// The view's length runs to the first zero byte; the literal has none, so all 8 bytes count. The
// escape \x89 ends at P, which is no hex digit.
constexpr std::string_view png_signature = "\x89PNG\r\n\x1A\n";
// The version that follows in the header plays no part in telling the kind.
constexpr std::string_view gif_signature = "GIF";

// The logical screen's size a GIF header gives (bytes 6..9, little endian),
// for the message of a screen too large.
void gif_screen_size(std::span<const std::uint8_t> bytes, Picture& picture)
{
    constexpr std::size_t screen_end = 10;
    // A header cut short before byte 10 leaves the size as it was. Bytes 0x40 0x01 give 0x40 |
    // 0x100, a width of 320.
    if (bytes.size() >= screen_end) {
        picture.width = std::uint32_t{bytes[6]} | std::uint32_t{bytes[7]} << 8;
        picture.height = std::uint32_t{bytes[8]} | std::uint32_t{bytes[9]} << 8;
    }
}

// A GIF file gives its frame composed, the transparent index's entry with
// alpha 0.
Reason decode_kind(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits& limits = {})
{
    if (bytes.empty()) {
        return Reason::empty_file;
    }
    const PictureKind kind = picture_kind_of(bytes);
    // Only a GIF can have a frame other than 1. Unknown bytes keep their own reason, so a wrong
    // frame number does not hide that the file is of no kind that is read.
    if (limits.frame != 1 && kind != PictureKind::gif) {
        return kind == PictureKind::unknown ? Reason::unknown_kind : Reason::no_such_frame;
    }
    switch (kind) {
    case PictureKind::bmp: return decode_bmp(bytes, picture, limits);
    case PictureKind::png: return decode_png(bytes, picture, limits);
    case PictureKind::gif: {
        const Reason reason = decode_gif(bytes, picture, limits);
        if (reason == Reason::gif_screen_too_large) {
            gif_screen_size(bytes, picture);
        }
        return reason;
    }
    case PictureKind::unknown: break;
    }
    return Reason::unknown_kind;
}

// Packs a colour into 18 bits, red on top, so every key is below 2^18 and fits the bitsets below.
// The 6-bit colour 1, 2, 3 gives 4096 + 128 + 3 = 4227. Alpha is left out, so colours that differ
// only in it share a key.
constexpr std::uint32_t key_of(const Rgba8& colour)
{
    return std::uint32_t{to_6_bits(colour.red)} << 12 | std::uint32_t{to_6_bits(colour.green)} << 6 |
           to_6_bits(colour.blue);
}

// The distinct 6-bit colours of a direct-colour picture's pixels; a pixel
// equal to the one before it is not looked at again.
std::size_t direct_colour_count(const Picture& picture)
{
    std::bitset<std::size_t{1} << 18> seen;
    // Points into picture.pixels, which does not change during the loop. Skipping a repeat only
    // saves time, since setting a bit twice counts once.
    const Rgba8* previous = nullptr;
    for (const Rgba8& colour : picture.pixels) {
        if (previous == nullptr || !(colour == *previous)) {
            seen.set(key_of(colour));
            previous = &colour;
        }
    }
    return seen.count();
}

// What the conversion finds of the source picture: whether a pixel lies
// below the alpha threshold and, but for a direct-colour picture that
// fits (whose palette then counts its colours), its distinct 6-bit colours.
void survey_colours(const Picture& picture, std::uint8_t alpha_threshold, Conversion& conversion)
{
    // Strictly below: with a threshold of 128, alpha 127 is transparent and 128 is not; with 0
    // nothing is.
    const auto transparent = [alpha_threshold](const Rgba8& colour) { return colour.alpha < alpha_threshold; };
    if (!picture.palettized()) {
        conversion.transparent_pixels = std::any_of(picture.pixels.begin(), picture.pixels.end(), transparent);
        // conversion.colours stays untouched here; count_fitted_colours sets it once the fit's
        // outcome is known.
        return;
    }
    // Only entries some pixel uses are counted, so a spare table entry adds no colour and makes
    // nothing transparent.
    std::array<bool, palette_entry_count> used{};
    for (const std::uint8_t index : picture.indices) {
        used[index] = true;
    }
    std::bitset<std::size_t{1} << 18> seen;
    for (std::size_t index = 0; index < picture.table.size(); ++index) {
        if (used[index]) {
            // Two used entries that become equal in 6 bits count as one colour.
            seen.set(key_of(picture.table[index]));
            conversion.transparent_pixels = conversion.transparent_pixels || transparent(picture.table[index]);
        }
    }
    conversion.colours = seen.count();
}

// The colours of a direct-colour picture once fitted: the entries its
// palette holds, the indices 0 to the largest one.
void count_fitted_colours(const Picture& picture, const IndexedImage& image, Reason indexed, Conversion& conversion)
{
    // survey_colours has already counted the colours of a palettized picture.
    if (picture.palettized()) {
        return;
    }
    if (indexed == Reason::ok) {
        // Pixels 0, 2, 1 give 3 colours. This needs the image as index_exactly leaves it: after
        // add_index_offset the largest index would no longer tell the count.
        conversion.colours = image.pixels.empty() ? 0 : std::size_t{largest_byte(image.pixels)} + 1;
    } else if (indexed == Reason::too_many_colours) {
        // A refused fit gives no indices to count from, so the pixels themselves are gone through.
        // After any other failure conversion.colours stays as it is.
        conversion.colours = direct_colour_count(picture);
    }
}

// The indices of a picture given for good are taken over, not copied.
void take_indices(const Picture& picture, std::vector<std::uint8_t>& pixels)
{
    pixels.assign(picture.indices.begin(), picture.indices.end());
}

void take_indices(Picture&& picture, std::vector<std::uint8_t>& pixels) { pixels = std::move(picture.indices); }

// Copies the colour table into the palette in its own order, duplicates included, so the pixel
// indices need no change. Given is deduced from the argument: an lvalue picture has its indices
// copied, an rvalue gives them up.
template <class Given>
Reason index_palettized(Given&& picture, IndexedImage& image)
{
    // The table limit keeps the palette writes below within bounds, and the pixel count must match
    // the size index_checked has already put into image.
    if (picture.table.size() > palette_entry_count ||
        picture.indices.size() != std::size_t{image.width} * image.height) {
        return Reason::invalid_image;
    }
    for (std::size_t index = 0; index < picture.table.size(); ++index) {
        const Rgba8& colour = picture.table[index];
        image.palette[index * palette_entry_size] = to_6_bits(colour.red);
        image.palette[index * palette_entry_size + 1] = to_6_bits(colour.green);
        image.palette[index * palette_entry_size + 2] = to_6_bits(colour.blue);
    }
    // Comes last because an rvalue picture loses its indices here.
    take_indices(std::forward<Given>(picture), image.pixels);
    return Reason::ok;
}

// Fits direct colour by handing packed pixels to index_direct_colours, whose reason is passed on.
// Alpha is dropped on the way, so it has no say in the palette.
Reason index_direct(const Picture& picture, IndexedImage& image, CodePath path)
{
    if (picture.pixels.size() != std::size_t{image.width} * image.height) {
        return Reason::invalid_image;
    }
    // The palette rule reads packed red, green, blue.
    std::vector<std::uint8_t> rgb(rgb_pixel_size * picture.pixels.size());
    std::uint8_t* out = rgb.data();
    for (const Rgba8& colour : picture.pixels) {
        out[0] = colour.red;
        out[1] = colour.green;
        out[2] = colour.blue;
        out += rgb_pixel_size;
    }
    // A result of its own keeps image's width and height, set by index_checked, out of the call's
    // reach; only pixels and palette are taken over, and only on success.
    IndexedImage indexed;
    const Reason reason = index_direct_colours(packed_rgb_rows(rgb.data(), image.width, image.height), indexed, path);
    if (reason == Reason::ok) {
        image.pixels = std::move(indexed.pixels);
        image.palette = indexed.palette;
    }
    return reason;
}

template <class Given>
Reason index_checked(Given&& picture, IndexedImage& image, CodePath path = code_path())
{
    // The product is taken in 64 bits, as 65,536 x 65,536 would wrap to 0 in 32. The limit on each
    // side is needed too: a picture 1 pixel high could pass the product alone, and the casts below
    // would cut its width.
    if (std::uint64_t{picture.width} * picture.height > max_pixel_count || picture.width > max_side ||
        picture.height > max_side) {
        return Reason::invalid_image;
    }
    // Built apart from image, so a refused picture leaves the caller's image as it was.
    IndexedImage fitted;
    fitted.width = static_cast<std::uint16_t>(picture.width);
    fitted.height = static_cast<std::uint16_t>(picture.height);
    fitted.pixels.reserve(std::size_t{fitted.width} * fitted.height);
    const Reason reason = picture.palettized() ? index_palettized(std::forward<Given>(picture), fitted)
                                               : index_direct(picture, fitted, path);
    if (reason == Reason::ok) {
        image = std::move(fitted);
    }
    return reason;
}

// On a too-large refusal picture keeps only the size the header gave.
Reason decode_checked(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits& limits = {})
{
    // Decoding into a local keeps a half-decoded picture from the caller. After a failure that is
    // not a too-large one, picture is left as it was given.
    Picture decoded;
    const Reason reason = decode_kind(bytes, decoded, limits);
    if (reason == Reason::ok) {
        picture = std::move(decoded);
    } else if (category_of(reason) == Category::too_large) {
        picture = Picture{};
        picture.width = decoded.width;
        picture.height = decoded.height;
    }
    return reason;
}

// Decodes bytes with decode (into a Picture) and fits the picture.
template <class Decode>
Reason fit_decoded(std::span<const std::uint8_t> bytes, IndexedImage& image, std::uint8_t index_offset, Decode decode,
                   CodePath path = code_path())
{
    Picture picture;
    if (const Reason decoded = decode(bytes, picture); decoded != Reason::ok) {
        return decoded;
    }
    // Moving lets a palettized picture's indices go straight into image; picture is not used after
    // this.
    const Reason indexed = index_checked(std::move(picture), image, path);
    // The offset goes on only after the fit, so a refused picture's image is not shifted.
    if (indexed == Reason::ok) {
        add_index_offset(image, index_offset);
    }
    return indexed;
}

}  // namespace

// ---- What the conversion with options takes from here (loader_internal.h) ----

void survey_picture_colours(const Picture& picture, std::uint8_t alpha_threshold, Conversion& conversion)
{
    survey_colours(picture, alpha_threshold, conversion);
}

void count_fitted_picture_colours(const Picture& picture, const IndexedImage& image, Reason indexed,
                                  Conversion& conversion)
{
    count_fitted_colours(picture, image, indexed, conversion);
}

// Leaves picture whole for further use, at the cost of copying a palettized picture's indices.
Reason index_exactly(const Picture& picture, IndexedImage& image) { return index_checked(picture, image); }

// For a picture no longer needed: a palettized one hands over its indices and must not be read as
// a picture afterwards.
Reason index_exactly(Picture&& picture, IndexedImage& image) { return index_checked(std::move(picture), image); }

// Unlike decode_picture, neither empties picture first nor goes through without_bad_alloc; both
// are left to the caller.
Reason decode_within(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits& limits)
{
    return decode_checked(bytes, picture, limits);
}

PictureKind picture_kind_of(std::span<const std::uint8_t> bytes)
{
    // The signatures differ in their first byte, so the order of the tests could matter only for
    // empty bytes, which decode_kind and frame_count test for themselves.
    if (starts_like(bytes, bmp_signature)) {
        return PictureKind::bmp;
    }
    if (starts_like(bytes, png_signature)) {
        return PictureKind::png;
    }
    if (starts_like(bytes, gif_signature)) {
        return PictureKind::gif;
    }
    return PictureKind::unknown;
}

// The largest of the three, so a file can be read before its kind is known.
std::size_t max_picture_extent() { return std::max({max_bmp_extent, max_png_extent, max_gif_extent}); }

std::size_t picture_extent(const DecodeLimits& limits)
{
    return std::max({bmp_extent(limits), png_extent(limits), gif_extent(limits)});
}

// Shifts the pixel indices alone; the palette entries stay where they are.
void add_index_offset(IndexedImage& image, std::uint8_t index_offset)
{
    if (index_offset == 0) {
        return;
    }
    for (std::uint8_t& index : image.pixels) {
        // The sum is an int, and the cast brings it back modulo 256: index 250 with offset 10
        // becomes 4.
        index = static_cast<std::uint8_t>(index + index_offset);
    }
}

Reason decode_picture(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits& limits)
{
    // Emptied first, since decode_checked leaves picture alone on most failures; after a too-large
    // refusal it holds just the size.
    picture = Picture{};
    return without_bad_alloc([&] { return decode_checked(bytes, picture, limits); });
}

unsigned frame_count(std::span<const std::uint8_t> bytes)
{
    if (picture_kind_of(bytes) != PictureKind::gif || bytes.empty()) {
        return 1;
    }
    // Starts at 0 and is raised to at least 1 below, so a GIF in which no frame is counted still
    // gives 1.
    unsigned frames = 0;
    count_gif_frames(bytes, frames);
    return std::max(1u, frames);
}

Reason decode_indexed(std::span<const std::uint8_t> bytes, IndexedImage& image, std::uint8_t index_offset,
                      CodePath path)
{
    image = IndexedImage{};
    // Goes through decode_checked with the default limits, so the kind is told from the bytes and
    // frame choice stays at its default.
    const auto decode = [](std::span<const std::uint8_t> in, Picture& picture) { return decode_checked(in, picture); };
    return without_bad_alloc([&] { return fit_decoded(bytes, image, index_offset, decode, path); });
}

Reason decode_bmp(std::span<const std::uint8_t> bytes, IndexedImage& image, std::uint8_t index_offset)
{
    image = IndexedImage{};
    // The inner call takes a Picture, so overload resolution picks the BMP decoder itself and not
    // this function again. No kind is told first; what the bytes are is for that decoder to judge.
    const auto decode = [](std::span<const std::uint8_t> in, Picture& picture) { return decode_bmp(in, picture); };
    return without_bad_alloc([&] { return fit_decoded(bytes, image, index_offset, decode); });
}

Reason decode_png(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    image = IndexedImage{};
    const auto decode = [](std::span<const std::uint8_t> in, Picture& picture) { return decode_png(in, picture); };
    // The offset of 0 makes add_index_offset return at once, so the indices stay as fitted.
    return without_bad_alloc([&] { return fit_decoded(bytes, image, 0, decode); });
}

}  // namespace bmp2cbm

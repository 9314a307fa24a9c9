// Decoding a picture of any kind, fitting it to a CBM file and converting
// it: the kind is told from the first bytes, never from a name.
#include "bmp2cbm/loader/loader.h"

#include <algorithm>
#include <bitset>
#include <string_view>

#include "bmp2cbm/base/direct_colour_internal.h"
#include "bmp2cbm/base/signature_internal.h"
#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/png/png_decode.h"

namespace bmp2cbm {

namespace {

constexpr std::string_view bmp_signature = "BM";
constexpr std::string_view png_signature = "\x89PNG\r\n\x1A\n";
constexpr std::string_view gif_signature = "GIF";

// A kind whose decoder fits its own picture, as a Picture.
template <class Decode>
Reason decode_fitted(std::span<const std::uint8_t> bytes, Picture& picture, Decode decode)
{
    IndexedImage image;
    const Reason reason = decode(bytes, image);
    if (reason == Reason::ok) {
        picture_of_indexed(image, picture);
    }
    return reason;
}

Reason decode_kind(std::span<const std::uint8_t> bytes, Picture& picture)
{
    if (bytes.empty()) {
        return Reason::empty_file;
    }
    switch (picture_kind_of(bytes)) {
    case PictureKind::bmp: return decode_bmp(bytes, picture);
    case PictureKind::png: return decode_png(bytes, picture);
    case PictureKind::gif:
        return decode_fitted(bytes, picture, [](auto in, IndexedImage& image) { return decode_gif(in, image); });
    case PictureKind::unknown: break;
    }
    return Reason::unknown_kind;
}

constexpr std::uint32_t key_of(const Rgba8& colour)
{
    return std::uint32_t{to_6_bits(colour.red)} << 12 | std::uint32_t{to_6_bits(colour.green)} << 6 |
           to_6_bits(colour.blue);
}

// The distinct 6-bit colours among the pixels of picture, and whether one
// of them lies below the alpha threshold.
void survey_colours(const Picture& picture, std::uint8_t alpha_threshold, Conversion& conversion)
{
    std::bitset<std::size_t{1} << 18> seen;
    bool transparent = false;
    const auto note = [&](const Rgba8& colour) {
        seen.set(key_of(colour));
        transparent = transparent || colour.alpha < alpha_threshold;
    };
    if (picture.palettized()) {
        std::bitset<palette_entry_count> used;
        for (const std::uint8_t index : picture.indices) {
            used.set(index);
        }
        for (std::size_t index = 0; index < picture.table.size(); ++index) {
            if (used[index]) {
                note(picture.table[index]);
            }
        }
    } else {
        std::for_each(picture.pixels.begin(), picture.pixels.end(), note);
    }
    conversion.colours = seen.count();
    conversion.transparent_pixels = transparent;
}

// The indices of a picture given for good are taken over, not copied.
void take_indices(const Picture& picture, std::vector<std::uint8_t>& pixels)
{
    pixels.assign(picture.indices.begin(), picture.indices.end());
}

void take_indices(Picture&& picture, std::vector<std::uint8_t>& pixels) { pixels = std::move(picture.indices); }

template <class Given>
Reason index_palettized(Given&& picture, IndexedImage& image)
{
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
    take_indices(std::forward<Given>(picture), image.pixels);
    return Reason::ok;
}

Reason index_direct(const Picture& picture, IndexedImage& image, CodePath path)
{
    if (picture.pixels.size() != std::size_t{image.width} * image.height) {
        return Reason::invalid_image;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgb_pixel_size * picture.pixels.size());
    for (const Rgba8& colour : picture.pixels) {
        rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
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
    if (std::uint64_t{picture.width} * picture.height > max_pixel_count || picture.width > max_side ||
        picture.height > max_side) {
        return Reason::invalid_image;
    }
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

Reason decode_checked(std::span<const std::uint8_t> bytes, Picture& picture)
{
    Picture decoded;
    const Reason reason = decode_kind(bytes, decoded);
    if (reason == Reason::ok) {
        picture = std::move(decoded);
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
    const Reason indexed = index_checked(std::move(picture), image, path);
    if (indexed == Reason::ok) {
        add_index_offset(image, index_offset);
    }
    return indexed;
}

Reason convert_checked(std::span<const std::uint8_t> bytes, const Options& options, CbmImage& cbm,
                       Conversion& conversion)
{
    if (const Reason checked = check_options(options); checked != Reason::ok) {
        return checked;
    }
    Picture picture;
    if (const Reason decoded = decode_checked(bytes, picture); decoded != Reason::ok) {
        return decoded;
    }
    conversion.width = picture.width;
    conversion.height = picture.height;
    survey_colours(picture, options.alpha_threshold, conversion);
    IndexedImage image;
    if (const Reason indexed = index_checked(std::move(picture), image); indexed != Reason::ok) {
        return indexed;
    }
    const Reason encoded = encode_cbm(image, cbm, conversion.encoded_length);
    conversion.palette_only = encoded == Reason::ok && cbm.width == 0 && cbm.colour_count > 0 &&
                              conversion.width * conversion.height > 0;
    return encoded;
}

}  // namespace

PictureKind picture_kind_of(std::span<const std::uint8_t> bytes)
{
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

std::size_t max_picture_extent() { return std::max({max_bmp_extent, max_png_extent, max_gif_extent}); }

Reason check_options(const Options& options)
{
    const Options defaults;
    const bool taken = options.colours == defaults.colours && options.dither == defaults.dither &&
                       options.fit_runs == defaults.fit_runs && options.has_transparent == defaults.has_transparent &&
                       options.palette == defaults.palette && options.frame == defaults.frame &&
                       options.fit_size == defaults.fit_size;
    return taken ? Reason::ok : Reason::bad_options;
}

void add_index_offset(IndexedImage& image, std::uint8_t index_offset)
{
    if (index_offset == 0) {
        return;
    }
    for (std::uint8_t& index : image.pixels) {
        index = static_cast<std::uint8_t>(index + index_offset);
    }
}

void picture_of_indexed(const IndexedImage& image, Picture& picture)
{
    picture = Picture{};
    picture.width = image.width;
    picture.height = image.height;
    picture.indices = image.pixels;
    picture.table.resize(palette_entry_count);
    for (std::size_t index = 0; index < palette_entry_count; ++index) {
        const std::uint8_t* entry = &image.palette[index * palette_entry_size];
        picture.table[index] = Rgba8{to_8_bits(entry[0]), to_8_bits(entry[1]), to_8_bits(entry[2]), 255};
    }
}

Reason decode_picture(std::span<const std::uint8_t> bytes, Picture& picture, const DecodeLimits& limits)
{
    picture = Picture{};
    if (limits.max_pixels != DecodeLimits{}.max_pixels || limits.frame != 1) {
        return Reason::bad_options;
    }
    return without_bad_alloc([&] { return decode_checked(bytes, picture); });
}

Reason index_picture(const Picture& picture, const Options& options, IndexedImage& image, Conversion& conversion)
{
    image = IndexedImage{};
    conversion = Conversion{};
    conversion.width = picture.width;
    conversion.height = picture.height;
    if (const Reason checked = check_options(options); checked != Reason::ok) {
        return checked;
    }
    return without_bad_alloc([&] {
        survey_colours(picture, options.alpha_threshold, conversion);
        return index_checked(picture, image);
    });
}

Reason convert_picture(std::span<const std::uint8_t> bytes, const Options& options, CbmImage& cbm,
                       Conversion& conversion)
{
    cbm = CbmImage{};
    conversion = Conversion{};
    const Reason reason = without_bad_alloc([&] { return convert_checked(bytes, options, cbm, conversion); });
    if (reason != Reason::ok) {
        cbm = CbmImage{};
    }
    return reason;
}

Reason decode_indexed(std::span<const std::uint8_t> bytes, IndexedImage& image, std::uint8_t index_offset,
                      CodePath path)
{
    image = IndexedImage{};
    return without_bad_alloc([&] { return fit_decoded(bytes, image, index_offset, decode_checked, path); });
}

Reason decode_bmp(std::span<const std::uint8_t> bytes, IndexedImage& image, std::uint8_t index_offset)
{
    image = IndexedImage{};
    const auto decode = [](std::span<const std::uint8_t> in, Picture& picture) { return decode_bmp(in, picture); };
    return without_bad_alloc([&] { return fit_decoded(bytes, image, index_offset, decode); });
}

Reason decode_png(std::span<const std::uint8_t> bytes, IndexedImage& image)
{
    image = IndexedImage{};
    const auto decode = [](std::span<const std::uint8_t> in, Picture& picture) { return decode_png(in, picture); };
    return without_bad_alloc([&] { return fit_decoded(bytes, image, 0, decode); });
}

}  // namespace bmp2cbm

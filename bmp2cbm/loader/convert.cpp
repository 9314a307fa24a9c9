// Converting a picture with options: a transparent key, a fixed or shared
// palette, colours reduced, runs fitted and a size fitted, on top of the
// exact fitting of loader.cpp; and the palettes a run shares.
#include <algorithm>
#include <string>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/colour/colour_reduce_internal.h"
#include "bmp2cbm/colour/fixed_palette.h"
#include "bmp2cbm/colour/key_colour.h"
#include "bmp2cbm/colour/palette_file.h"
#include "bmp2cbm/colour/picture_check_internal.h"
#include "bmp2cbm/colour/picture_size.h"
#include "bmp2cbm/colour/resize.h"
#include "bmp2cbm/colour/shared_palette.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/loader/loader_internal.h"

namespace bmp2cbm {

namespace {

// ---- Fitting a picture with options ---------------------------------------

// An indexed picture ready to encode: entries > 0 stores its palette's
// entries 0 .. entries - 1 whole (a key, a fixed or reduced palette); 0
// compacts it as today's conversion does.
struct Fitted {
    IndexedImage image;
    // Zero is the marker for an image not yet compacted, so code that needs a real palette has to
    // run compact_entries first; any other value is also the count handed to encode_cbm_keeping.
    std::uint16_t entries = 0;
};

// The picture's pixels as colours, one a pixel (a palettized one through
// its table).
std::vector<Rgba8> colours_of(const Picture& picture)
{
    if (!picture.palettized()) {
        return picture.pixels;
    }
    std::vector<Rgba8> colours(picture.indices.size());
    // The table is read without a bounds check, so each index has to lie below the table's size.
    std::transform(picture.indices.begin(), picture.indices.end(), colours.begin(),
                   [&](std::uint8_t index) { return picture.table[index]; });
    return colours;
}

// What a reduction and fit_runs work on: the colours, and with a key the
// opaque pixels alone counted.
struct Source {
    std::vector<Rgba8> pixels;
    // Empty means that each pixel counts; otherwise there is one byte a pixel, and 0 marks a pixel
    // to leave out.
    std::vector<std::uint8_t> counted;
    std::uint32_t width = 0;
    ColourSource view() const { return ColourSource{pixels, width, counted}; }
};

Source source_of(const Picture& picture, const Options& options)
{
    Source source;
    source.pixels = colours_of(picture);
    source.width = picture.width;
    // Without a key, counted stays empty, which the functions below read as "count everything", so
    // an alpha below the threshold makes no difference then.
    if (options.has_transparent) {
        source.counted = counted_by_alpha(source.pixels, options.alpha_threshold);
    }
    return source;
}

// Gathers what index_with_key_or_palette and add_colours need to know of the options. The key is
// set only when one was asked for, while the palette may be null.
KeyAndPalette how_of(const Options& options)
{
    KeyAndPalette how;
    if (options.has_transparent) {
        how.key = options.transparent;
    }
    how.alpha_threshold = options.alpha_threshold;
    how.palette = options.palette;
    return how;
}

// Copies the place and colour of the pixel that stopped an exact indexing. index_keyed calls it
// only for the two reasons that concern a single pixel's colour.
void note_fault(const KeyedIndexing& found, Conversion& conversion)
{
    conversion.fault_x = found.x;
    conversion.fault_y = found.y;
    conversion.fault_colour = found.colour;
}

// Takes entries 0 .. entries - 1 in their stored order, so the image's indices stay valid for the
// result. An entries of 0 would give a palette with no colours, which is why fit_runs_of compacts
// before it calls this.
FixedPalette palette_of_image(const IndexedImage& image, std::uint16_t entries)
{
    FixedPalette palette;
    palette.count = entries;
    std::copy_n(image.palette.begin(), std::size_t{entries} * palette_entry_size, palette.entries.begin());
    return palette;
}

// Writes the components only; the caller sets count, as key_then does once its entries are in
// place.
void set_entry(FixedPalette& palette, std::size_t index, const std::uint8_t* rgb)
{
    std::copy_n(rgb, palette_entry_size, &palette.entries[index * palette_entry_size]);
}

// The key's 6-bit colour, then the entries of rest.
FixedPalette key_then(const Rgba8& key, const FixedPalette& rest)
{
    FixedPalette palette;
    const std::uint8_t key_rgb[] = {to_6_bits(key.red), to_6_bits(key.green), to_6_bits(key.blue)};
    set_entry(palette, 0, key_rgb);
    // Each entry of rest moves up by one, so rest needs one free place behind it: 15 entries give
    // a palette of 16, with rest's entry 0 now at entry 1. map_behind_key applies the same shift
    // to the indices, and the two have to change together.
    std::copy_n(rest.entries.begin(), std::size_t{rest.count} * palette_entry_size,
                palette.entries.begin() + palette_entry_size);
    palette.count = static_cast<std::uint16_t>(rest.count + 1);
    return palette;
}

// Each pixel's entry of palette: the nearest one (map_keeping_runs without
// dithering, map_to_palette with), the uncounted pixels taking key when
// key >= 0.
std::vector<std::uint8_t> map_pixels(const ColourSource& source, const FixedPalette& palette, Dither dither, int key)
{
    // map_keeping_runs is given the key and deals with the uncounted pixels itself. map_to_palette
    // is not, so their indices are overwritten after the call.
    if (dither == Dither::none) {
        return map_keeping_runs(source, palette, key);
    }
    std::vector<std::uint8_t> indices = map_to_palette(source, palette, dither);
    // A key of -1 means there is none, and an empty counted means there is no pixel to overwrite.
    if (key >= 0 && !source.counted.empty()) {
        for (std::size_t at = 0; at < indices.size(); ++at) {
            if (source.counted[at] == 0) {
                indices[at] = static_cast<std::uint8_t>(key);
            }
        }
    }
    return indices;
}

// The opaque pixels mapped onto opaque (the entries after the key), the
// transparent ones onto the key: the indices of key_then(key, opaque).
std::vector<std::uint8_t> map_behind_key(const ColourSource& source, const FixedPalette& opaque, Dither dither)
{
    // opaque.count is one past the last entry, so as the key's mark it cannot be mistaken for a
    // mapped colour. With 3 opaque entries the marks are 0, 1, 2 and 3 for the key, and the loop
    // turns them into 1, 2, 3 and 0. The mark has to fit in a byte, so opaque may hold 255 entries
    // at most.
    std::vector<std::uint8_t> indices = map_pixels(source, opaque, dither, opaque.count);
    for (std::uint8_t& index : indices) {
        index = index == opaque.count ? 0 : static_cast<std::uint8_t>(index + 1);
    }
    return indices;
}

// Replaces the whole of fitted with a mapped image and its palette. The sides are narrowed to 16
// bits here, which is why fit_with_options turns away a picture that fits_cbm refuses before any
// mapping. Setting entries to the palette's count has the encoder keep the entries as they are,
// unused ones included.
void take_mapped(const Picture& picture, const FixedPalette& palette, std::vector<std::uint8_t>&& indices,
                 Fitted& fitted)
{
    // A failed exact attempt in index_with_colours may have left something in the image, so it
    // starts afresh.
    fitted.image = IndexedImage{};
    fitted.image.width = static_cast<std::uint16_t>(picture.width);
    fitted.image.height = static_cast<std::uint16_t>(picture.height);
    fitted.image.pixels = std::move(indices);
    std::copy_n(palette.entries.begin(), std::size_t{palette.count} * palette_entry_size,
                fitted.image.palette.begin());
    fitted.entries = palette.count;
}

// Call this once fitted is final, since the figure is worked out from its pixels and palette.
// source holds the picture's own colours, so when a reduction is followed by a run fitting, the
// second call replaces the first figure with one that covers both changes.
void note_change(const Source& source, const Fitted& fitted, Conversion& conversion)
{
    conversion.changed = true;
    conversion.psnr = psnr(source.view(), palette_of_image(fitted.image, fitted.entries), fitted.image.pixels);
}

// The mean colour of the counted pixels on the 6-bit grid: the palette of
// one entry, which choose_palette does not make (it takes 2 at least).
FixedPalette mean_palette(const ColourSource& source)
{
    std::array<std::uint64_t, 3> sums{};
    std::uint64_t count = 0;
    for (std::size_t at = 0; at < source.pixels.size(); ++at) {
        if (source.counted.empty() || source.counted[at] != 0) {
            sums[0] += source.pixels[at].red;
            sums[1] += source.pixels[at].green;
            sums[2] += source.pixels[at].blue;
            ++count;
        }
    }
    FixedPalette palette;
    palette.count = 1;
    for (std::size_t c = 0; c < 3; ++c) {
        // Adding count / 2 rounds to the nearest whole number: values 10 and 13 give (23 + 1) / 2
        // = 12. With no counted pixel the mean is 0, which also avoids a division by zero.
        const std::uint64_t mean = count == 0 ? 0 : (sums[c] + count / 2) / count;
        // The 6-bit component whose widened value lies nearest the mean.
        std::uint8_t best = 0;
        for (std::uint8_t v = 0; v <= max_component; ++v) {
            const auto distance = [&](std::uint8_t w) {
                return std::abs(static_cast<int>(to_8_bits(w)) - static_cast<int>(mean));
            };
            // The comparison is strict, so of two components equally near the mean the lower one
            // stays.
            if (distance(v) < distance(best)) {
                best = v;
            }
        }
        palette.entries[c] = best;
    }
    return palette;
}

// choose_palette for 2 entries or more, the mean colour for one.
FixedPalette reduced_palette(const ColourSource& source, unsigned colours)
{
    // One entry is asked for when options.colours is 2 and a key takes the other.
    return colours < 2 ? mean_palette(source) : choose_palette(source, colours);
}

// A reduction to options.colours (the key, when there is one, at entry 0
// ahead of colours - 1 reduced entries, which the opaque pixels take).
void reduce_colours(const Picture& picture, const Options& options, const Source& source, Fitted& fitted)
{
    const ColourSource view = source.view();
    if (options.has_transparent) {
        // With 16 colours and a key, 15 entries are chosen here and end up as entries 1 .. 15, so
        // a pixel nearest to reduced entry 4 is stored as 5.
        const FixedPalette opaque = reduced_palette(view, options.colours - 1);
        take_mapped(picture, key_then(options.transparent, opaque), map_behind_key(view, opaque, options.dither),
                    fitted);
    } else {
        // check_options refuses a count of 1, so choose_palette gets at least the 2 entries it
        // needs and mean_palette is not called for.
        const FixedPalette palette = choose_palette(view, options.colours);
        take_mapped(picture, palette, map_pixels(view, palette, options.dither, -1), fitted);
    }
}

// Every counted pixel onto the nearest entry of the fixed palette, the key's
// entry 0 barred to the opaque pixels when keyed.
Reason map_to_fixed(const Picture& picture, const Options& options, const Source& source, Fitted& fitted)
{
    const FixedPalette& fixed = *options.palette;
    const ColourSource view = source.view();
    if (!options.has_transparent) {
        take_mapped(picture, fixed, map_pixels(view, fixed, options.dither, -1), fitted);
        return Reason::ok;
    }
    if (fixed.count < 2) {
        return Reason::colour_not_in_palette;  // no entry left to an opaque pixel
    }
    // The opaque pixels are matched against a copy without entry 0. map_behind_key then adds 1 to
    // each index, which makes them indices into fixed again, so fixed itself is stored, whole and
    // in its own order.
    FixedPalette opaque;
    opaque.count = static_cast<std::uint16_t>(fixed.count - 1);
    std::copy_n(fixed.entries.begin() + palette_entry_size, std::size_t{opaque.count} * palette_entry_size,
                opaque.entries.begin());
    take_mapped(picture, fixed, map_behind_key(view, opaque, options.dither), fitted);
    return Reason::ok;
}

// The exact path of a key or a fixed palette (key_colour.h).
Reason index_keyed(const Picture& picture, const Options& options, Fitted& fitted, Conversion& conversion)
{
    KeyedIndexing found;
    const Reason reason = index_with_key_or_palette(picture, how_of(options), fitted.image, found);
    // The count is kept on failure too, so that a refusal can still report how many colours were
    // found.
    conversion.colours = found.colours;
    if (reason == Reason::key_colour_in_picture || reason == Reason::colour_not_in_palette) {
        note_fault(found, conversion);
    }
    // Copied whatever the reason is. After a failure the caller either overwrites fitted with a
    // mapped image or has it cleared by fit_with_options.
    fitted.entries = found.stored_entries;
    return reason;
}

// With colours: exact when the counted colours fit in the entries left, else
// reduced (or, with a fixed palette, mapped to its nearest entries).
Reason index_with_colours(const Picture& picture, const Options& options, Fitted& fitted, Conversion& conversion)
{
    const Source source = source_of(picture, options);
    const std::size_t counted_colours = count_grid_colours(source.view());
    // The key uses up one of the entries asked for: 16 colours with a key leave room for 15
    // counted ones.
    const std::size_t room = options.colours - (options.has_transparent ? 1 : 0);
    const bool keyed_or_fixed = options.has_transparent || options.palette != nullptr;
    // A fixed palette gets an exact attempt however many colours the picture has, because its
    // entries may hold them all. With a key alone the attempt is worthwhile only when the counted
    // colours fit in room.
    if (keyed_or_fixed && (options.palette != nullptr || counted_colours <= room)) {
        const Reason exact = index_keyed(picture, options, fitted, conversion);
        // These two reasons mean only that an exact result is impossible, and the nearest entries
        // can still serve. Any other outcome, success included, is final.
        if (exact != Reason::key_colour_in_picture && exact != Reason::colour_not_in_palette) {
            return exact;
        }
        // The picture is still going to be converted, so the pixel that stopped the exact attempt
        // must not be reported as a fault.
        conversion.fault_x = conversion.fault_y = 0;
        conversion.fault_colour = Rgba8{};
    }
    // Replaces the figure the exact attempt may have left, so the report gives the colours before
    // the reduction.
    conversion.colours = counted_colours;
    if (!keyed_or_fixed && counted_colours <= room) {
        fitted.entries = 0;
        return index_exactly(picture, fitted.image);
    }
    if (options.palette != nullptr) {
        if (const Reason mapped = map_to_fixed(picture, options, source, fitted); mapped != Reason::ok) {
            return mapped;
        }
    } else {
        // Reached for too many colours, and also when a keyed picture had few enough but failed
        // the exact attempt.
        reduce_colours(picture, options, source, fitted);
    }
    note_change(source, fitted, conversion);
    return Reason::ok;
}

// The entries in use of a compacted exact image, ascending, and the pixels
// renumbered onto them (what encode_cbm stores); false when all 256 are in
// use.
bool compact_entries(Fitted& fitted)
{
    std::array<bool, palette_entry_count> in_use{};
    for (const std::uint8_t index : fitted.image.pixels) {
        in_use[index] = true;
    }
    std::array<std::uint8_t, palette_entry_count> new_index{};
    Palette palette{};
    std::size_t count = 0;
    for (std::size_t index = 0; index < palette_entry_count; ++index) {
        if (!in_use[index]) {
            continue;
        }
        // The check comes before anything in fitted is written, so a return of false leaves the
        // image as it was.
        if (count == max_fixed_entries) {
            return false;
        }
        // Entries in use keep their order: if only 2, 5 and 9 occur, they become 0, 1 and 2, and
        // their colours move to the same places in palette.
        new_index[index] = static_cast<std::uint8_t>(count);
        std::copy_n(&fitted.image.palette[index * palette_entry_size], palette_entry_size,
                    &palette[count * palette_entry_size]);
        ++count;
    }
    for (std::uint8_t& index : fitted.image.pixels) {
        index = new_index[index];
    }
    fitted.image.palette = palette;
    // At least 1, because an entries of 0 would mark the image as not compacted.
    fitted.entries = static_cast<std::uint16_t>(std::max<std::size_t>(count, 1));
    return true;
}

// --fit-runs: where the runs do not fit, the pixels changed at the least
// error until they do, on the final palette (the key's pixels kept).
void fit_runs_of(const Picture& picture, const Options& options, Fitted& fitted, Conversion& conversion)
{
    // Runs that already fit are left alone, so that fitted stays exact and conversion.changed is
    // not set for nothing.
    if (fitted.image.pixels.empty() || runs_fit(fitted.image.pixels)) {
        return;
    }
    // The work is done on a copy. Unless fit_runs reports a change, fitted keeps its pixels, its
    // palette and its entries, even if the copy was compacted.
    Fitted trial = fitted;
    // When all 256 entries are in use there is no compacted palette to work on, and the image goes
    // to the encoder unchanged.
    if (trial.entries == 0 && !compact_entries(trial)) {
        return;
    }
    // The error is measured against the picture's own colours, not against those an earlier
    // reduction put in their place.
    const Source source = source_of(picture, options);
    const FixedPalette palette = palette_of_image(trial.image, trial.entries);
    const Uncounted uncounted = options.has_transparent ? Uncounted::keep : Uncounted::free;
    if (fit_runs(source.view(), palette, trial.image.pixels, uncounted) == FitOutcome::changed) {
        // The image has to be in place before note_change, which reads fitted.
        fitted = std::move(trial);
        note_change(source, fitted, conversion);
    }
}

// Records sizes and colours before any conversion. When the picture was scaled first, these are
// the scaled sides; convert_decoded_checked puts the original width and height back and leaves the
// fitted ones.
void note_survey(const Picture& picture, const Options& options, Conversion& conversion)
{
    conversion.width = picture.width;
    conversion.height = picture.height;
    conversion.fitted_width = picture.width;
    conversion.fitted_height = picture.height;
    survey_picture_colours(picture, options.alpha_threshold, conversion);
    if (options.has_transparent) {
        // With a key only the opaque pixels take up colours, so their count replaces the one from
        // the survey.
        conversion.colours = count_grid_colours(source_of(picture, options).view());
    }
}

Reason fit_with_options(const Picture& picture, const Options& options, Fitted& fitted, Conversion& conversion)
{
    if (const Reason checked = check_options(options); checked != Reason::ok) {
        return checked;
    }
    // The survey comes before the size check, so a picture refused as too large still reports its
    // size and colours.
    note_survey(picture, options, conversion);
    if (!fits_cbm(PictureSize{picture.width, picture.height})) {
        return Reason::too_large;
    }
    const bool exact = options.colours == 0 && !options.has_transparent && options.palette == nullptr && !options.fit_runs;
    if (const Reason checked = exact ? Reason::ok : check_picture(picture); checked != Reason::ok) {
        return checked;  // today's exact path makes its own checks
    }
    Reason reason = Reason::ok;
    // A colour count goes first, because index_with_colours handles a key and a fixed palette
    // itself. Testing those first would end in a refusal where a reduction was asked for.
    if (options.colours != 0) {
        reason = index_with_colours(picture, options, fitted, conversion);
    } else if (options.has_transparent || options.palette != nullptr) {
        reason = index_keyed(picture, options, fitted, conversion);
    } else {
        reason = index_exactly(picture, fitted.image);
        count_fitted_picture_colours(picture, fitted.image, reason, conversion);
    }
    if (reason == Reason::ok && options.fit_runs) {
        fit_runs_of(picture, options, fitted, conversion);
    }
    if (reason != Reason::ok) {
        // A failed step may have filled part of fitted, which must not reach the caller as a
        // result.
        fitted = Fitted{};
    }
    return reason;
}

Reason encode_fitted(const Fitted& fitted, CbmImage& cbm, Conversion& conversion)
{
    const std::size_t pixels = fitted.image.pixels.size();
    const Reason encoded = fitted.entries > 0
                               ? encode_cbm_keeping(fitted.image, fitted.entries, cbm, conversion.encoded_length)
                               : encode_cbm(fitted.image, cbm, conversion.encoded_length);
    // The encoder can succeed with a width of 0 while colours are stored. If the picture did have
    // pixels, the file then holds its palette alone, and the caller is told so.
    conversion.palette_only = encoded == Reason::ok && cbm.width == 0 && cbm.colour_count > 0 && pixels > 0;
    return encoded;
}

// The picture scaled down by options.fit_size when it does not fit.
Reason fit_size_of(const Picture& picture, const Options& options, Picture& scaled, bool& was_scaled)
{
    was_scaled = false;
    // scaled is left untouched here, and was_scaled tells the caller to go on with the original
    // picture, which saves a copy.
    if (options.fit_size == FitSize::none || fits_cbm(PictureSize{picture.width, picture.height})) {
        return Reason::ok;
    }
    was_scaled = true;
    return options.fit_size == FitSize::filter ? fit_size_filtered(picture, scaled) : fit_size_pixels(picture, scaled);
}

Reason convert_decoded_checked(const Picture& picture, const Options& options, CbmImage& cbm, Conversion& conversion)
{
    // Checked here as well as in fit_with_options, because fit_size is used before that function
    // runs.
    if (const Reason checked = check_options(options); checked != Reason::ok) {
        return checked;
    }
    Picture scaled;
    bool was_scaled = false;
    if (const Reason fitted = fit_size_of(picture, options, scaled, was_scaled); fitted != Reason::ok) {
        // fit_with_options, which would have noted the size, is not reached on this path.
        conversion.width = picture.width;
        conversion.height = picture.height;
        return fitted;
    }
    const Picture& source = was_scaled ? scaled : picture;
    Fitted fitted;
    const Reason indexed = fit_with_options(source, options, fitted, conversion);
    // fit_with_options noted the sides of what it was given, perhaps the scaled picture. width and
    // height are to be the original's, while fitted_width and fitted_height keep the scaled ones.
    conversion.width = picture.width;
    conversion.height = picture.height;
    if (indexed != Reason::ok) {
        return indexed;
    }
    return encode_fitted(fitted, cbm, conversion);
}

Reason decode_with_options_checked(std::span<const std::uint8_t> bytes, const Options& options,
                                   std::uint64_t max_pixels, Picture& picture, Conversion& conversion)
{
    // Refused for every kind of picture, before any byte is looked at.
    if (options.frame == 0) {
        return Reason::no_such_frame;
    }
    if (picture_kind_of(bytes) == PictureKind::gif) {
        unsigned frames = 0;
        // The reason returned is not used: frames holds the images read whole even when the count
        // fails, and decode_within below decides whether the frame asked for can be had.
        count_gif_frames(bytes, frames);
        conversion.frames = frames;
    }
    const Reason decoded = decode_within(bytes, picture, DecodeLimits{max_pixels, options.frame});
    if (decoded == Reason::ok || category_of(decoded) == Category::too_large) {
        conversion.width = picture.width;
        conversion.height = picture.height;
    }
    return decoded;
}

Reason convert_checked(std::span<const std::uint8_t> bytes, const Options& options, CbmImage& cbm,
                       Conversion& conversion)
{
    if (const Reason checked = check_options(options); checked != Reason::ok) {
        return checked;
    }
    // A picture that may be scaled down is allowed more pixels while decoding; otherwise the limit
    // is the one the result has to meet anyway.
    const std::uint64_t max_pixels = options.fit_size == FitSize::none ? max_pixel_count : large_picture_pixels;
    Picture picture;
    if (const Reason decoded = decode_with_options_checked(bytes, options, max_pixels, picture, conversion);
        decoded != Reason::ok) {
        return decoded;
    }
    // Set aside and put back after the conversion, whether that succeeds or fails, so the count
    // made while decoding is the one reported.
    const unsigned frames = conversion.frames;
    // The size is tested too, so a picture that needs scaling takes the general path. A dither
    // alone does not matter, since nothing is mapped to a palette here.
    const bool defaults = options.colours == 0 && !options.has_transparent && options.palette == nullptr &&
                          !options.fit_runs && fits_cbm(PictureSize{picture.width, picture.height});
    if (defaults) {
        // Today's conversion: the decoded indices taken over, not copied.
        note_survey(picture, options, conversion);
        Fitted fitted;
        // note_survey has to run before this, since it reads the indices that the move takes away.
        const Reason indexed = index_exactly(std::move(picture), fitted.image);
        // A palettized picture's indices are gone, its table is not.
        count_fitted_picture_colours(picture, fitted.image, indexed, conversion);
        if (indexed != Reason::ok) {
            return indexed;
        }
        return encode_fitted(fitted, cbm, conversion);
    }
    const Reason converted = convert_decoded_checked(picture, options, cbm, conversion);
    conversion.frames = frames;
    return converted;
}

// ---- Shared palettes and palette sources ------------------------------------

constexpr std::size_t most_reduced_pixels = 400000;

// The counted pixels of every picture, every k-th when they are more than
// most_reduced_pixels.
Source shared_source(std::span<const Picture* const> pictures, const Options& options)
{
    Source all;
    std::uint64_t total = 0;
    for (const Picture* picture : pictures) {
        total += picture->width * std::uint64_t{picture->height};
    }
    // The division rounds up, so no more than most_reduced_pixels are taken: 1,000,000 pixels give
    // a step of 3 and 333,334 samples. The step is at least 1, which keeps the remainder below
    // defined when there are no pixels.
    const std::uint64_t step = std::max<std::uint64_t>(1, (total + most_reduced_pixels - 1) / most_reduced_pixels);
    std::uint64_t at = 0;
    for (const Picture* picture : pictures) {
        const Source one = source_of(*picture, options);
        // at runs on from one picture to the next. With a step of 3, a picture of 4 pixels gives
        // its pixels 0 and 3, and the next one starts with its pixel 2.
        for (std::size_t i = 0; i < one.pixels.size(); ++i, ++at) {
            if (at % step == 0) {
                all.pixels.push_back(one.pixels[i]);
                if (options.has_transparent) {
                    // Uncounted pixels are sampled too, with their mark, so counted and pixels
                    // stay equally long.
                    all.counted.push_back(one.counted[i]);
                }
            }
        }
    }
    // The samples no longer form a picture; the width is just a row length, held to max_side.
    all.width = static_cast<std::uint32_t>(std::min<std::size_t>(all.pixels.size(), max_side));
    return all;
}

Reason shared_palette_checked(std::span<const Picture* const> pictures, const Options& options,
                              FixedPalette& palette, Conversion& conversion)
{
    if (const Reason checked = check_options(options); checked != Reason::ok) {
        return checked;
    }
    KeyAndPalette how = how_of(options);
    // The palette is being made here, so one already in the options must not restrict which
    // colours are added.
    how.palette = nullptr;
    ColourHistogram histogram;
    for (const Picture* picture : pictures) {
        if (const Reason added = add_colours(*picture, how, histogram); added != Reason::ok) {
            return added;
        }
        // Once one picture has transparent pixels, the later ones are not searched for them.
        conversion.transparent_pixels =
            conversion.transparent_pixels || has_transparent_pixels(*picture, options.alpha_threshold);
    }
    const std::size_t colours = colour_counts(histogram).size();
    conversion.colours = colours;
    // Without a colour count the palette may use as many entries as a fixed palette can hold.
    const std::size_t room = options.colours == 0 ? max_fixed_entries : options.colours;
    FixedPalette exact;
    const Reason made = exact_shared_palette(histogram, how.key, exact);
    if (made == Reason::ok && exact.count <= room) {
        palette = exact;
        return Reason::ok;
    }
    // Only too many colours can be cured by a reduction, and only when a count was asked for. Any
    // other failure goes back as it is.
    if (options.colours == 0 || (made != Reason::ok && made != Reason::too_many_colours)) {
        return made;
    }
    const Source all = shared_source(pictures, options);
    if (options.has_transparent) {
        // The key takes one of the colours, so a count of 2 leaves a single entry, the mean of the
        // opaque samples.
        palette = key_then(options.transparent, reduced_palette(all.view(), options.colours - 1));
    } else {
        palette = choose_palette(all.view(), options.colours);
    }
    return Reason::ok;
}

Reason palette_of_picture(std::span<const std::uint8_t> bytes, FixedPalette& palette, std::string& detail)
{
    Picture picture;
    if (const Reason decoded = decode_within(bytes, picture, DecodeLimits{large_picture_pixels, 1});
        decoded != Reason::ok) {
        return decoded;
    }
    if (!picture.palettized()) {
        detail = "a picture without a colour table";
        return Reason::palette_file_unreadable;
    }
    std::span<const Rgba8> table = picture.table;
    // A GIF colour table has a power of two entries, so its end may be mere filling. It is cut
    // behind the highest index in use: with 16 entries and a highest index of 9, the first 10 are
    // kept, unused ones among them included. max_element needs at least one index, hence the test
    // for empty.
    if (picture_kind_of(bytes) == PictureKind::gif && !picture.indices.empty()) {
        const std::uint8_t highest = *std::max_element(picture.indices.begin(), picture.indices.end());
        table = table.first(std::min<std::size_t>(table.size(), std::size_t{highest} + 1));
    }
    return fixed_palette_of_table(table, palette);
}

Reason palette_source_checked(std::span<const std::uint8_t> bytes, FixedPalette& palette, std::string& detail)
{
    // The kinds are tried in order: a picture, then a CBM file, then a palette file. A recognised
    // picture that fails to decode is not tried as anything else.
    if (picture_kind_of(bytes) != PictureKind::unknown && !bytes.empty()) {
        return palette_of_picture(bytes, palette, detail);
    }
    if (!bytes.empty() && bytes[0] == cbm_tag) {
        CbmImage cbm;
        // One matching first byte does not prove a CBM file, so a failed decode goes on to the
        // palette file reader instead of ending here.
        if (decode_cbm(bytes, cbm) == Reason::ok) {
            return fixed_palette_of_entries(cbm.palette, cbm.colour_count, palette);
        }
    }
    PaletteFileFault fault;
    const Reason decoded = decode_palette_file(bytes, palette, fault);
    if (decoded == Reason::palette_file_unreadable) {
        detail = palette_file_fault_text(fault);
    }
    return decoded;
}

}  // namespace

Reason check_options(const Options& options)
{
    // 0 means no reduction and 1 is refused, so code that sees a count other than 0 can subtract
    // an entry for the key and still have one left.
    const bool colours = options.colours == 0 || (options.colours >= 2 && options.colours <= max_fixed_entries);
    // The enumerators are compared one by one, so a number cast to the type that matches none of
    // them is refused.
    const bool dither = options.dither == Dither::none || options.dither == Dither::ordered ||
                        options.dither == Dither::diffusion;
    const bool fit = options.fit_size == FitSize::none || options.fit_size == FitSize::filter ||
                     options.fit_size == FitSize::pixels;
    return colours && dither && fit ? Reason::ok : Reason::bad_options;
}

Reason index_picture(const Picture& picture, const Options& options, IndexedImage& image, Conversion& conversion)
{
    image = IndexedImage{};
    conversion = Conversion{};
    // Set before the options are checked, so the size is reported even when they are refused.
    conversion.width = picture.width;
    conversion.height = picture.height;
    return without_bad_alloc([&] {
        Fitted fitted;
        const Reason reason = fit_with_options(picture, options, fitted, conversion);
        // image is filled only on success and otherwise stays empty. No scaling happens on this
        // path, so a picture that does not fit is refused.
        if (reason == Reason::ok) {
            image = std::move(fitted.image);
        }
        return reason;
    });
}

Reason convert_picture(std::span<const std::uint8_t> bytes, const Options& options, CbmImage& cbm,
                       Conversion& conversion)
{
    cbm = CbmImage{};
    conversion = Conversion{};
    const Reason reason = without_bad_alloc([&] { return convert_checked(bytes, options, cbm, conversion); });
    if (reason != Reason::ok) {
        // A failure can leave cbm partly written, so it is emptied again. conversion is kept, as
        // it describes what went wrong.
        cbm = CbmImage{};
    }
    return reason;
}

Reason decode_with_options(std::span<const std::uint8_t> bytes, const Options& options, std::uint64_t max_pixels,
                           Picture& picture, Conversion& conversion)
{
    // Only picture is reset. What conversion already holds stays, apart from the frame count and
    // size written here; convert_decoded can then be given the same conversion and carries the
    // frame count over.
    picture = Picture{};
    return without_bad_alloc(
        [&] { return decode_with_options_checked(bytes, options, max_pixels, picture, conversion); });
}

Reason convert_decoded(const Picture& picture, const Options& options, CbmImage& cbm, Conversion& conversion)
{
    cbm = CbmImage{};
    // The frame count comes from an earlier decode_with_options and cannot be found again from the
    // picture, so it outlives the reset.
    const unsigned frames = conversion.frames;
    conversion = Conversion{};
    conversion.frames = frames;
    const Reason reason = without_bad_alloc([&] { return convert_decoded_checked(picture, options, cbm, conversion); });
    if (reason != Reason::ok) {
        cbm = CbmImage{};
    }
    return reason;
}

Reason make_shared_palette(std::span<const Picture* const> pictures, const Options& options, FixedPalette& palette,
                           Conversion& conversion)
{
    palette = FixedPalette{};
    conversion = Conversion{};
    const Reason reason =
        without_bad_alloc([&] { return shared_palette_checked(pictures, options, palette, conversion); });
    if (reason != Reason::ok) {
        // A failure leaves no half-made palette, while conversion keeps the counts gathered up to
        // then.
        palette = FixedPalette{};
    }
    return reason;
}

Reason decode_palette_source(std::span<const std::uint8_t> bytes, FixedPalette& palette, std::string& detail)
{
    palette = FixedPalette{};
    detail.clear();
    const Reason reason = without_bad_alloc([&] { return palette_source_checked(bytes, palette, detail); });
    if (reason != Reason::ok) {
        // detail is kept here, since it explains the failure; it was cleared at the start, so it
        // cannot come from an earlier call.
        palette = FixedPalette{};
    }
    return reason;
}

}  // namespace bmp2cbm

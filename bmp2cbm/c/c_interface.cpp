// The C interface (bmp2cbm.h) over the C++ one: inputs become spans,
// results go to the caller's buffers and pointers, and no exception crosses
// it (one out-of-memory boundary in each function).
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/version.h"

using namespace bmp2cbm;

// Each conversion, decoding or viewing call first zeroes the caller's counts and palette, then
// runs a helper of the unnamed namespace that returns a Reason, and hands that on as a C number.
// The helpers decode the whole input into local records and write results only after those steps
// succeed, so an early failure leaves the zeroes in place. Output buffers are filled last, through
// copy_out, which also answers a call that asks only for the size. Nothing is kept between calls,
// so asking for the size and then fetching the bytes does the full work twice.
static_assert(BMP2CBM_CBM_MAX_SIZE == cbm_max_file_size);
// C callers size their buffers with these macros, so a C++ limit that moves alone must stop the
// build. The palette size matters twice: the entry points clear BMP2CBM_PALETTE_SIZE bytes, while
// the helpers copy a whole Palette over them.
static_assert(BMP2CBM_PALETTE_SIZE == palette_block_size);
static_assert(BMP2CBM_MAX_PIXELS == max_pixel_count);

namespace {

// A plain cast is enough because the enumerators of Reason are defined by the BMP2CBM_REASON_
// constants.
bmp2cbm_reason c_reason(Reason reason) { return static_cast<bmp2cbm_reason>(reason); }

// Sets a result the caller asked for (result not null).
template <class T, class V>
void set_result(T* result, V value)
{
    if (result != nullptr) {
        *result = static_cast<T>(value);
    }
}

// The size bytes at data; false for a null pointer with another size than 0.
bool input_of(const unsigned char* data, std::size_t size, std::span<const std::uint8_t>& bytes)
{
    if (data == nullptr) {
        bytes = {};
        // Null with size 0 counts as an empty input and goes on to the decoder, which then names
        // the fault; null_input is left for null with a size.
        return size == 0;
    }
    bytes = {data, size};
    return true;
}

// Copies bytes to out when they fit in capacity; *size gets their count
// either way.
Reason copy_out(std::span<const std::uint8_t> bytes, unsigned char* out, std::size_t capacity, std::size_t* size)
{
    // Set before any check, so that a refusal for space still tells the caller how much to
    // provide.
    set_result(size, bytes.size());
    // Nothing to copy succeeds even with a null out, which the next test would refuse.
    if (bytes.empty()) {
        return Reason::ok;
    }
    // A null out is refused whatever its capacity. For 500 bytes, a null buffer of capacity 0
    // gives buffer_too_small with *size at 500.
    if (out == nullptr || bytes.size() > capacity) {
        return Reason::buffer_too_small;
    }
    std::copy(bytes.begin(), bytes.end(), out);
    return Reason::ok;
}

Reason read_cbm(const unsigned char* data, std::size_t size, CbmImage& record)
{
    std::span<const std::uint8_t> bytes;
    return input_of(data, size, bytes) ? decode_cbm(bytes, record) : Reason::null_input;
}

// The options a C caller gives, as far as its size reaches; defaults for
// the rest. False for values no option has.
bool options_of(const bmp2cbm_options* given, Options& options, FixedPalette& palette)
{
    options = Options{};
    if (given == nullptr) {
        return true;
    }
    bmp2cbm_options full;
    // Defaults go in first, so a field beyond given->size keeps its default when the copy below
    // stops short of it. A larger size is cut to sizeof full, and the bytes behind are ignored.
    bmp2cbm_options_init(&full);
    std::memcpy(static_cast<void*>(&full), given, std::min(given->size, sizeof full));
    options.colours = full.colours;
    options.dither = static_cast<Dither>(full.dither);
    options.fit_runs = full.fit_runs != 0;
    options.has_transparent = full.has_transparent != 0;
    options.transparent = Rgba8{full.transparent[0], full.transparent[1], full.transparent[2], 255};
    options.alpha_threshold = full.alpha_threshold;
    options.frame = full.frame;
    options.fit_size = static_cast<FitSize>(full.fit_size);
    if (full.palette != nullptr) {
        // The count is checked before it is narrowed and used as a copy length: at most 255
        // entries, 765 bytes, go into the 768 of entries. Without a palette pointer the count is
        // not looked at.
        if (full.palette_count == 0 || full.palette_count >= palette_entry_count) {
            return false;
        }
        palette.count = static_cast<std::uint16_t>(full.palette_count);
        std::copy_n(full.palette, palette_entry_size * full.palette_count, palette.entries.begin());
        // Only a pointer is stored, so the caller's palette must live as long as options; convert
        // keeps both as locals for the whole conversion.
        options.palette = &palette;
    }
    // The range test uses the values as given, not the Dither and FitSize made above: those are 8
    // bits wide, so 256 would have become 0 and passed.
    return full.dither >= 0 && full.dither <= 2 && full.fit_size >= 0 && full.fit_size <= 2;
}

Reason convert(const unsigned char* picture, std::size_t picture_size, const bmp2cbm_options* given,
               unsigned char* cbm, std::size_t cbm_capacity, std::size_t* cbm_size, unsigned long* encoded_length)
{
    std::span<const std::uint8_t> bytes;
    if (!input_of(picture, picture_size, bytes)) {
        return Reason::null_input;
    }
    Options options;
    FixedPalette palette;
    if (!options_of(given, options, palette)) {
        return Reason::bad_options;
    }
    CbmImage record;
    Conversion conversion;
    if (const Reason converted = convert_picture(bytes, options, record, conversion); converted != Reason::ok) {
        return converted;
    }
    std::vector<std::uint8_t> file;
    if (const Reason encoded = encode_cbm_file(record, file); encoded != Reason::ok) {
        return encoded;
    }
    // Set before copy_out, so a buffer that is too small still yields it. It is the length the
    // runs take, stored or not, and so differs from *cbm_size, the size of the file.
    set_result(encoded_length, conversion.encoded_length);
    return copy_out(file, cbm, cbm_capacity, cbm_size);
}

Reason decode(const unsigned char* picture, std::size_t picture_size, unsigned* width, unsigned* height,
              unsigned char* palette, unsigned char* pixels, std::size_t pixels_capacity, std::size_t* pixel_count)
{
    std::span<const std::uint8_t> bytes;
    if (!input_of(picture, picture_size, bytes)) {
        return Reason::null_input;
    }
    IndexedImage image;
    if (const Reason decoded = decode_indexed(bytes, image); decoded != Reason::ok) {
        return decoded;
    }
    // Size and palette are delivered before the pixels are tried. A 200 x 100 picture with no
    // pixel buffer ends in buffer_too_small, with width 200, height 100, *pixel_count 20000 and
    // the palette filled.
    set_result(width, image.width);
    set_result(height, image.height);
    if (palette != nullptr) {
        std::copy(image.palette.begin(), image.palette.end(), palette);
    }
    return copy_out(image.pixels, pixels, pixels_capacity, pixel_count);
}

Reason read(const unsigned char* cbm, std::size_t cbm_size, bmp2cbm_cbm_info* info, unsigned char* palette,
            unsigned char* pixels, std::size_t pixels_capacity, std::size_t* pixel_count)
{
    CbmImage record;
    if (const Reason decoded = read_cbm(cbm, cbm_size, record); decoded != Reason::ok) {
        return decoded;
    }
    set_result(info, bmp2cbm_cbm_info{record.width, record.height, record.colour_count, record.data_length});
    if (palette != nullptr) {
        std::copy(record.palette.begin(), record.palette.end(), palette);
    }
    // view_cbm would draw a swatch for such a record, and those pixels are not in the file.
    // Returning here leaves *pixel_count at the 0 its entry point set.
    if (is_palette_only(record)) {
        return Reason::ok;
    }
    ViewImage view;
    if (const Reason viewed = view_cbm(record, view); viewed != Reason::ok) {
        return viewed;
    }
    return copy_out(view.pixels, pixels, pixels_capacity, pixel_count);
}

// encode is encode_bmp or encode_png, or anything called with a ViewImage and a byte vector that
// returns a Reason. Unlike read, this lets a palette-only record through to view_cbm, so its
// swatch becomes the picture.
template <class Encode>
Reason view_as(const unsigned char* cbm, std::size_t cbm_size, unsigned char* out, std::size_t capacity,
               std::size_t* size, Encode encode)
{
    CbmImage record;
    if (const Reason decoded = read_cbm(cbm, cbm_size, record); decoded != Reason::ok) {
        return decoded;
    }
    ViewImage view;
    if (const Reason viewed = view_cbm(record, view); viewed != Reason::ok) {
        return viewed;
    }
    std::vector<std::uint8_t> file;
    if (const Reason encoded = encode(view, file); encoded != Reason::ok) {
        return encoded;
    }
    return copy_out(file, out, capacity, size);
}

}  // namespace

extern "C" {

const char* bmp2cbm_reason_text(bmp2cbm_reason reason) { return reason_text(static_cast<Reason>(reason)); }

// The function has the same name as the enum and hides it in C++, so the type must be written with
// the enum keyword from here on.
enum bmp2cbm_category bmp2cbm_category(bmp2cbm_reason reason)
{
    return static_cast<enum bmp2cbm_category>(category_of(static_cast<Reason>(reason)));
}

const char* bmp2cbm_category_text(enum bmp2cbm_category category)
{
    return category_text(static_cast<Category>(category));
}

const char* bmp2cbm_version(void) { return BMP2CBM_VERSION; }

void bmp2cbm_options_init(bmp2cbm_options* options)
{
    if (options == nullptr) {
        return;
    }
    // Taken from Options so that the two interfaces cannot drift apart. Fields not assigned below
    // stay zero, which matches Dither::none, FitSize::none, the false flags and the null palette;
    // an option with another default needs its own line here, also because options_of starts from
    // this function.
    const Options defaults;
    *options = bmp2cbm_options{};
    // options_of copies this many bytes from the caller's struct, so a size left at 0 would make
    // it ignore every field.
    options->size = sizeof *options;
    options->colours = defaults.colours;
    options->alpha_threshold = defaults.alpha_threshold;
    options->frame = defaults.frame;
}

bmp2cbm_reason bmp2cbm_convert(const unsigned char* picture, size_t picture_size, const bmp2cbm_options* options,
                               unsigned char* cbm, size_t cbm_capacity, size_t* cbm_size,
                               unsigned long* encoded_length)
{
    set_result(cbm_size, 0);
    set_result(encoded_length, 0);
    return c_reason(without_bad_alloc(
        [&] { return convert(picture, picture_size, options, cbm, cbm_capacity, cbm_size, encoded_length); }));
}

bmp2cbm_reason bmp2cbm_decode_picture(const unsigned char* picture, size_t picture_size, unsigned* width,
                                      unsigned* height, unsigned char* palette, unsigned char* pixels,
                                      size_t pixels_capacity, size_t* pixel_count)
{
    set_result(width, 0);
    set_result(height, 0);
    set_result(pixel_count, 0);
    // palette must have room for the full 768 bytes, however few colours the picture has. It is
    // cleared before the input is read, so it must not overlap the picture's bytes.
    if (palette != nullptr) {
        std::fill_n(palette, BMP2CBM_PALETTE_SIZE, 0);
    }
    return c_reason(without_bad_alloc(
        [&] { return decode(picture, picture_size, width, height, palette, pixels, pixels_capacity, pixel_count); }));
}

bmp2cbm_reason bmp2cbm_read_cbm(const unsigned char* cbm, size_t cbm_size, bmp2cbm_cbm_info* info,
                                unsigned char* palette, unsigned char* pixels, size_t pixels_capacity,
                                size_t* pixel_count)
{
    set_result(info, bmp2cbm_cbm_info{});
    set_result(pixel_count, 0);
    if (palette != nullptr) {
        std::fill_n(palette, BMP2CBM_PALETTE_SIZE, 0);
    }
    return c_reason(without_bad_alloc(
        [&] { return read(cbm, cbm_size, info, palette, pixels, pixels_capacity, pixel_count); }));
}

bmp2cbm_reason bmp2cbm_view_bmp(const unsigned char* cbm, size_t cbm_size, unsigned char* bmp, size_t bmp_capacity,
                                size_t* bmp_size)
{
    set_result(bmp_size, 0);
    return c_reason(
        without_bad_alloc([&] { return view_as(cbm, cbm_size, bmp, bmp_capacity, bmp_size, encode_bmp); }));
}

bmp2cbm_reason bmp2cbm_view_png(const unsigned char* cbm, size_t cbm_size, unsigned char* png, size_t png_capacity,
                                size_t* png_size)
{
    set_result(png_size, 0);
    return c_reason(
        without_bad_alloc([&] { return view_as(cbm, cbm_size, png, png_capacity, png_size, encode_png); }));
}

}  // extern "C"

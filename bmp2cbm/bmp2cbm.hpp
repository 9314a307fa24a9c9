// The C++ interface of the bmp2cbm library: the records a picture moves
// through, the one way every call fails, the options of a conversion, and
// the functions.
//
// Verbs: decode_ and encode_ go between bytes in memory and records, load_
// and save_ between paths and records. A picture is decoded into a Picture
// (as its file holds it), fitted to a CBM file as an IndexedImage
// (index_picture), encoded into a CbmImage (encode_cbm) and its file's
// bytes (encode_cbm_file); convert_picture does all of it. A CBM file is
// decoded back (decode_cbm) and turned into a ViewImage to show (view_cbm),
// which the BMP and PNG encoders take.
//
// The data model of a CBM file is 16-bit: width and height fit in 16 bits
// and a picture holds at most 65,535 pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bmp2cbm/bmp2cbm.h"

namespace bmp2cbm {

// ---- Failures ------------------------------------------------------------

// Every way a call can end, with the numbers of the C interface.
enum class Reason : std::uint16_t {
    ok = BMP2CBM_REASON_OK,

    // Reading any file, and decoding any picture.
    open_failed = BMP2CBM_REASON_OPEN_FAILED,
    read_failed = BMP2CBM_REASON_READ_FAILED,
    no_memory = BMP2CBM_REASON_NO_MEMORY,
    empty_file = BMP2CBM_REASON_EMPTY_FILE,
    unknown_kind = BMP2CBM_REASON_UNKNOWN_KIND,
    too_many_colours = BMP2CBM_REASON_TOO_MANY_COLOURS,

    // BMP files.
    bmp_truncated_headers = BMP2CBM_REASON_BMP_TRUNCATED_HEADERS,
    bmp_truncated_colour_table = BMP2CBM_REASON_BMP_TRUNCATED_COLOUR_TABLE,
    bmp_truncated_masks = BMP2CBM_REASON_BMP_TRUNCATED_MASKS,
    bmp_truncated_pixels = BMP2CBM_REASON_BMP_TRUNCATED_PIXELS,
    bmp_past_extent = BMP2CBM_REASON_BMP_PAST_EXTENT,
    bmp_too_large = BMP2CBM_REASON_BMP_TOO_LARGE,
    bmp_negative_width = BMP2CBM_REASON_BMP_NEGATIVE_WIDTH,
    bmp_64_bits = BMP2CBM_REASON_BMP_64_BITS,
    bmp_bit_fields_depth = BMP2CBM_REASON_BMP_BIT_FIELDS_DEPTH,
    bmp_huffman = BMP2CBM_REASON_BMP_HUFFMAN,
    bmp_rle24 = BMP2CBM_REASON_BMP_RLE24,
    bmp_embedded_picture = BMP2CBM_REASON_BMP_EMBEDDED_PICTURE,
    bmp_unknown_compression = BMP2CBM_REASON_BMP_UNKNOWN_COMPRESSION,
    bmp_not_direct_colour = BMP2CBM_REASON_BMP_NOT_DIRECT_COLOUR,
    bmp_info_header_size = BMP2CBM_REASON_BMP_INFO_HEADER_SIZE,
    bmp_pixels_inside_headers = BMP2CBM_REASON_BMP_PIXELS_INSIDE_HEADERS,
    bmp_bit_depth = BMP2CBM_REASON_BMP_BIT_DEPTH,
    bmp_rle_bit_depth = BMP2CBM_REASON_BMP_RLE_BIT_DEPTH,
    bmp_rle_top_down = BMP2CBM_REASON_BMP_RLE_TOP_DOWN,
    bmp_colour_table_past_pixels = BMP2CBM_REASON_BMP_COLOUR_TABLE_PAST_PIXELS,
    bmp_index_past_table = BMP2CBM_REASON_BMP_INDEX_PAST_TABLE,
    bmp_bad_colour_mask = BMP2CBM_REASON_BMP_BAD_COLOUR_MASK,
    bmp_overlapping_masks = BMP2CBM_REASON_BMP_OVERLAPPING_MASKS,
    bmp_masks_past_pixels = BMP2CBM_REASON_BMP_MASKS_PAST_PIXELS,

    // PNG files.
    png_truncated = BMP2CBM_REASON_PNG_TRUNCATED,
    png_past_extent = BMP2CBM_REASON_PNG_PAST_EXTENT,
    png_too_large = BMP2CBM_REASON_PNG_TOO_LARGE,
    png_first_chunk = BMP2CBM_REASON_PNG_FIRST_CHUNK,
    png_data_behind_rows = BMP2CBM_REASON_PNG_DATA_BEHIND_ROWS,
    png_damaged = BMP2CBM_REASON_PNG_DAMAGED,
    png_no_plte = BMP2CBM_REASON_PNG_NO_PLTE,
    png_index_past_plte = BMP2CBM_REASON_PNG_INDEX_PAST_PLTE,
    png_row_layout = BMP2CBM_REASON_PNG_ROW_LAYOUT,

    // GIF files.
    gif_not_built = BMP2CBM_REASON_GIF_NOT_BUILT,
    gif_version = BMP2CBM_REASON_GIF_VERSION,
    gif_truncated = BMP2CBM_REASON_GIF_TRUNCATED,
    gif_past_extent = BMP2CBM_REASON_GIF_PAST_EXTENT,
    gif_screen_too_large = BMP2CBM_REASON_GIF_SCREEN_TOO_LARGE,
    gif_image_too_large = BMP2CBM_REASON_GIF_IMAGE_TOO_LARGE,
    gif_no_colour_table = BMP2CBM_REASON_GIF_NO_COLOUR_TABLE,
    gif_index_past_table = BMP2CBM_REASON_GIF_INDEX_PAST_TABLE,
    gif_lzw_defect = BMP2CBM_REASON_GIF_LZW_DEFECT,
    gif_lzw_short = BMP2CBM_REASON_GIF_LZW_SHORT,
    gif_code_size = BMP2CBM_REASON_GIF_CODE_SIZE,
    gif_wrong_record = BMP2CBM_REASON_GIF_WRONG_RECORD,
    gif_damaged = BMP2CBM_REASON_GIF_DAMAGED,
    gif_no_image = BMP2CBM_REASON_GIF_NO_IMAGE,

    // Encoding a picture as a CBM record.
    all_256_colours = BMP2CBM_REASON_ALL_256_COLOURS,
    invalid_image = BMP2CBM_REASON_INVALID_IMAGE,

    // Checking a CBM file.
    cbm_not_cbm = BMP2CBM_REASON_CBM_NOT_CBM,
    cbm_truncated_header = BMP2CBM_REASON_CBM_TRUNCATED_HEADER,
    cbm_truncated = BMP2CBM_REASON_CBM_TRUNCATED,
    cbm_bytes_to_spare = BMP2CBM_REASON_CBM_BYTES_TO_SPARE,
    cbm_too_large = BMP2CBM_REASON_CBM_TOO_LARGE,
    cbm_odd_length = BMP2CBM_REASON_CBM_ODD_LENGTH,
    cbm_bad_component = BMP2CBM_REASON_CBM_BAD_COMPONENT,
    cbm_bad_index = BMP2CBM_REASON_CBM_BAD_INDEX,
    cbm_zero_run = BMP2CBM_REASON_CBM_ZERO_RUN,
    cbm_run_total = BMP2CBM_REASON_CBM_RUN_TOTAL,

    // Making and writing the picture that shows a CBM record.
    invalid_record = BMP2CBM_REASON_INVALID_RECORD,
    table_size = BMP2CBM_REASON_TABLE_SIZE,
    index_outside_table = BMP2CBM_REASON_INDEX_OUTSIDE_TABLE,
    component_above_63 = BMP2CBM_REASON_COMPONENT_ABOVE_63,
    png_empty_picture = BMP2CBM_REASON_PNG_EMPTY_PICTURE,
    png_write_refused = BMP2CBM_REASON_PNG_WRITE_REFUSED,

    // Saving a file.
    save_create_failed = BMP2CBM_REASON_SAVE_CREATE_FAILED,
    save_write_failed = BMP2CBM_REASON_SAVE_WRITE_FAILED,
    save_replace_failed = BMP2CBM_REASON_SAVE_REPLACE_FAILED,
    save_open_failed = BMP2CBM_REASON_SAVE_OPEN_FAILED,
    save_is_directory = BMP2CBM_REASON_SAVE_IS_DIRECTORY,
    save_block_device = BMP2CBM_REASON_SAVE_BLOCK_DEVICE,
    save_link_loop = BMP2CBM_REASON_SAVE_LINK_LOOP,
    save_link_not_followed = BMP2CBM_REASON_SAVE_LINK_NOT_FOLLOWED,

    // Arguments of a call.
    buffer_too_small = BMP2CBM_REASON_BUFFER_TOO_SMALL,
    bad_options = BMP2CBM_REASON_BAD_OPTIONS,
    null_input = BMP2CBM_REASON_NULL_INPUT,
};

// What a caller does about a reason.
enum class Category : std::uint8_t {
    ok = BMP2CBM_CATEGORY_OK,
    cannot_read = BMP2CBM_CATEGORY_CANNOT_READ,
    unknown_kind = BMP2CBM_CATEGORY_UNKNOWN_KIND,
    no_memory = BMP2CBM_CATEGORY_NO_MEMORY,
    truncated = BMP2CBM_CATEGORY_TRUNCATED,
    unsupported = BMP2CBM_CATEGORY_UNSUPPORTED,
    too_large = BMP2CBM_CATEGORY_TOO_LARGE,
    corrupt = BMP2CBM_CATEGORY_CORRUPT,
    too_many_colours = BMP2CBM_CATEGORY_TOO_MANY_COLOURS,
    cannot_write = BMP2CBM_CATEGORY_CANNOT_WRITE,
    bad_argument = BMP2CBM_CATEGORY_BAD_ARGUMENT,
};

// What happened, in a few words ("the file ends inside the pixel data");
// never null.
BMP2CBM_API const char* reason_text(Reason reason);
BMP2CBM_API Category category_of(Reason reason);
// The category in a word or two ("truncated"); never null.
BMP2CBM_API const char* category_text(Category category);

// ---- Records -------------------------------------------------------------

// 256 palette entries of red, green, blue, each a 6-bit component.
using Palette = std::array<std::uint8_t, 768>;

// A picture fitted to a CBM file: one palette index per pixel.
struct IndexedImage {
    std::uint16_t height = 0;
    std::uint16_t width = 0;
    std::vector<std::uint8_t> pixels;  // width x height indices, top row first
    Palette palette{};
};

// A picture as a CBM file holds it: the palette compacted to the indices in
// use, the pixels as runs.
struct CbmImage {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t colour_count = 0;   // palette entries in use
    Palette palette{};               // colour_count entries, zero behind
    std::vector<std::uint8_t> data;  // pairs of index and run length
    std::uint32_t data_length = 0;   // bytes of data; 0 when no runs are stored
};

// Empty a record; safe on one that was never filled.
inline void free_indexed_image(IndexedImage& image) { image = IndexedImage{}; }
inline void free_cbm_image(CbmImage& cbm) { cbm = CbmImage{}; }

struct Rgba8 {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A picture as its file holds it, 8 bits a component, before it is fitted
// to a CBM file; any size the decode limits allow.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> indices;  // palettized: width x height indices into table
    std::vector<Rgba8> table;           // palettized: the file's colour table (at most 256 entries)
    std::vector<Rgba8> pixels;          // direct colour: width x height colours (alpha 255 where the file has none)
    bool palettized() const { return !table.empty(); }
};

// A picture to show: what view_cbm makes and the BMP and PNG encoders take.
struct ViewImage {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t colour_count = 0;    // entries of palette in use, 0 to 256
    std::vector<std::uint8_t> pixels;  // width x height indices below colour_count
    Palette palette{};
};

// A fixed palette: 1 to 255 6-bit entries in order.
struct FixedPalette {
    std::uint16_t count = 0;
    Palette entries{};
};

// ---- Options ---------------------------------------------------------------

enum class Dither : std::uint8_t { none, ordered, diffusion };
enum class FitSize : std::uint8_t { none, filter, pixels };

// How a picture is converted; the defaults are the conversion bmp2cbm makes.
// A conversion refuses options it cannot carry out with Reason::bad_options.
struct Options {
    unsigned colours = 0;             // 0: exact (more than 255 refused); 2..255: reduce to at most this
    Dither dither = Dither::none;
    bool fit_runs = false;            // change pixels at least error until the runs fit
    bool has_transparent = false;     // key colour set
    Rgba8 transparent{};              // the key colour (8-bit; alpha unused)
    std::uint8_t alpha_threshold = 128;
    const FixedPalette* palette = nullptr;  // every output stores this palette whole, in order
    unsigned frame = 1;               // GIF frame, 1 the first
    FitSize fit_size = FitSize::none; // scale a picture over 65,535 pixels down to fit
};

// What a conversion found, for the programs' messages (filled also on
// failure where known).
struct Conversion {
    std::uint32_t width = 0, height = 0;  // as decoded (also after a too_large refusal)
    std::size_t colours = 0;              // distinct 6-bit colours of the source (also after too_many_colours)
    bool transparent_pixels = false;      // some pixel below the alpha threshold
    unsigned frames = 0;                  // frames of an animated GIF (0/1: not animated)
    bool changed = false;                 // pixels changed by colours / fit_runs / palette mapping
    double psnr = 0;                      // dB of the viewed result against the source, when changed
    std::uint32_t encoded_length = 0;     // the length bmp2cbm prints
    bool palette_only = false;            // runs not stored
};

// How far a decoder goes: pictures of more pixels are too large. Limits
// other than the defaults are Reason::bad_options where not carried out.
struct DecodeLimits {
    std::uint64_t max_pixels = 65535;
    unsigned frame = 1;
};

// ---- Bytes and records -----------------------------------------------------

// Decodes a BMP, PNG or GIF file held in memory, the kind told from its
// first bytes. On failure picture is left empty.
BMP2CBM_API Reason decode_picture(std::span<const std::uint8_t> bytes, Picture& picture,
                                  const DecodeLimits& limits = {});

// Fits a picture to a CBM file: its indices and 6-bit palette, or for direct
// colour the palette of its distinct 6-bit colours (too_many_colours above
// 255).
BMP2CBM_API Reason index_picture(const Picture& picture, const Options& options, IndexedImage& image,
                                 Conversion& conversion);

// Decodes, fits and encodes a picture as bmp2cbm converts a file.
BMP2CBM_API Reason convert_picture(std::span<const std::uint8_t> bytes, const Options& options, CbmImage& cbm,
                                   Conversion& conversion);

// Compacts the palette to the indices in use, in ascending order, renumbers
// the pixels and stores their runs in cbm when they take no more bytes than
// the picture has pixels; encoded_length gets the bytes the runs take,
// stored or not. A picture that uses all 256 indices has its entries of
// equal colours merged at the smallest index among them; all_256_colours
// when its 256 colours are all distinct.
BMP2CBM_API Reason encode_cbm(const IndexedImage& image, CbmImage& cbm, std::uint32_t& encoded_length);

// The bytes of the CBM file of cbm.
BMP2CBM_API Reason encode_cbm_file(const CbmImage& cbm, std::vector<std::uint8_t>& bytes);

// Decodes a whole CBM file held in memory, after every check of its format.
BMP2CBM_API Reason decode_cbm(std::span<const std::uint8_t> bytes, CbmImage& cbm);

// The picture that shows cbm: the one its runs describe, or for a
// palette-only record a swatch of its palette (16 entries to a row, each an
// 8 x 8 square).
BMP2CBM_API Reason view_cbm(const CbmImage& cbm, ViewImage& view);

// The bytes of a palettized BMP file (1, 4 or 8 bits as the colour count
// needs) and of an 8-bit palette PNG file of a picture to show.
BMP2CBM_API Reason encode_bmp(const ViewImage& view, std::vector<std::uint8_t>& bytes);
BMP2CBM_API Reason encode_png(const ViewImage& view, std::vector<std::uint8_t>& bytes);

// ---- Paths and records -----------------------------------------------------

// How loading a picture ended, in the terms of load_bmp: one value for each
// category of loading.
enum LoadStatus : std::uint8_t {
    LOAD_OK = 0,
    LOAD_OPEN_FAILED = 1,
    LOAD_UNKNOWN_KIND = 2,
    LOAD_NO_MEMORY = 3,
    LOAD_TRUNCATED = 4,
    LOAD_UNSUPPORTED = 5,
    LOAD_TOO_LARGE = 6,
    LOAD_CORRUPT = 7,
    LOAD_TOO_MANY_COLOURS = 8,
};

BMP2CBM_API Reason load_picture(const std::string& path, Picture& picture, const DecodeLimits& limits = {});
// Loads the BMP file at path fitted to a CBM file; index_offset is added,
// modulo 256, to every pixel index.
BMP2CBM_API LoadStatus load_bmp(const std::string& path, IndexedImage& image, std::uint8_t index_offset = 0);
BMP2CBM_API Reason load_cbm(const std::string& path, CbmImage& cbm);
// Each save replaces path only once the new file is whole.
BMP2CBM_API Reason save_cbm(const std::string& path, const CbmImage& cbm);
BMP2CBM_API Reason save_bmp(const std::string& path, const ViewImage& view);
BMP2CBM_API Reason save_png(const std::string& path, const ViewImage& view);

}  // namespace bmp2cbm

// Why an operation of the library ended as it did.
//
// Every way the library can fail is its own Reason, with a short text. Each
// reason belongs to one Category, which says what a caller does about it and
// what an exit status reports: the categories of loading a picture (which
// load_bmp reports as its LoadStatus), of saving a file, and those that only
// the checks of a CBM file and the making of a picture to show can give.
#pragma once

#include <cstdint>

#include "bmp2cbm/base/export.h"

namespace bmp2cbm {

enum class Reason : std::uint8_t {
    ok = 0,

    // Reading any file.
    open_failed,
    read_failed,
    no_memory,
    empty_file,
    unknown_kind,
    too_many_colours,

    // BMP files.
    bmp_truncated_headers,
    bmp_truncated_colour_table,
    bmp_truncated_masks,
    bmp_truncated_pixels,
    bmp_past_extent,
    bmp_too_large,
    bmp_negative_width,
    bmp_64_bits,
    bmp_bit_fields_depth,
    bmp_huffman,
    bmp_rle24,
    bmp_embedded_picture,
    bmp_unknown_compression,
    bmp_not_direct_colour,
    bmp_info_header_size,
    bmp_pixels_inside_headers,
    bmp_bit_depth,
    bmp_rle_bit_depth,
    bmp_rle_top_down,
    bmp_colour_table_past_pixels,
    bmp_index_past_table,
    bmp_bad_colour_mask,
    bmp_overlapping_masks,
    bmp_masks_past_pixels,

    // PNG files.
    png_truncated,
    png_past_extent,
    png_too_large,
    png_first_chunk,
    png_data_behind_rows,
    png_damaged,
    png_no_plte,
    png_index_past_plte,
    png_row_layout,

    // GIF files.
    gif_not_built,
    gif_version,
    gif_truncated,
    gif_past_extent,
    gif_screen_too_large,
    gif_image_too_large,
    gif_no_colour_table,
    gif_index_past_table,
    gif_lzw_defect,
    gif_lzw_short,
    gif_code_size,
    gif_wrong_record,
    gif_damaged,
    gif_no_image,
    no_such_frame,

    // Encoding a picture as a CBM record.
    all_256_colours,
    invalid_image,

    // Checking a CBM file.
    cbm_not_cbm,
    cbm_truncated_header,
    cbm_truncated,
    cbm_bytes_to_spare,
    cbm_too_large,
    cbm_odd_length,
    cbm_bad_component,
    cbm_bad_index,
    cbm_zero_run,
    cbm_run_total,

    // Making and writing the picture that shows a CBM record.
    invalid_record,
    table_size,
    index_outside_table,
    component_above_63,
    png_empty_picture,
    png_write_refused,

    // Saving a file.
    save_create_failed,
    save_write_failed,
    save_replace_failed,
    save_open_failed,
    save_is_directory,
    save_block_device,
    save_link_loop,
    save_link_not_followed,
    save_not_regular,
    save_is_socket,
    save_shared_entry,
    save_acl_not_kept,

    // Fitting artwork: a transparent key, a fixed palette, tiles, sizes.
    key_colour_in_picture,
    colour_not_in_palette,
    palette_too_large,
    palette_file_unreadable,
    palette_key_mismatch,
    bad_tile_size,
    too_large,
};

enum class Category : std::uint8_t {
    ok = 0,

    // Loading a picture, or a CBM file.
    open_failed,
    unknown_kind,
    no_memory,
    truncated,
    unsupported,
    too_large,
    corrupt,
    too_many_colours,

    // Saving a file.
    save_failed,

    // Faults of a CBM file that its checks name one by one.
    cbm_odd_length,
    cbm_bad_component,
    cbm_bad_index,
    cbm_zero_run,
    cbm_run_total,

    // Making the picture that shows a CBM record: a record that does not
    // match its numbers (never one the library made or accepted), and one
    // without pixels for a kind that cannot hold it.
    invalid_picture,
    no_pixels,
};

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

// What happened, in a few words ("the file ends inside the pixel data").
BMP2CBM_API const char* reason_text(Reason reason);

BMP2CBM_API Category category_of(Reason reason);

// The category in a word or two ("truncated").
BMP2CBM_API const char* category_text(Category category);

// The LoadStatus of a reason of loading. The checks of a CBM file that have
// categories of their own are LOAD_CORRUPT; reasons that loading never
// gives (saving, making a picture) are LOAD_CORRUPT too.
BMP2CBM_API LoadStatus load_status_of(Reason reason);

}  // namespace bmp2cbm

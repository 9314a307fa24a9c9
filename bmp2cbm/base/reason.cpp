// The one table of every reason: its text and its category.
#include "bmp2cbm/base/reason.h"

namespace bmp2cbm {

namespace {

// One row of the table. It is handed out by value, but text points at a string literal, which
// lives as long as the program, so the pointer stays good after the row is gone.
struct ReasonEntry {
    const char* text;
    // The coarse class that load_status_of turns into a LoadStatus; several reasons share one.
    Category category;
};

// Each reason's text and category side by side; the compiler warns when a
// reason is missing.
constexpr ReasonEntry entry_of(Reason reason)
{
    using enum Reason;
    using C = Category;
    // There is no default label on purpose: with one, the compiler would no longer warn of a
    // reason left out. The categories keep their C:: because names such as no_memory, too_large
    // and unknown_kind are in both enumerations, and the bare name here means the Reason.
    switch (reason) {
    // The one reason in the category ok, so testing the category for success is the same as
    // testing the reason.
    case ok: return {"done", C::ok};

    case open_failed: return {"the file cannot be opened", C::cannot_read};
    case read_failed: return {"the file cannot be read", C::cannot_read};
    case no_memory: return {"out of memory", C::no_memory};
    // An empty file was opened and read without error, so it counts as truncated and not as
    // cannot_read: its load status is LOAD_TRUNCATED.
    case empty_file: return {"the file is empty", C::truncated};
    case unknown_kind: return {"neither a BMP, nor a PNG, nor a GIF file", C::unknown_kind};
    // Exactly 255 distinct reduced colours still pass; the 256th is refused, because add_colour
    // returns false for a new key once the set holds max_direct_colours.
    case too_many_colours: return {"more than 255 colours once reduced to 6 bits", C::too_many_colours};

    case bmp_truncated_headers: return {"the file ends inside the headers", C::truncated};
    case bmp_truncated_colour_table: return {"the file ends inside the colour table", C::truncated};
    case bmp_truncated_masks: return {"the file ends inside the colour masks", C::truncated};
    case bmp_truncated_pixels: return {"the file ends inside the pixel data", C::truncated};
    // too_large covers both a picture with too many pixels and one whose bytes lie too far into
    // the file. The limits are written out in the texts and not built from constants, so a changed
    // limit has to be changed here as well.
    case bmp_past_extent: return {"the picture needs bytes past the first MiB of the file", C::too_large};
    case bmp_too_large: return {"over 65,535 pixels, or a side over 65,535", C::too_large};
    case bmp_negative_width: return {"a negative width", C::corrupt};
    // unsupported is for a form that exists but is not read, corrupt for values that contradict
    // the format: 64 bits per pixel is the former, a bit depth that no BMP has the latter.
    case bmp_64_bits: return {"64 bits per pixel", C::unsupported};
    case bmp_bit_fields_depth: return {"bit fields at a depth other than 16 or 32 bits", C::unsupported};
    case bmp_huffman: return {"Huffman 1D compression", C::unsupported};
    case bmp_rle24: return {"RLE24 compression", C::unsupported};
    case bmp_embedded_picture: return {"an embedded JPEG or PNG picture", C::unsupported};
    case bmp_unknown_compression: return {"an unknown compression", C::unsupported};
    case bmp_not_direct_colour: return {"a palettized picture, not a direct-colour one", C::unsupported};
    case bmp_info_header_size: return {"an info header size that no BMP has", C::corrupt};
    case bmp_pixels_inside_headers: return {"the pixel data starts inside the headers", C::corrupt};
    case bmp_bit_depth: return {"a bit depth that no BMP has", C::corrupt};
    case bmp_rle_bit_depth: return {"RLE compression at another bit depth than its own", C::corrupt};
    case bmp_rle_top_down: return {"RLE compression in a picture stored top row first", C::corrupt};
    case bmp_colour_table_past_pixels: return {"the colour table runs into the pixel data", C::corrupt};
    // Has the same text as gif_index_past_table, so a text does not identify its reason; compare
    // Reason values instead.
    case bmp_index_past_table: return {"a pixel index past the end of the colour table", C::corrupt};
    case bmp_bad_colour_mask:
        return {"a colour mask that is empty, not one run of bits, or wider than the pixel", C::corrupt};
    case bmp_overlapping_masks: return {"colour masks that overlap", C::corrupt};
    case bmp_masks_past_pixels: return {"the colour masks run into the pixel data", C::corrupt};

    case png_truncated: return {"the file ends before IEND", C::truncated};
    case png_past_extent: return {"the picture needs bytes past the first 2 MiB of the file", C::too_large};
    case png_too_large: return {"IHDR gives over 65,535 pixels, or a side over 65,535", C::too_large};
    case png_first_chunk: return {"the first chunk is not IHDR", C::corrupt};
    case png_data_behind_rows: return {"image data goes on behind the last row", C::corrupt};
    case png_damaged:
        return {"libpng finds the file damaged (a checksum, the zlib stream, or the chunks)", C::corrupt};
    case png_no_plte: return {"a palette picture without PLTE", C::corrupt};
    case png_index_past_plte: return {"a pixel index past the end of PLTE", C::corrupt};
    case png_row_layout: return {"libpng hands out rows of an unexpected size", C::unsupported};

    // Depends on the build and not on the file, so the same file may load with another build;
    // hence unsupported and not corrupt.
    case gif_not_built: return {"this build does not read GIF files", C::unsupported};
    case gif_version: return {"a GIF version other than 87a and 89a", C::unknown_kind};
    case gif_truncated: return {"the file ends before the first image is complete", C::truncated};
    case gif_past_extent: return {"the first image needs bytes past the first MiB of the file", C::too_large};
    case gif_screen_too_large: return {"a logical screen of over 65,535 pixels", C::too_large};
    case gif_image_too_large: return {"a first image of over 65,535 pixels", C::too_large};
    case gif_no_colour_table: return {"no colour table", C::corrupt};
    case gif_index_past_table: return {"a pixel index past the end of the colour table", C::corrupt};
    // In a GIF, truncated is kept for a file that ends too early. Image data that stops short of
    // the last pixel is corrupt, whether by a defect here or by an early end code below.
    case gif_lzw_defect: return {"defective LZW data, or data that ends before the image's last pixel", C::corrupt};
    case gif_lzw_short: return {"an LZW end code before the image's last pixel", C::corrupt};
    case gif_code_size: return {"an LZW code size above 8", C::corrupt};
    case gif_wrong_record: return {"a record that is neither an extension nor an image", C::corrupt};
    case gif_damaged: return {"giflib finds the file damaged", C::corrupt};
    case gif_no_image: return {"the trailer comes before any image", C::corrupt};

    // Shares its category with the limit of 255 reduced colours, so both load as
    // LOAD_TOO_MANY_COLOURS; only the reason tells them apart.
    case all_256_colours:
        return {"the picture uses all 256 entries of its palette, of 256 distinct colours", C::too_many_colours};
    case invalid_image: return {"the picture's blocks do not match its size", C::bad_argument};

    case cbm_not_cbm: return {"the first byte is not 0x63", C::unknown_kind};
    case cbm_truncated_header: return {"the file ends inside the 8-byte header", C::truncated};
    // With N = 2 and L = 4 the file needs 8 + 6 + 4 = 18 bytes: 17 are truncated, while 19 are
    // corrupt, by the reason below.
    case cbm_truncated: return {"the file is shorter than 8 + 3N + L bytes", C::truncated};
    case cbm_bytes_to_spare: return {"bytes behind the run data", C::corrupt};
    case cbm_too_large: return {"over 65,535 pixels", C::too_large};
    case cbm_odd_length: return {"an odd data length", C::corrupt};
    case cbm_bad_component: return {"a palette component above 63", C::corrupt};
    case cbm_bad_index: return {"a run's index is not below the colour count", C::corrupt};
    case cbm_zero_run: return {"a run of length 0", C::corrupt};
    case cbm_run_total: return {"the run lengths do not add up to width x height", C::corrupt};

    // From here on the fault lies in what the caller passed in and not in a file, hence
    // bad_argument. component_above_63 thus differs from cbm_bad_component in its category though
    // their texts are the same.
    case invalid_record: return {"the CBM record does not match its numbers", C::bad_argument};
    case table_size: return {"a colour table of no entry or of more than 256", C::bad_argument};
    case index_outside_table: return {"a pixel index beyond the colour table", C::bad_argument};
    case component_above_63: return {"a palette component above 63", C::bad_argument};
    case png_empty_picture: return {"a picture without pixels, which a PNG cannot hold", C::bad_argument};
    case png_write_refused: return {"libpng refuses to write the picture", C::bad_argument};

    case save_create_failed: return {"no temporary file can be made beside the output", C::cannot_write};
    case save_write_failed: return {"the output cannot be written", C::cannot_write};
    case save_replace_failed: return {"the output cannot be put in place", C::cannot_write};
    case save_open_failed: return {"the FIFO or device at the output cannot be opened", C::cannot_write};
    case save_is_directory: return {"the output is a directory", C::cannot_write};
    case save_block_device:
        return {"the output is a block device, which is neither written nor replaced", C::cannot_write};
    case save_link_loop: return {"the links at the output lead on without end", C::cannot_write};
    case save_link_not_followed:
        return {"the output is another user's link in a directory shared by all", C::cannot_write};

    case buffer_too_small: return {"the output buffer is too small", C::bad_argument};
    case bad_options: return {"options this build does not take", C::bad_argument};
    // Filed under cannot_read, as if a file had failed to open, so it gives LOAD_OPEN_FAILED and
    // not the LOAD_CORRUPT of a bad argument.
    case null_input: return {"a null input with a size other than 0", C::cannot_read};

    case save_not_regular:
        return {"the output is a link, FIFO, device or socket, which the library does not write", C::cannot_write};
    case save_is_socket: return {"the output is a socket, which is neither connected to nor replaced", C::cannot_write};
    case save_shared_entry:
        return {"the output is another user's link, FIFO or file in a directory shared by all", C::cannot_write};
    case save_acl_not_kept: return {"the access control list of the file at the output cannot be kept", C::cannot_write};

    case no_such_frame: return {"the file holds fewer frames than the one asked for", C::bad_argument};

    case key_colour_in_picture:
        return {"an opaque pixel has the transparent colour (at 6 bits), and would vanish", C::bad_argument};
    case colour_not_in_palette: return {"a pixel's colour (at 6 bits) is not in the palette", C::bad_argument};
    case palette_too_large: return {"a palette of more than 255 entries", C::bad_argument};
    case palette_file_unreadable: return {"the palette file cannot be read as one", C::bad_argument};
    case palette_key_mismatch: return {"entry 0 of the palette is not the transparent colour", C::bad_argument};
    case bad_tile_size: return {"a tile side of 0, or a tile of over 65,535 pixels", C::bad_argument};
    case too_large:
        return {"a picture of over 65,535 pixels, or with a side over 65,535, which no CBM file holds", C::too_large};
    case runs_not_stored: return {"the runs would take more bytes than the picture has pixels", C::bad_argument};
    case output_collision: return {"an earlier picture of the run writes the same output", C::cannot_write};
    }
    // Reached only by a value that is no enumerator, such as a number cast to Reason. It is never
    // ok, so an unknown value cannot pass for success.
    return {"an unknown reason", C::corrupt};
}

}  // namespace

// The text is static: the caller neither frees it nor has to copy it.
const char* reason_text(Reason reason) { return entry_of(reason).text; }

Category category_of(Reason reason) { return entry_of(reason).category; }

const char* category_text(Category category)
{
    // Without a default label, as in entry_of, so a new category can draw a compiler warning here.
    switch (category) {
    case Category::ok: return "done";
    case Category::cannot_read: return "cannot read";
    case Category::unknown_kind: return "not a picture of a kind that is read";
    case Category::no_memory: return "out of memory";
    case Category::truncated: return "truncated";
    case Category::unsupported: return "unsupported";
    case Category::too_large: return "too large";
    case Category::corrupt: return "corrupt";
    case Category::too_many_colours: return "too many colours";
    case Category::cannot_write: return "cannot save";
    case Category::bad_argument: return "bad argument";
    }
    // Only a value cast from outside the enumeration gets here; the return gives it a text instead
    // of running off the end of the function.
    return "unknown category";
}

}  // namespace bmp2cbm

namespace bmp2cbm {

// Goes by way of the category, so a new reason needs only its row in entry_of, while a new
// category needs a case here and in category_text too. The step loses detail: bmp_huffman and
// gif_not_built both become LOAD_UNSUPPORTED.
LoadStatus load_status_of(Reason reason)
{
    switch (category_of(reason)) {
    case Category::ok: return LOAD_OK;
    case Category::cannot_read: return LOAD_OPEN_FAILED;
    case Category::unknown_kind: return LOAD_UNKNOWN_KIND;
    case Category::no_memory: return LOAD_NO_MEMORY;
    case Category::truncated: return LOAD_TRUNCATED;
    case Category::unsupported: return LOAD_UNSUPPORTED;
    case Category::too_large: return LOAD_TOO_LARGE;
    case Category::corrupt: return LOAD_CORRUPT;
    case Category::too_many_colours: return LOAD_TOO_MANY_COLOURS;
    // These two have no load status of their own here and fall in with corrupt: save_write_failed,
    // for example, gives cannot_write and then LOAD_CORRUPT. A caller that must tell them apart
    // should keep the Reason.
    case Category::cannot_write:
    case Category::bad_argument: return LOAD_CORRUPT;
    }
    // Even an unknown reason arrives as corrupt and is handled above, so this return only gives
    // the function a value on every path.
    return LOAD_CORRUPT;
}

}  // namespace bmp2cbm

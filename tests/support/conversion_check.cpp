/*
 * Runs a picture through decoding, encoding and serializing in memory and records the first broken
 * promise as a fault. check_conversion decodes and checks the image, then hands a sound one to
 * check_encoding, which works out the expected palette and run length separately from the encoder
 * and finally reads the finished file back. Both stages fill one ConversionCheck, whose fault
 * stays CONVERSION_SOUND unless a check fails. A refusal is a sound result too, provided its
 * reason is allowed and its record was left empty.
 */
#include "support/conversion_check.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/loader/loader.h"
#include "support/kept_palette.h"
#include "support/bytes.h"

using namespace bmp2cbm;

namespace {

// The reasons decoding bytes in memory can give: every reason of loading a
// picture but failing to open or read a file. Each reason is listed, so the
// compiler warns when one is added.
bool is_reason_of_decoding(Reason reason)
{
    using enum Reason;
    switch (reason) {
    case ok:
    case no_memory:
    case empty_file:
    case unknown_kind:
    case too_many_colours:
    case bmp_truncated_headers:
    case bmp_truncated_colour_table:
    case bmp_truncated_masks:
    case bmp_truncated_pixels:
    case bmp_past_extent:
    case bmp_too_large:
    case bmp_negative_width:
    case bmp_64_bits:
    case bmp_bit_fields_depth:
    case bmp_huffman:
    case bmp_rle24:
    case bmp_embedded_picture:
    case bmp_unknown_compression:
    case bmp_not_direct_colour:
    case bmp_info_header_size:
    case bmp_pixels_inside_headers:
    case bmp_bit_depth:
    case bmp_rle_bit_depth:
    case bmp_rle_top_down:
    case bmp_colour_table_past_pixels:
    case bmp_index_past_table:
    case bmp_bad_colour_mask:
    case bmp_overlapping_masks:
    case bmp_masks_past_pixels:
    case png_truncated:
    case png_past_extent:
    case png_too_large:
    case png_first_chunk:
    case png_data_behind_rows:
    case png_damaged:
    case png_no_plte:
    case png_index_past_plte:
    case png_row_layout:
    case gif_not_built:
    case gif_version:
    case gif_truncated:
    case gif_past_extent:
    case gif_screen_too_large:
    case gif_image_too_large:
    case gif_no_colour_table:
    case gif_index_past_table:
    case gif_lzw_defect:
    case gif_lzw_short:
    case gif_code_size:
    case gif_wrong_record:
    case gif_damaged:
    case gif_no_image: return true;

    case open_failed:
    case read_failed:
    case all_256_colours:
    case invalid_image:
    case cbm_not_cbm:
    case cbm_truncated_header:
    case cbm_truncated:
    case cbm_bytes_to_spare:
    case cbm_too_large:
    case cbm_odd_length:
    case cbm_bad_component:
    case cbm_bad_index:
    case cbm_zero_run:
    case cbm_run_total:
    case invalid_record:
    case table_size:
    case index_outside_table:
    case component_above_63:
    case png_empty_picture:
    case png_write_refused:
    case save_create_failed:
    case save_write_failed:
    case save_replace_failed:
    case save_open_failed:
    case save_is_directory:
    case save_block_device:
    case save_link_loop:
    case save_link_not_followed:
    case buffer_too_small:
    case bad_options:
    case null_input: return false;
    }
    // Reached only by a value that is none of the enumerators, which then counts as an
    // undocumented reason.
    return false;
}

bool is_empty(const IndexedImage& image)
{
    // The palette is a fixed-size block that cannot shrink, so emptied means all its bytes are 0,
    // while the pixels must really be gone.
    return image.width == 0 && image.height == 0 && image.pixels.empty() && all_zero(image.palette);
}

bool is_empty(const CbmImage& cbm)
{
    return cbm.width == 0 && cbm.height == 0 && cbm.colour_count == 0 && all_zero(cbm.palette) &&
           cbm.data.empty() && cbm.data_length == 0;
}

ConversionFault check_loaded_image(const IndexedImage& image)
{
    // Widened before multiplying, so that two large sides cannot overflow int. The block size is
    // compared first, because the later stages rely on one index per pixel.
    const std::size_t pixel_count = std::size_t{image.width} * image.height;
    if (image.pixels.size() != pixel_count) {
        return FAULT_IMAGE_BLOCKS_WRONG;
    }
    if (pixel_count > max_pixel_count) {
        return FAULT_IMAGE_TOO_LARGE;
    }
    const bool components_fit = std::all_of(image.palette.begin(), image.palette.end(),
                                            [](std::uint8_t c) { return c <= max_component; });
    return components_fit ? CONVERSION_SOUND : FAULT_IMAGE_COMPONENT_ABOVE_63;
}

// Two bytes for each run of at most 255 equal pixels, counted afresh.
std::size_t expected_encoded_length(const std::vector<std::uint8_t>& pixels)
{
    std::size_t runs = 0;
    std::size_t length = 0;
    for (std::size_t at = 0; at < pixels.size(); ++at) {
        // Length is 0 only before the first pixel, and testing it first keeps pixels[at - 1] from
        // reading before the start. A full run also forces a new one: 256 equal pixels give runs
        // of 255 and 1, so 4 bytes.
        if (length == 0 || length == cbm_max_run || pixels[at] != pixels[at - 1]) {
            ++runs;
            length = 0;
        }
        ++length;
    }
    return 2 * runs;
}

std::size_t read_u16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // Low byte first. There is no bounds check, so at + 1 must lie inside bytes.
    return std::size_t{bytes[at]} | std::size_t{bytes[at + 1]} << 8;
}

// Reads a valid CBM file back and compares it with the picture: the palette
// lists the entries kept (kept_palette.h), and the runs, when stored, give
// every pixel's index among them in order.
bool cbm_shows_picture(const std::vector<std::uint8_t>& cbm, const IndexedImage& image, const KeptPalette& kept)
{
    // Byte 5 of the header holds the number of palette entries, which must equal the number kept
    // before the loop below may compare them one by one.
    if (cbm[5] != kept.entries.size()) {
        return false;
    }
    for (std::size_t k = 0; k < kept.entries.size(); ++k) {
        // kept.entries[k] is an entry's number in the decoded palette, while k is its place in the
        // file. If the third one kept is entry 5, bytes 15 to 17 of the image palette must equal
        // bytes 14 to 16 of the file.
        const auto entry = image.palette.begin() + kept.entries[k] * palette_entry_size;
        if (!std::equal(entry, entry + palette_entry_size, cbm.begin() + cbm_header_size + k * palette_entry_size)) {
            return false;
        }
    }

    const std::size_t pixel_count = image.pixels.size();
    // Runs are stored when they take no more bytes than there are pixels, a tie included: 4 pixels
    // in 2 runs need 4 bytes and are stored, but 4 single pixels need 8 and are not. A file
    // without runs must show zero for width, height and data length.
    const bool stored = expected_encoded_length(kept.pixels) <= pixel_count;
    const std::size_t width = read_u16(cbm, 1);
    const std::size_t height = read_u16(cbm, 3);
    if (!stored) {
        return width == 0 && height == 0 && read_u16(cbm, 6) == 0;
    }
    if (width != image.width || height != image.height) {
        return false;
    }
    std::vector<std::uint8_t> pixels;
    // Each pair is an index followed by its run length. Reading cbm[at + 1] stays in bounds
    // because check_cbm_bytes has already established an even data length that ends exactly at the
    // end of the file.
    for (std::size_t at = cbm_header_size + kept.entries.size() * palette_entry_size; at < cbm.size(); at += 2) {
        pixels.insert(pixels.end(), cbm[at + 1], cbm[at]);
    }
    return pixels == kept.pixels;
}

// Expects an image that passed check_loaded_image. Returns at the first fault, as each later step
// uses the result of the one before.
void check_encoding(ConversionCheck& check, CodePath path)
{
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    check.encoded = encode_cbm(check.image, cbm, encoded_length, path);
    const KeptPalette kept = kept_palette(check.image);
    // This refusal is right only if kept_palette, worked out from the same image, refuses as well,
    // and even then the record must be empty. When both hold, the fault stays sound and no file is
    // built.
    if (check.encoded == Reason::all_256_colours) {
        if (!kept.refused) {
            check.fault = FAULT_COLOURS_WRONGLY_REFUSED;
        } else if (!is_empty(cbm)) {
            check.fault = FAULT_CBM_FILLED_ON_FAILURE;
        }
        return;
    }
    if (check.encoded != Reason::ok) {
        check.fault = FAULT_ENCODE_REFUSED_IMAGE;
        return;
    }
    if (encoded_length != expected_encoded_length(kept.pixels)) {
        check.fault = FAULT_ENCODED_LENGTH_WRONG;
        return;
    }
    if (encode_cbm_file(cbm, check.cbm) != Reason::ok) {
        check.fault = FAULT_SERIALIZE_REFUSED_RECORD;
        return;
    }
    // Validity comes before the comparison: cbm_shows_picture reads header, palette and runs at
    // computed offsets without checking the size, so a short or malformed file must be stopped
    // here.
    check.cbm_fault = check_cbm_bytes(check.cbm);
    if (check.cbm_fault != CBM_VALID) {
        check.fault = FAULT_CBM_INVALID;
    } else if (!cbm_shows_picture(check.cbm, check.image, kept)) {
        check.fault = FAULT_CBM_SHOWS_ANOTHER_PICTURE;
    }
}

}  // namespace

const char* conversion_fault_text(ConversionFault fault)
{
    switch (fault) {
    case CONVERSION_SOUND: return "sound";
    case FAULT_UNDOCUMENTED_LOAD_REASON: return "decode_picture gave a reason that decoding bytes cannot give";
    case FAULT_IMAGE_FILLED_ON_FAILURE: return "a failed decode left data in the image";
    case FAULT_IMAGE_BLOCKS_WRONG: return "the decoded blocks do not match width x height and 256 entries";
    case FAULT_IMAGE_TOO_LARGE: return "the decoded picture has more than 65,535 pixels";
    case FAULT_IMAGE_COMPONENT_ABOVE_63: return "a decoded palette component is above 63";
    case FAULT_ENCODE_REFUSED_IMAGE: return "encode_cbm refused the decoded image";
    case FAULT_CBM_FILLED_ON_FAILURE: return "a failed build left data in the CBM record";
    case FAULT_ENCODED_LENGTH_WRONG: return "the encoded length is not two bytes a run";
    case FAULT_CBM_INVALID: return "the CBM file is invalid";
    case FAULT_CBM_SHOWS_ANOTHER_PICTURE: return "the CBM file does not show the decoded picture";
    case FAULT_COLOURS_WRONGLY_REFUSED: return "a picture of fewer than 256 colours was refused";
    case FAULT_SERIALIZE_REFUSED_RECORD: return "serialize_cbm refused the record encode_cbm made";
    }
    // Reached only by a value outside the enumeration, for example one cast from a number.
    return "unknown conversion fault";
}

ConversionCheck check_conversion(std::span<const std::uint8_t> picture, CodePath path)
{
    ConversionCheck check;
    // The same path serves decoding and encoding, so a test can run one picture through each
    // version of the code.
    check.decoded = decode_indexed(picture, check.image, 0, path);
    // The reason is judged before anything else, so one that decoding bytes cannot give is
    // reported even if the image was left filled as well.
    if (!is_reason_of_decoding(check.decoded)) {
        check.fault = FAULT_UNDOCUMENTED_LOAD_REASON;
    } else if (check.decoded != Reason::ok) {
        if (!is_empty(check.image)) {
            check.fault = FAULT_IMAGE_FILLED_ON_FAILURE;
        }
    } else {
        check.fault = check_loaded_image(check.image);
        // A faulty image is not encoded, since a fault found there would overwrite the one that
        // names the real cause.
        if (check.fault == CONVERSION_SOUND) {
            check_encoding(check, path);
        }
    }
    return check;
}

std::string describe(const ConversionCheck& check)
{
    std::string text = std::string("decoded: ") + reason_text(check.decoded);
    // After a failed decode, encoded still holds its initial ok, so it is left out rather than
    // reported as a success.
    if (check.decoded == Reason::ok) {
        text += std::string(", encoded: ") + reason_text(check.encoded);
    }
    text += ": ";
    text += conversion_fault_text(check.fault);
    // cbm_fault names the broken format rule, and only this fault comes with one.
    if (check.fault == FAULT_CBM_INVALID) {
        text += std::string(": ") + cbm_fault_text(check.cbm_fault);
    }
    return text;
}

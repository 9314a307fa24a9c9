// Decoding a PNG file held in memory: the samples of every pixel read with
// libpng, then the Picture they make.
#include <algorithm>
#include <cstring>
#include <new>

#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/png/png_decode.h"
#include "bmp2cbm/png/png_decode_internal.h"
#include "bmp2cbm/png/png_glue_internal.h"

namespace bmp2cbm {

// Reading a PNG file held in memory with libpng: the samples of every pixel,
// and the PLTE entries and their tRNS alpha of a palette picture.
//
// The functions that set a jump point (read_header, read_image, read_row,
// read_end) hold nothing with a destructor (png_glue_internal.h);
// read_all, below them on the stack and never jumped over, owns the vectors
// libpng writes into, which are sized before libpng is called.
namespace {

constexpr std::size_t png_signature_size = 8;

// What libpng's callbacks read from and report to.
struct ReadState {
    LibpngReport report{Reason::ok, Reason::png_damaged};
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    bool first_chunk_seen = false;
    // Set once the rows are being read: the picture's height, whether it is
    // interlaced, and the image data read since its last row was complete.
    bool reading_rows = false;
    std::uint32_t height = 0;
    bool interlaced = false;
    std::size_t image_data_behind_rows = 0;
    // IHDR's colour type and bit depth; libpng's own change to those of the
    // rows it hands out once the transforms are set.
    png_byte colour_type = 0;
    png_byte bit_depth = 0;
    // Whether tRNS is read, for the alpha it gives.
    bool read_trns = true;
};

constexpr png_uint_32 ihdr_type = png_uint_32{'I'} << 24 | png_uint_32{'H'} << 16 | png_uint_32{'D'} << 8 | 'R';

// libpng checks where every chunk it handles stands, but not that the first
// one is IHDR when that first one is skipped unread; the first read behind
// a chunk's header checks it.
void check_first_chunk(png_structp png, ReadState& state)
{
    if (state.first_chunk_seen || (png_get_io_state(png) & (PNG_IO_CHUNK_DATA | PNG_IO_CHUNK_CRC)) == 0) {
        return;
    }
    state.first_chunk_seen = true;
    if (png_get_io_chunk_type(png) != ihdr_type) {
        note_failure(state.report, Reason::png_first_chunk);
        png_error(png, "the first chunk is not IHDR");
    }
}

constexpr png_uint_32 idat_type = png_uint_32{'I'} << 24 | png_uint_32{'D'} << 16 | png_uint_32{'A'} << 8 | 'T';

// Behind the last row a whole zlib stream holds only its end: the rest of
// the last block, perhaps an empty final one, and the Adler-32, a few
// bytes. Once every row is complete, libpng inflates whatever image data
// follows to see that there is none; an IDAT stream that inflates far past
// the picture would keep it at that for as long as the stream goes on. So
// at most this much image data is read behind the rows; more is corrupt.
constexpr std::size_t max_image_data_behind_rows = 1024;

// libpng reads image data in pieces of this size (8 KiB unless set): what
// it holds of the piece the last row ends in is inflated to its end, which
// a bomb makes up to 2 MiB.
constexpr std::size_t image_data_piece_size = 2048;

bool rows_complete(png_structp png, const ReadState& state)
{
    if (!state.reading_rows) {
        return false;
    }
    return state.interlaced ? png_get_current_pass_number(png) >= 7 : png_get_current_row_number(png) >= state.height;
}

// Fails the read of image data behind the rows once there is too much.
void check_image_data_behind_rows(png_structp png, ReadState& state, std::size_t count)
{
    if ((png_get_io_state(png) & PNG_IO_CHUNK_DATA) == 0 || png_get_io_chunk_type(png) != idat_type ||
        !rows_complete(png, state)) {
        return;
    }
    state.image_data_behind_rows += count;
    if (state.image_data_behind_rows > max_image_data_behind_rows) {
        note_failure(state.report, Reason::png_data_behind_rows);
        png_error(png, "image data behind the rows");
    }
}

// libpng's input: the next count bytes. A read past max_png_extent or past
// the end of the input fails the decode; the extent is checked first, so
// every prefix of a file gives the same answer.
void read_input(png_structp png, png_bytep out, std::size_t count)
{
    ReadState& state = *static_cast<ReadState*>(png_get_io_ptr(png));
    check_first_chunk(png, state);
    check_image_data_behind_rows(png, state, count);
    const std::uint64_t end = std::uint64_t{state.position} + count;
    if (end > max_png_extent) {
        note_failure(state.report, Reason::png_past_extent);
        png_error(png, "past the extent");
    }
    if (end > state.size) {
        note_failure(state.report, Reason::png_truncated);
        png_error(png, "past the end of the input");
    }
    std::memcpy(out, state.bytes + state.position, count);
    state.position = static_cast<std::size_t>(end);
}

// What libpng checks beyond its defaults: sides within the data model, a
// CRC error in any chunk and every "benign" error (extra data behind the
// image, a chunk out of place) are errors. Every ancillary chunk but tRNS
// is skipped unread: none of them changes the samples, and a skipped chunk
// costs only its bytes, however far it would inflate. tRNS, read for its
// alpha, is skipped too when state says so.
// Nothing but IHDR and PLTE is held, so no chunk-size limit is set: one
// would only refuse long profiles and metadata, which the extent bounds.
// zlib does not compute the Adler-32 of the inflated rows (a pass over
// every byte): the CRC of every IDAT chunk already shows damage to the
// stored stream, which must still end in its four bytes; what is given up
// is refusing a file whose writer stored a wrong Adler-32 under a right CRC.
void set_options(png_structp png, ReadState& state)
{
    png_set_read_fn(png, &state, read_input);
    png_set_sig_bytes(png, static_cast<int>(png_signature_size));
    png_set_user_limits(png, max_side, max_side);
    png_set_chunk_malloc_max(png, 0);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_benign_errors(png, 0);
    png_set_compression_buffer_size(png, image_data_piece_size);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static constexpr png_byte trns[] = {'t', 'R', 'N', 'S', '\0'};
    png_set_keep_unknown_chunks(png, state.read_trns ? PNG_HANDLE_CHUNK_AS_DEFAULT : PNG_HANDLE_CHUNK_NEVER, trns,
                                1);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
}

// The rows libpng hands out: palette indices one byte each, everything else
// as 8-bit red, green, blue and alpha (from the alpha channel, or from tRNS,
// else 255).
void set_transforms(png_structp png, png_infop info, ReadState& state)
{
    const png_byte colour_type = png_get_color_type(png, info);
    const png_byte bit_depth = png_get_bit_depth(png, info);
    state.colour_type = colour_type;
    state.bit_depth = bit_depth;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        if (bit_depth < 8) {
            png_set_packing(png);
        }
    } else {
        if (bit_depth == 16) {
            png_set_strip_16(png);  // keeps the high byte
        }
        if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) {
            png_set_expand_gray_1_2_4_to_8(png);  // repeats the bits: v x 255, 85 or 17
        }
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
            png_set_tRNS_to_alpha(png);
        } else if ((colour_type & PNG_COLOR_MASK_ALPHA) == 0) {
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        }
        if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_gray_to_rgb(png);
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Sets the options and reads every chunk up to the first IDAT. False when
// libpng failed; state says why.
bool read_header(png_structp png, png_infop info, ReadState& state)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    set_options(png, state);
    png_read_info(png, info);
    set_transforms(png, info, state);
    return true;
}

// Reads every pass of an interlaced picture into rows.
bool read_image(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    return true;
}

bool read_row(png_structp png, png_bytep row)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_row(png, row, nullptr);
    return true;
}

// Reads every chunk behind the rows through IEND.
bool read_end(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_end(png, info);
    return true;
}

Reason check_signature(std::span<const std::uint8_t> bytes)
{
    const std::size_t compared = std::min(bytes.size(), png_signature_size);
    if (compared == 0) {
        return Reason::empty_file;
    }
    if (png_sig_cmp(bytes.data(), 0, compared) != 0) {
        return Reason::unknown_kind;
    }
    return compared < png_signature_size ? Reason::png_truncated : Reason::ok;
}

// The sides IHDR gave, once libpng stored them (also when it then refused
// them), against the data model. Decided from IHDR alone, this status comes
// before any other failure, so every prefix that holds IHDR agrees.
bool exceeds_data_model(png_structp png, png_infop info)
{
    const std::uint64_t width = png_get_image_width(png, info);
    const std::uint64_t height = png_get_image_height(png, info);
    return width > max_side || height > max_side || width * height > max_pixel_count;
}

// Fills in the header fields and, for a palette picture, the PLTE entries;
// checks that the rows come as set_transforms asked.
Reason describe_picture(png_structp png, png_infop info, const ReadState& state, PngSamples& read)
{
    read.width = static_cast<std::uint16_t>(png_get_image_width(png, info));
    read.height = static_cast<std::uint16_t>(png_get_image_height(png, info));
    read.colour_type = state.colour_type;
    read.bit_depth = state.bit_depth;
    read.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const std::size_t channels = is_palettized(read) ? 1 : rgba_pixel_size;
    if (png_get_rowbytes(png, info) != channels * read.width) {
        return Reason::png_row_layout;  // not expected: every colour type and depth is transformed to bytes
    }
    if (is_palettized(read)) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) == 0 || count <= 0) {
            return Reason::png_no_plte;  // not expected: libpng refuses a palette picture without PLTE
        }
        read.plte.reserve(palette_entry_size * static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            read.plte.insert(read.plte.end(), {entries[i].red, entries[i].green, entries[i].blue});
        }
        png_bytep alpha = nullptr;
        int alpha_count = 0;
        if (png_get_tRNS(png, info, &alpha, &alpha_count, nullptr) != 0 && alpha != nullptr && alpha_count > 0) {
            read.trns.assign(alpha, alpha + alpha_count);
        }
    }
    return Reason::ok;
}

std::size_t row_bytes_of(const PngSamples& read)
{
    return (is_palettized(read) ? 1 : rgba_pixel_size) * read.width;
}

// The passes of an interlaced picture each cover the whole picture, so the
// block is obtained whole and libpng fills in every row pass by pass.
Reason read_all_passes(png_structp png, const ReadState& state, PngSamples& read)
{
    const std::size_t row_bytes = row_bytes_of(read);
    std::vector<png_bytep> rows;
    read.samples.resize(row_bytes * read.height);
    rows.resize(read.height);
    for (std::size_t y = 0; y < read.height; ++y) {
        rows[y] = read.samples.data() + y * row_bytes;
    }
    return read_image(png, rows.data()) ? Reason::ok : failure_of(state.report);
}

// Any other picture is read row by row into the block reserved for it,
// which grows by a row, zeroed, just before libpng writes the row: the
// memory is touched row by row while it is in the cache.
Reason read_row_by_row(png_structp png, const ReadState& state, PngSamples& read)
{
    const std::size_t row_bytes = row_bytes_of(read);
    read.samples.reserve(row_bytes * read.height);
    for (std::size_t y = 0; y < read.height; ++y) {
        read.samples.resize(read.samples.size() + row_bytes);  // within the reserved block: no allocation
        if (!read_row(png, read.samples.data() + y * row_bytes)) {
            return failure_of(state.report);
        }
    }
    return Reason::ok;
}

Reason read_all(std::span<const std::uint8_t> bytes, bool read_trns, PngSamples& read)
{
    ReadState state;
    state.read_trns = read_trns;
    state.bytes = bytes.data();
    state.size = bytes.size();
    state.position = png_signature_size;
    const LibpngReader reader(state.report);
    if (reader.png == nullptr || reader.info == nullptr) {
        return Reason::no_memory;
    }
    const bool header_read = read_header(reader.png, reader.info, state);
    if (exceeds_data_model(reader.png, reader.info)) {
        return Reason::png_too_large;
    }
    if (!header_read) {
        return failure_of(state.report);
    }
    if (const Reason described = describe_picture(reader.png, reader.info, state, read); described != Reason::ok) {
        return described;
    }
    state.reading_rows = true;
    state.height = read.height;
    state.interlaced = read.interlaced;
    const Reason rows_read = read.interlaced ? read_all_passes(reader.png, state, read)
                                             : read_row_by_row(reader.png, state, read);
    if (rows_read != Reason::ok) {
        return rows_read;
    }
    return read_end(reader.png, reader.info) ? Reason::ok : failure_of(state.report);
}

}  // namespace

Reason read_png_samples(std::span<const std::uint8_t> bytes, PngSamples& samples)
{
    samples = PngSamples{};
    if (const Reason signature = check_signature(bytes); signature != Reason::ok) {
        return signature;
    }
    // libpng refuses a file whose tRNS it finds wrong (benign errors are
    // errors here); such a file is read as if it had none, as one whose
    // alpha is unknown, so that tRNS never makes a file refused.
    PngSamples read;
    Reason reason = read_all(bytes, true, read);
    if (reason == Reason::png_damaged) {
        read = PngSamples{};
        reason = read_all(bytes, false, read);
    }
    if (reason == Reason::ok) {
        samples = std::move(read);
    }
    return reason;
}

// Decoding a PNG file held in memory: libpng's samples, then the Picture
// they make.
namespace {

// The indices as stored and PLTE's entries with their tRNS alpha (255
// behind tRNS); an index must name an entry.
Reason palettized_picture(PngSamples&& samples, Picture& picture)
{
    const std::size_t entries = std::min(samples.plte.size() / palette_entry_size, palette_entry_count);
    if (entries == 0) {
        return Reason::png_no_plte;
    }
    if (largest_byte(samples.samples) >= entries) {
        return Reason::png_index_past_plte;
    }
    picture.table.reserve(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = &samples.plte[palette_entry_size * i];
        const std::uint8_t alpha = i < samples.trns.size() ? samples.trns[i] : 255;
        picture.table.push_back(Rgba8{entry[0], entry[1], entry[2], alpha});
    }
    picture.indices = std::move(samples.samples);
    return Reason::ok;
}

void direct_picture(const PngSamples& samples, Picture& picture)
{
    picture.pixels.resize(samples.samples.size() / rgba_pixel_size);
    const std::uint8_t* in = samples.samples.data();
    for (Rgba8& colour : picture.pixels) {
        colour = Rgba8{in[0], in[1], in[2], in[3]};
        in += rgba_pixel_size;
    }
}

}  // namespace

Reason picture_of_samples(PngSamples&& samples, Picture& picture)
{
    picture = Picture{};
    Picture made;
    made.width = samples.width;
    made.height = samples.height;
    if (is_palettized(samples)) {
        if (const Reason reason = palettized_picture(std::move(samples), made); reason != Reason::ok) {
            return reason;
        }
    } else {
        direct_picture(samples, made);
    }
    picture = std::move(made);
    return Reason::ok;
}

Reason decode_png(std::span<const std::uint8_t> bytes, Picture& picture)
{
    picture = Picture{};
    PngSamples samples;
    if (const Reason read = read_png_samples(bytes, samples); read != Reason::ok) {
        return read;
    }
    return picture_of_samples(std::move(samples), picture);
}

}  // namespace bmp2cbm

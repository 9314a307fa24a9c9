/*
 * Makes PNG bytes along two routes. make_png checks a plan's rows and lets libpng encode them into
 * a growing buffer, while png_chunk, ihdr_data and zlib_compressed build single pieces that libpng
 * never sees. Inserting and removing both rest on png_chunks, which follows length fields and
 * checks neither signature nor CRC, so damaged chunks can be spliced and found like good ones.
 */
#include "support/png_builder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>

namespace {

struct Output {
    Bytes bytes;
};

// libpng calls this for each piece it writes; the io pointer is the Output given to
// png_set_write_fn.
void append_output(png_structp png, png_bytep data, std::size_t count)
{
    auto& out = static_cast<Output*>(png_get_io_ptr(png))->bytes;
    out.insert(out.end(), data, data + count);
}

// Must exist although it does nothing: given a null flush function, libpng may use its own, which
// takes the io pointer for a FILE.
void flush_output(png_structp) {}

// libpng does not allow an error handler to return, so this jumps to the setjmp in write_png,
// which then yields 1.
[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void on_warning(png_structp, png_const_charp) {}

// Nothing with a destructor lives here: libpng's errors longjmp back.
bool write_png(png_structp png, png_infop info, Output& out, const PngPlan& plan, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, &out, append_output, flush_output);
    // Turns off libpng's check of indices against the palette size, so index 5 with only 2 entries
    // raises no complaint.
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, plan.width, plan.height, plan.bit_depth, plan.colour_type,
                 plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color entries[256];
    // Bytes that do not fill an entry are dropped and the count stops at the array's size: 7 bytes
    // give 2 entries, 900 give 256.
    const int count = static_cast<int>(std::min<std::size_t>(plan.plte.size() / 3, 256));
    for (int i = 0; i < count; ++i) {
        entries[i] = {plan.plte[3 * i], plan.plte[3 * i + 1], plan.plte[3 * i + 2]};
    }
    // Colour type 3 without an entry gets no PLTE here; libpng then raises an error in
    // png_write_info, and make_png returns empty.
    if (count > 0) {
        png_set_PLTE(png, info, entries, count);
    }
    png_write_info(png, info);
    // libpng picks the pixels of each Adam7 pass out of full rows, so the plan's rows look the
    // same with and without interlacing.
    if (plan.interlaced) {
        png_set_interlace_handling(png);
    }
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

int png_channels(int colour_type)
{
    switch (colour_type) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

const Bytes png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

Bytes concatenated(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::size_t png_row_bytes(const PngPlan& plan)
{
    // Rounds up to whole bytes: 5 grey pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives 2. The
    // width is widened first so the product is not formed in 32 bits.
    return (std::size_t{plan.width} * png_channels(plan.colour_type) * plan.bit_depth + 7) / 8;
}

Bytes make_png(const PngPlan& plan)
{
    const std::size_t row_bytes = png_row_bytes(plan);
    // The row pointers below rely on this exact size; a 3 x 2 RGB plan of 8 bits needs 9 * 2 = 18
    // bytes.
    if (plan.rows.size() != row_bytes * plan.height) {
        return {};
    }
    // libpng takes pointers to writable rows, and the plan is const.
    Bytes rows_copy = plan.rows;
    std::vector<png_bytep> rows(plan.height);
    for (std::size_t y = 0; y < plan.height; ++y) {
        rows[y] = rows_copy.data() + y * row_bytes;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    Output out;
    const bool written = info != nullptr && write_png(png, info, out, plan, rows.data());
    // Runs after success and failure alike, and accepts a png or info that is null. Bytes written
    // before an error are discarded below.
    png_destroy_write_struct(&png, &info);
    return written ? out.bytes : Bytes{};
}

void put_be32(Bytes& file, std::size_t at, std::uint32_t value)
{
    // Shifts by 24, 16, 8 and 0, so 258 becomes 0, 0, 1, 2. The four bytes must already exist, as
    // nothing is appended.
    for (int i = 0; i < 4; ++i) {
        file[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

Bytes png_chunk(const std::string& type, const Bytes& data)
{
    // 12 is length, type and CRC at 4 bytes each. The type needs at least 4 characters; further
    // ones are ignored.
    Bytes chunk(12 + data.size());
    put_be32(chunk, 0, static_cast<std::uint32_t>(data.size()));
    std::copy(type.begin(), type.begin() + 4, chunk.begin() + 4);
    std::copy(data.begin(), data.end(), chunk.begin() + 8);
    // The CRC leaves out the length field: 5 data bytes give a CRC over 9 bytes, stored at offset
    // 13.
    const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, static_cast<uInt>(data.size() + 4));
    put_be32(chunk, chunk.size() - 4, static_cast<std::uint32_t>(crc));
    return chunk;
}

Bytes ihdr_data(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type, bool interlaced)
{
    // Bytes 10 and 11, compression and filter method, stay 0. The arguments are not checked, so an
    // invalid header can be made too.
    Bytes data(13, 0);
    put_be32(data, 0, width);
    put_be32(data, 4, height);
    data[8] = static_cast<std::uint8_t>(bit_depth);
    data[9] = static_cast<std::uint8_t>(colour_type);
    data[12] = interlaced ? 1 : 0;
    return data;
}

std::vector<PngChunkPlace> png_chunks(const Bytes& file)
{
    std::vector<PngChunkPlace> chunks;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
                                     std::uint32_t{file[at + 2]} << 8 | file[at + 3];
        const std::size_t end = at + 12 + length;
        // A length that reaches past the end stops the walk; the chunks found before it are kept.
        if (end > file.size()) {
            break;
        }
        chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                      file.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                          at, end});
        at = end;
    }
    return chunks;
}

PngChunkPlace find_png_chunk(const Bytes& file, const std::string& type)
{
    for (const PngChunkPlace& chunk : png_chunks(file)) {
        if (chunk.type == type) {
            return chunk;
        }
    }
    return {};
}

Bytes insert_png_chunk(const Bytes& file, const std::string& before, const Bytes& chunk)
{
    const PngChunkPlace place = find_png_chunk(file, before);
    // An empty type is how find_png_chunk says that nothing matched.
    const std::size_t at = place.type.empty() ? file.size() : place.start;
    Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    return out;
}

Bytes remove_png_chunks(const Bytes& file, const std::string& type)
{
    // file must hold at least 8 bytes. Only these and whole chunks are copied, so a cut-off tail
    // is dropped as well.
    Bytes out(file.begin(), file.begin() + 8);
    for (const PngChunkPlace& chunk : png_chunks(file)) {
        if (chunk.type != type) {
            out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(chunk.start),
                       file.begin() + static_cast<std::ptrdiff_t>(chunk.end));
        }
    }
    return out;
}

Bytes zlib_compressed(const Bytes& raw)
{
    // compressBound gives the worst case, so the buffer suffices; compress2 then sets size to the
    // bytes really used.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

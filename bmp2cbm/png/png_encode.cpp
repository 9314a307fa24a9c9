// Writing an 8-bit palette PNG with libpng into memory.
//
// libpng's errors longjmp back to the setjmp of write_file_chunks, which
// holds nothing with a destructor (png_glue_internal.h). The output block
// is sized for the largest file the picture can give before libpng is
// called, so the write callback only copies and never allocates.
#include "bmp2cbm/png/png_encode.h"

#include <cstring>
#include <new>

#include "bmp2cbm/base/image_check_internal.h"
#include "bmp2cbm/png/png_glue_internal.h"

namespace bmp2cbm {

namespace {

constexpr int palette_bit_depth = 8;

// What libpng's write callback writes to.
struct WriteState {
    std::uint8_t* out = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
};

void write_output(png_structp png, png_bytep data, std::size_t count)
{
    WriteState& state = *static_cast<WriteState*>(png_get_io_ptr(png));
    if (count > state.capacity - state.size) {
        png_error(png, "the output block is full");  // not expected: it holds the largest file
    }
    std::memcpy(state.out + state.size, data, count);
    state.size += count;
}

void flush_output(png_structp) {}

// A PNG holds no picture without pixels.
Reason check_image(const ViewImage& image)
{
    if (const Reason checked = check_view_image(image); checked != Reason::ok) {
        return checked;
    }
    return image.pixels.empty() ? Reason::png_empty_picture : Reason::ok;
}

// The most bytes the file can take: the rows with their filter bytes,
// deflate's worst case on top (stored blocks), an IDAT header for every
// 8 KiB, and the other chunks. Generous; the block is shrunk at the end.
std::size_t largest_file_size(const ViewImage& image)
{
    const std::size_t filtered = (std::size_t{image.width} + 1) * image.height;
    return 2 * filtered + 4096;
}

// The PLTE entries, widened to 8 bits.
struct Plte {
    png_color entries[palette_entry_count];
};

Plte plte_of(const ViewImage& image, std::size_t table_size)
{
    Plte plte{};
    for (std::size_t i = 0; i < table_size; ++i) {
        const std::uint8_t* entry = &image.palette[palette_entry_size * i];
        plte.entries[i] = png_color{to_8_bits(entry[0]), to_8_bits(entry[1]), to_8_bits(entry[2])};
    }
    return plte;
}

// Writes every chunk of the file. False when libpng failed.
bool write_file_chunks(png_structp png, png_infop info, WriteState& state, const ViewImage& image,
                       const Plte& plte, int table_size)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, &state, write_output, flush_output);
    png_set_IHDR(png, info, image.width, image.height, palette_bit_depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, plte.entries, table_size);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (std::size_t y = 0; y < image.height; ++y) {
        png_write_row(png, image.pixels.data() + y * image.width);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

Reason encode_png(const ViewImage& image, std::vector<std::uint8_t>& bytes)
{
    return without_bad_alloc([&] { return serialize_png(image, bytes); });
}

Reason serialize_png(const ViewImage& image, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    const std::size_t table_size = image.colour_count;
    if (const Reason checked = check_image(image); checked != Reason::ok) {
        return checked;
    }
    std::vector<std::uint8_t> out;
    out.resize(largest_file_size(image));
    WriteState state{out.data(), out.size(), 0};
    LibpngReport report{Reason::ok, Reason::png_write_refused};
    const LibpngWriter writer(report);
    if (writer.png == nullptr || writer.info == nullptr) {
        return Reason::no_memory;
    }
    const Plte plte = plte_of(image, table_size);
    if (!write_file_chunks(writer.png, writer.info, state, image, plte, static_cast<int>(table_size))) {
        return failure_of(report);
    }
    out.resize(state.size);
    bytes = std::move(out);
    return Reason::ok;
}

}  // namespace bmp2cbm

// Writing an 8-bit palette PNG with libpng into memory.
//
// As in png_read.cpp, libpng's errors longjmp back to the setjmp of
// write_file_chunks, which holds nothing with a destructor. The output
// block is sized for the largest file the picture can give before libpng
// is called, so the write callback only copies and never allocates.
#include "bmp2cbm/png/png_encode.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bmp2cbm/file/file_read_internal.h"

namespace bmp2cbm {

namespace {

constexpr int palette_bit_depth = 8;

// What libpng's callbacks write to and report to.
struct WriteState {
    std::uint8_t* out = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
    bool out_of_memory = false;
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

[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void on_warning(png_structp, png_const_charp) {}

png_voidp allocate(png_structp png, png_alloc_size_t size)
{
    void* block = std::malloc(size);
    if (block == nullptr) {
        static_cast<WriteState*>(png_get_mem_ptr(png))->out_of_memory = true;
    }
    return block;
}

void release(png_structp, png_voidp block) { std::free(block); }

// libpng's write structures, freed on every path.
struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit Writer(WriteState& state)
        : png(png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning, &state, allocate,
                                        release))
    {
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
    }
    ~Writer() { png_destroy_write_struct(&png, &info); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
};

PngWriteStatus check_image(const IndexedImage& image, std::size_t table_size)
{
    const std::size_t pixel_count = std::size_t{image.width} * image.height;
    if (pixel_count > max_pixel_count || image.pixels.size() != pixel_count ||
        image.palette.size() != palette_block_size) {
        return PNG_WRITE_INVALID_IMAGE;
    }
    if (pixel_count == 0) {
        return PNG_WRITE_EMPTY_PICTURE;
    }
    if (table_size == 0 || table_size > palette_entry_count) {
        return PNG_WRITE_BAD_TABLE_SIZE;
    }
    if (std::any_of(image.pixels.begin(), image.pixels.end(),
                    [table_size](std::uint8_t index) { return index >= table_size; })) {
        return PNG_WRITE_INDEX_OUTSIDE_TABLE;
    }
    const auto table_end = image.palette.begin() + static_cast<std::ptrdiff_t>(table_size * palette_entry_size);
    if (std::any_of(image.palette.begin(), table_end, [](std::uint8_t c) { return c > max_component; })) {
        return PNG_WRITE_BAD_COMPONENT;
    }
    return PNG_WRITE_OK;
}

// The most bytes the file can take: the rows with their filter bytes,
// deflate's worst case on top (stored blocks), an IDAT header for every
// 8 KiB, and the other chunks. Generous; the block is shrunk at the end.
std::size_t largest_file_size(const IndexedImage& image)
{
    const std::size_t filtered = (std::size_t{image.width} + 1) * image.height;
    return 2 * filtered + 4096;
}

// The PLTE entries, widened to 8 bits.
struct Plte {
    png_color entries[palette_entry_count];
};

Plte plte_of(const IndexedImage& image, std::size_t table_size)
{
    Plte plte{};
    for (std::size_t i = 0; i < table_size; ++i) {
        const std::uint8_t* entry = &image.palette[palette_entry_size * i];
        plte.entries[i] = png_color{to_8_bits(entry[0]), to_8_bits(entry[1]), to_8_bits(entry[2])};
    }
    return plte;
}

// Writes every chunk of the file. False when libpng failed.
bool write_file_chunks(png_structp png, png_infop info, WriteState& state, const IndexedImage& image,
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

const char* png_write_status_text(PngWriteStatus status)
{
    switch (status) {
    case PNG_WRITE_OK: return "written";
    case PNG_WRITE_INVALID_IMAGE: return "the picture's blocks do not match its size";
    case PNG_WRITE_EMPTY_PICTURE: return "a picture without pixels, which a PNG cannot hold";
    case PNG_WRITE_BAD_TABLE_SIZE: return "a palette of no entry or more than 256";
    case PNG_WRITE_INDEX_OUTSIDE_TABLE: return "a pixel index beyond the palette";
    case PNG_WRITE_BAD_COMPONENT: return "a palette component above 63";
    case PNG_WRITE_NO_MEMORY: return "out of memory";
    case PNG_WRITE_LIBPNG_FAILED: return "libpng refused to write the picture";
    case PNG_WRITE_CREATE_FAILED: return save_status_text(SAVE_CREATE_FAILED);
    case PNG_WRITE_WRITE_FAILED: return save_status_text(SAVE_WRITE_FAILED);
    case PNG_WRITE_REPLACE_FAILED: return save_status_text(SAVE_REPLACE_FAILED);
    }
    return "unknown PNG write status";
}

PngWriteStatus serialize_png(const IndexedImage& image, std::size_t table_size, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (const PngWriteStatus checked = check_image(image, table_size); checked != PNG_WRITE_OK) {
        return checked;
    }
    std::vector<std::uint8_t> out;
    try {
        out.resize(largest_file_size(image));
    } catch (const std::bad_alloc&) {
        return PNG_WRITE_NO_MEMORY;
    }
    WriteState state{out.data(), out.size(), 0, false};
    const Writer writer(state);
    if (writer.png == nullptr || writer.info == nullptr) {
        return PNG_WRITE_NO_MEMORY;
    }
    const Plte plte = plte_of(image, table_size);
    if (!write_file_chunks(writer.png, writer.info, state, image, plte, static_cast<int>(table_size))) {
        return state.out_of_memory ? PNG_WRITE_NO_MEMORY : PNG_WRITE_LIBPNG_FAILED;
    }
    out.resize(state.size);
    bytes = std::move(out);
    return PNG_WRITE_OK;
}

}  // namespace bmp2cbm

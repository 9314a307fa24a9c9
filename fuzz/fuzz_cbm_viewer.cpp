// Fuzz target: what cbm2bmp does with any bytes: decode_cbm, then for an
// accepted file view_cbm and both writers (serialize_bmp, serialize_png),
// and the packing of the BMP rows on the plain code path and, where the
// build and the processor have it, on the vector one. Besides crashes and
// sanitizer reports, a finding is a record decode_cbm accepted that cannot
// be shown or written, a written BMP or PNG that does not read back as the
// picture shown (the same colour at every pixel), or any difference between
// the two paths.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/bmp/bmp_pack_internal.h"
#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "bmp2cbm/loader/loader.h"
#include "bmp2cbm/png/png_encode.h"

using namespace bmp2cbm;

namespace {

[[noreturn]] void report(const char* fault, Reason reason = Reason::ok)
{
    std::fprintf(stderr, "viewer fault: %s (reason %d: %s)\n", fault, static_cast<int>(reason), reason_text(reason));
    std::abort();
}

// The colour of each pixel, as its palette entry gives it.
bool same_colours(const ViewImage& shown, const IndexedImage& read)
{
    if (shown.width != read.width || shown.height != read.height || shown.pixels.size() != read.pixels.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (shown.palette[3 * shown.pixels[i] + c] != read.palette[3 * read.pixels[i] + c]) {
                return false;
            }
        }
    }
    return true;
}

// Both writers' files of the picture shown, read back.
void check_writers(const ViewImage& shown)
{
    std::vector<std::uint8_t> bmp;
    if (const Reason written = serialize_bmp(shown, bmp); written != Reason::ok) {
        report("the picture of an accepted file cannot be written as a BMP", written);
    }
    std::vector<std::uint8_t> png;
    const Reason png_written = serialize_png(shown, png);
    const bool empty = shown.pixels.empty();
    if (png_written != (empty ? Reason::png_empty_picture : Reason::ok)) {
        report("the picture of an accepted file cannot be written as a PNG", png_written);
    }
    IndexedImage read_back;
    if (const Reason read = decode_bmp(bmp, read_back); read != Reason::ok || !same_colours(shown, read_back)) {
        report("the BMP written does not read back as the picture", read);
    }
    if (!empty) {
        if (const Reason read = decode_png(png, read_back); read != Reason::ok || !same_colours(shown, read_back)) {
            report("the PNG written does not read back as the picture", read);
        }
    }
}

// The rows of the BMP file packed on each path, at the 1 or 4 bits it
// takes.
void check_row_packing(const ViewImage& shown)
{
    if (!code_path_available(CodePath::avx2) || shown.width == 0) {
        return;
    }
    // Rows of 8 bits are the indices themselves; 1 and 4 bits are packed.
    const unsigned bits = shown.colour_count <= 2 ? 1 : shown.colour_count <= 16 ? 4 : 8;
    if (bits == 8) {
        return;
    }
    // A path may write past the row's own bytes, as far as a step of 32
    // pixels reaches (the BMP writer's row has that room); the row's own
    // bytes must agree.
    const std::size_t row_bytes = (std::size_t{shown.width} * bits + 7) / 8;
    const std::size_t room = (std::size_t{shown.width} + 31) / 32 * 32 * bits / 8 + 32;
    std::vector<std::uint8_t> plain(room), vector(room);
    for (std::size_t y = 0; y < shown.height; ++y) {
        const std::uint8_t* row = shown.pixels.data() + y * shown.width;
        pack_row(row, shown.width, bits, plain.data(), CodePath::plain);
        pack_row(row, shown.width, bits, vector.data(), CodePath::avx2);
        if (!std::equal(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(row_bytes), vector.begin())) {
            report("the vector path packs a row otherwise than the plain one");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CbmImage cbm;
    if (decode_cbm(std::span<const std::uint8_t>(data, size), cbm) != Reason::ok) {
        return 0;
    }
    ViewImage shown;
    if (const Reason made = view_cbm(cbm, shown); made != Reason::ok) {
        report("an accepted file cannot be shown", made);
    }
    check_writers(shown);
    check_row_packing(shown);
    return 0;
}

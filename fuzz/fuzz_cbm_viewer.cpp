// Fuzz target: what cbm2bmp does with any bytes: decode_cbm, then for an
// accepted file view_cbm and both writers (serialize_bmp, serialize_png),
// on the plain code path and, where the build and the processor have it,
// on the vector one. Besides crashes and sanitizer reports, a finding is a
// record decode_cbm accepted that cannot be shown or written, a written
// BMP or PNG that does not read back as the picture shown (the same colour
// at every pixel), or any difference between the two paths.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "bmp2cbm/png/png_decode.h"
#include "bmp2cbm/png/png_encode.h"

using namespace bmp2cbm;

namespace {

[[noreturn]] void report(const char* fault, Reason reason = Reason::ok)
{
    std::fprintf(stderr, "viewer fault: %s (reason %d: %s)\n", fault, static_cast<int>(reason), reason_text(reason));
    std::abort();
}

struct Shown {
    IndexedImage picture;
    std::vector<std::uint8_t> bmp;
    std::vector<std::uint8_t> png;
    Reason png_written = Reason::ok;
};

// The colour of a pixel: its palette entry.
bool same_colours(const IndexedImage& a, const IndexedImage& b)
{
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (a.palette[3 * a.pixels[i] + c] != b.palette[3 * b.pixels[i] + c]) {
                return false;
            }
        }
    }
    return true;
}

Shown show_on(CodePath path, const CbmImage& cbm)
{
    use_code_path(path);
    Shown shown;
    if (const Reason made = view_cbm(cbm, shown.picture); made != Reason::ok) {
        report("an accepted file cannot be shown", made);
    }
    if (const Reason written = serialize_bmp(shown.picture, cbm.colour_count, shown.bmp); written != Reason::ok) {
        report("the picture of an accepted file cannot be written as a BMP", written);
    }
    shown.png_written = serialize_png(shown.picture, cbm.colour_count, shown.png);
    const bool empty = shown.picture.pixels.empty();
    if (shown.png_written != (empty ? Reason::png_empty_picture : Reason::ok)) {
        report("the picture of an accepted file cannot be written as a PNG", shown.png_written);
    }
    IndexedImage read_back;
    if (const Reason read = decode_bmp(shown.bmp, read_back); read != Reason::ok || !same_colours(shown.picture, read_back)) {
        report("the BMP written does not read back as the picture", read);
    }
    if (!empty) {
        if (const Reason read = decode_png(shown.png, read_back); read != Reason::ok || !same_colours(shown.picture, read_back)) {
            report("the PNG written does not read back as the picture", read);
        }
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CbmImage cbm;
    if (decode_cbm(std::span<const std::uint8_t>(data, size), cbm) != Reason::ok) {
        return 0;
    }
    const Shown plain = show_on(CodePath::plain, cbm);
    if (code_path_available(CodePath::avx2)) {
        const Shown vector = show_on(CodePath::avx2, cbm);
        if (vector.picture.pixels != plain.picture.pixels || vector.picture.palette != plain.picture.palette ||
            vector.bmp != plain.bmp || vector.png != plain.png) {
            report("the vector path differs from the plain one");
        }
    }
    return 0;
}

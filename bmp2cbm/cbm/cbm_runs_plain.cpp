// The runs of a picture, one pixel at a time.
#include <algorithm>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/cbm/cbm_runs_internal.h"

namespace bmp2cbm {

// A run holds the index of its first pixel and goes on while the pixels
// hold it, up to cbm_max_run pixels. The runs are kept while they take no
// more bytes than the pixels, and only counted beyond that.
PixelRuns scan_runs_plain(std::span<const std::uint8_t> pixels)
{
    const std::size_t count = pixels.size();
    PixelRuns scan;
    scan.runs.resize(count);
    std::uint8_t* const runs = scan.runs.data();
    std::size_t run_bytes = 0;
    std::size_t at = 0;
    while (at < count) {
        const std::uint8_t index = pixels[at];
        const std::size_t limit = std::min(count, at + cbm_max_run);
        std::size_t end = at + 1;
        while (end < limit && pixels[end] == index) {
            ++end;
        }
        scan.in_use[index] = true;
        if (run_bytes + 2 <= count) {
            runs[run_bytes] = index;
            runs[run_bytes + 1] = static_cast<std::uint8_t>(end - at);
        }
        run_bytes += 2;
        at = end;
    }
    scan.run_bytes = run_bytes;
    if (run_bytes <= count) {
        scan.runs.resize(run_bytes);
    } else {
        scan.runs = {};
    }
    return scan;
}

PixelRuns scan_runs(std::span<const std::uint8_t> pixels, CodePath path)
{
    if constexpr (vector_code_built) {
        if (path == CodePath::avx2) {
            return scan_runs_avx2(pixels);
        }
    }
    return scan_runs_plain(pixels);
}

}  // namespace bmp2cbm

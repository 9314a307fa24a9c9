// Writing the runs of a picture from its stretch starts.
#include <algorithm>
#include <array>
#include <bit>

#include "cbm/cbm_format.h"
#include "cbm/cbm_scan.h"

namespace {

// Runs are written into a block on the stack, which is appended to the run
// data whenever it has less room left than one word of starts can need: so
// the data is never zero-filled, and a run costs two stores. A word ends at
// most 64 stretches, of which only the first can be long (at most 257 runs).
constexpr std::size_t run_chunk_size = 2048;
constexpr std::size_t most_run_bytes_per_word = 2 * (pixels_per_start_word + max_pixel_count / cbm_max_run + 1);

// Writes the runs of a stretch of more than 255 pixels at out; returns their end.
[[gnu::noinline]] std::uint8_t* put_long_stretch(std::uint8_t* out, std::uint8_t value, std::size_t length)
{
    for (; length > cbm_max_run; length -= cbm_max_run) {
        *out++ = value;
        *out++ = static_cast<std::uint8_t>(cbm_max_run);
    }
    *out++ = value;
    *out++ = static_cast<std::uint8_t>(length);
    return out;
}

// Writes the runs of a stretch of length pixels at out; returns their end.
std::uint8_t* put_stretch(std::uint8_t* out, std::uint8_t value, std::size_t length)
{
    if (length > cbm_max_run) [[unlikely]] {
        return put_long_stretch(out, value, length);
    }
    out[0] = value;
    out[1] = static_cast<std::uint8_t>(length);
    return out + 2;
}

// Each start but pixel 0's ends the stretch before it; a stretch is kept
// as a pointer to its first pixel. Words without a start cost a test each.
[[gnu::always_inline]] inline ColoursInUse write_runs_from(std::span<const std::uint8_t> pixels,
                                                           const StretchStarts& starts,
                                                           std::vector<std::uint8_t>& runs)
{
    ColoursInUse in_use{};
    if (pixels.empty()) {
        return in_use;
    }
    std::array<std::uint8_t, run_chunk_size> chunk;
    std::uint8_t* const chunk_full = chunk.data() + run_chunk_size - most_run_bytes_per_word;
    std::uint8_t* out = chunk.data();
    const std::uint8_t* stretch = pixels.data();
    const std::size_t words = start_words_for(pixels.size());
    for (std::size_t w = 0; w < words; ++w) {
        StartWord word = w == 0 ? starts[0] & ~StartWord{1} : starts[w];
        if (word == 0) {
            continue;
        }
        const std::uint8_t* const word_pixels = pixels.data() + w * pixels_per_start_word;
        // The first start may end a long stretch; the others end stretches
        // that began in this word, shorter than 64 pixels.
        const std::uint8_t* next = word_pixels + std::countr_zero(word);
        in_use[*stretch] = true;
        out = put_stretch(out, *stretch, static_cast<std::size_t>(next - stretch));
        stretch = next;
        for (word &= word - 1; word != 0; word &= word - 1) {
            next = word_pixels + std::countr_zero(word);
            const std::uint8_t value = *stretch;
            in_use[value] = true;
            out[0] = value;
            out[1] = static_cast<std::uint8_t>(next - stretch);
            out += 2;
            stretch = next;
        }
        if (out > chunk_full) {
            runs.insert(runs.end(), chunk.data(), out);
            out = chunk.data();
        }
    }
    in_use[*stretch] = true;
    out = put_stretch(out, *stretch, static_cast<std::size_t>(pixels.data() + pixels.size() - stretch));
    runs.insert(runs.end(), chunk.data(), out);
    return in_use;
}

ColoursInUse write_runs_plain(std::span<const std::uint8_t> pixels, const StretchStarts& starts,
                              std::vector<std::uint8_t>& runs)
{
    return write_runs_from(pixels, starts, runs);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop, with TZCNT and BLSR for the bit walk.
__attribute__((target("avx2,popcnt,bmi"))) ColoursInUse
write_runs_bmi(std::span<const std::uint8_t> pixels, const StretchStarts& starts, std::vector<std::uint8_t>& runs)
{
    return write_runs_from(pixels, starts, runs);
}
#endif

}  // namespace

ColoursInUse write_runs(VectorPath path, std::span<const std::uint8_t> pixels, const StretchStarts& starts,
                        std::vector<std::uint8_t>& runs)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (path == VECTOR_AVX2) {
        return write_runs_bmi(pixels, starts, runs);
    }
#else
    (void)path;
#endif
    return write_runs_plain(pixels, starts, runs);
}

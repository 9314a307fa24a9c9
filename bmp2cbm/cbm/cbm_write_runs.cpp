// Writing the runs of a picture from its stretch starts.
#include <algorithm>
#include <array>
#include <bit>

#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/cbm/cbm_runs_internal.h"

namespace bmp2cbm {

namespace {

// Runs are written into a block on the stack, which is appended to the run
// data whenever it has less room left than one block of 128 pixels can
// need: so the data is never zero-filled, and a run costs two stores. A
// block ends at most 128 stretches, of which only the first can be long
// (at most 257 runs).
constexpr std::size_t pixels_per_block = 2 * pixels_per_start_word;
constexpr std::size_t run_chunk_size = 2048;
constexpr std::size_t most_run_bytes_per_block = 2 * (pixels_per_block + max_pixel_count / cbm_max_run + 1);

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

// The state of the run writer: where the runs go and where the stretch
// that is still open began.
struct RunWriter {
    std::uint8_t* out;
    const std::uint8_t* stretch;
};

// Ends the open stretch at next, which may make it long.
[[gnu::always_inline]] inline void end_stretch(RunWriter& writer, const std::uint8_t* next)
{
    const std::uint8_t value = *writer.stretch;
    const auto length = static_cast<std::size_t>(next - writer.stretch);
    if (length > cbm_max_run) [[unlikely]] {
        writer.out = put_long_stretch(writer.out, value, length);
    } else {
        writer.out[0] = value;
        writer.out[1] = static_cast<std::uint8_t>(length);
        writer.out += 2;
    }
    writer.stretch = next;
}

// Ends a stretch that began in the same block at next: it is shorter than
// 256 pixels.
[[gnu::always_inline]] inline void end_short_stretch(RunWriter& writer, const std::uint8_t* next)
{
    writer.out[0] = *writer.stretch;
    writer.out[1] = static_cast<std::uint8_t>(next - writer.stretch);
    writer.out += 2;
    writer.stretch = next;
}

// Ends a stretch at each start of word, which covers the pixels from
// word_pixels on; each of these stretches began in the same block. Two
// starts to a turn, which lets the compiler keep both in registers.
[[gnu::always_inline]] inline void end_short_stretches(RunWriter& writer, StartWord word,
                                                       const std::uint8_t* word_pixels)
{
    while (word != 0) {
        end_short_stretch(writer, word_pixels + std::countr_zero(word));
        word &= word - 1;
        if (word == 0) {
            break;
        }
        end_short_stretch(writer, word_pixels + std::countr_zero(word));
        word &= word - 1;
    }
}

// Each start but pixel 0's ends the stretch before it. The pixels are taken
// in blocks of two words: only a block's first start can end a stretch
// that began before the block, so only that one may need splitting; blocks
// without a start cost a test each.
[[gnu::always_inline]] inline void write_runs_from(std::span<const std::uint8_t> pixels, const StretchStarts& starts,
                                                   std::vector<std::uint8_t>& runs)
{
    if (pixels.empty()) {
        return;
    }
    std::array<std::uint8_t, run_chunk_size> chunk;
    std::uint8_t* const chunk_full = chunk.data() + run_chunk_size - most_run_bytes_per_block;
    RunWriter writer{chunk.data(), pixels.data()};
    const std::size_t words = start_words_for(pixels.size());
    for (std::size_t w = 0; w < words; w += 2) {
        StartWord low = w == 0 ? starts[0] & ~StartWord{1} : starts[w];
        StartWord high = w + 1 < words ? starts[w + 1] : 0;
        if ((low | high) == 0) {
            continue;
        }
        const std::uint8_t* const block_pixels = pixels.data() + w * pixels_per_start_word;
        if (low != 0) {
            end_stretch(writer, block_pixels + std::countr_zero(low));
            low &= low - 1;
        } else {
            end_stretch(writer, block_pixels + pixels_per_start_word + std::countr_zero(high));
            high &= high - 1;
        }
        end_short_stretches(writer, low, block_pixels);
        end_short_stretches(writer, high, block_pixels + pixels_per_start_word);
        if (writer.out > chunk_full) {
            runs.insert(runs.end(), chunk.data(), writer.out);
            writer.out = chunk.data();
        }
    }
    end_stretch(writer, pixels.data() + pixels.size());
    runs.insert(runs.end(), chunk.data(), writer.out);
}

void write_runs_plain(std::span<const std::uint8_t> pixels, const StretchStarts& starts,
                      std::vector<std::uint8_t>& runs)
{
    write_runs_from(pixels, starts, runs);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop, with TZCNT and BLSR for the bit walk.
__attribute__((target("avx2,popcnt,bmi"))) void write_runs_bmi(std::span<const std::uint8_t> pixels,
                                                                const StretchStarts& starts,
                                                                std::vector<std::uint8_t>& runs)
{
    write_runs_from(pixels, starts, runs);
}
#endif

}  // namespace

void write_runs(VectorPath path, std::span<const std::uint8_t> pixels, const StretchStarts& starts,
                std::vector<std::uint8_t>& runs)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (path == VECTOR_AVX2) {
        write_runs_bmi(pixels, starts, runs);
        return;
    }
#else
    (void)path;
#endif
    write_runs_plain(pixels, starts, runs);
}

}  // namespace bmp2cbm

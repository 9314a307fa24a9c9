// Times the converter's in-memory pipeline, decode_bmp -> encode_cbm ->
// encode_cbm_file, on the benchmark pictures at three sizes, and each stage
// on its own, view_cbm (the viewer's runs laid out) among them; and, on each
// code path, every stage that has a vector version: the palette rule of
// direct-colour pictures on the same pictures as packed RGB, the scan of
// runs (encode_cbm), the largest index, and the packing of 4-bit rows. Each
// benchmark reports its time per pixel, and the complexity fit over the
// sizes shows whether the cost grows linearly with the pixels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/pictures.h"
#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/direct_colour_internal.h"
#include "bmp2cbm/base/largest_byte_internal.h"
#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_pack_internal.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/loader/loader.h"

using namespace bmp2cbm;

namespace {

// Called by each benchmark behind its timing loop, since the library needs the counters only once
// per run. The rate counts pixels times iterations over the elapsed time, and inverting it gives
// the time for one pixel.
void report_per_pixel(benchmark::State& state, std::uint16_t width, std::uint16_t height)
{
    // Widening width first makes the product a double; as plain integers, two 16-bit sides near
    // 65535 would overflow int.
    const double pixels = double(width) * height;
    // The fit takes this number as N, so it is made against the area and not against one side: 64
    // x 64 gives 4096, 320 x 200 gives 64000.
    state.SetComplexityN(static_cast<std::int64_t>(pixels));
    // An inverted rate is seconds per pixel; it is shown in ns.
    state.counters["time_per_pixel"] = benchmark::Counter(
        pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The BMP bytes are made once ahead of the loop and so are not timed. The results are declared
// inside it, so every iteration starts from empty objects and pays for their allocation and
// release, as a single conversion would.
void convert_in_memory(benchmark::State& state, BenchPicture kind)
{
    const auto width = static_cast<std::uint16_t>(state.range(0));
    const auto height = static_cast<std::uint16_t>(state.range(1));
    const std::vector<std::uint8_t> bmp = picture_bmp(kind, width, height);
    for (auto _ : state) {
        IndexedImage image;
        CbmImage cbm;
        std::uint32_t encoded_length = 0;
        std::vector<std::uint8_t> file;
        // The order matters: each stage reads what the one before it filled in, and the || stops
        // at the first that fails, so no stage runs on a failed result.
        if (decode_bmp(bmp, image) != Reason::ok || encode_cbm(image, cbm, encoded_length) != Reason::ok ||
            encode_cbm_file(cbm, file) != Reason::ok) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("the picture did not convert");
            break;
        }
        // Passing the pointer out and then clobbering memory makes the compiler treat the bytes as
        // read, so it cannot drop the writes that are being measured.
        benchmark::DoNotOptimize(file.data());
        benchmark::ClobberMemory();
    }
    report_per_pixel(state, width, height);
}

void decode_only(benchmark::State& state, BenchPicture kind)
{
    const auto width = static_cast<std::uint16_t>(state.range(0));
    const auto height = static_cast<std::uint16_t>(state.range(1));
    const std::vector<std::uint8_t> bmp = picture_bmp(kind, width, height);
    for (auto _ : state) {
        IndexedImage image;
        if (decode_bmp(bmp, image) != Reason::ok) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
    report_per_pixel(state, width, height);
}

void encode_only(benchmark::State& state, BenchPicture kind)
{
    const auto width = static_cast<std::uint16_t>(state.range(0));
    const auto height = static_cast<std::uint16_t>(state.range(1));
    IndexedImage image;
    // Decoding is setup here, so only the encoder's work falls inside the loop. Returning before
    // the loop has started is allowed once the run is marked with SkipWithError.
    if (decode_bmp(picture_bmp(kind, width, height), image) != Reason::ok) {
        state.SkipWithError("the picture did not decode");
        return;
    }
    for (auto _ : state) {
        CbmImage cbm;
        std::uint32_t encoded_length = 0;
        if (encode_cbm(image, cbm, encoded_length) != Reason::ok) {
            state.SkipWithError("the picture did not encode");
            break;
        }
        benchmark::DoNotOptimize(cbm.data.data());
        benchmark::ClobberMemory();
    }
    report_per_pixel(state, width, height);
}

// Both earlier stages run once as setup, and the one record they leave in cbm serves every
// iteration; the loop times view_cbm with the building and release of its view.
void view_only(benchmark::State& state, BenchPicture kind)
{
    const auto width = static_cast<std::uint16_t>(state.range(0));
    const auto height = static_cast<std::uint16_t>(state.range(1));
    IndexedImage image;
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    if (decode_bmp(picture_bmp(kind, width, height), image) != Reason::ok ||
        encode_cbm(image, cbm, encoded_length) != Reason::ok) {
        state.SkipWithError("the picture did not encode");
        return;
    }
    for (auto _ : state) {
        ViewImage view;
        if (view_cbm(cbm, view) != Reason::ok) {
            state.SkipWithError("the record was not shown");
            break;
        }
        benchmark::DoNotOptimize(view.pixels.data());
        benchmark::ClobberMemory();
    }
    report_per_pixel(state, width, height);
}

// The picture's colours as packed 8-bit RGB, each its palette entry
// widened back from 6 bits: the same reduced colours as the picture's.
std::vector<std::uint8_t> picture_rgb(BenchPicture kind, std::uint16_t width, std::uint16_t height)
{
    IndexedImage image;
    std::vector<std::uint8_t> rgb;
    if (decode_bmp(picture_bmp(kind, width, height), image) != Reason::ok) {
        // An empty result is the sign of failure, which palette_step tests before it uses the
        // bytes.
        return rgb;
    }
    for (const std::uint8_t index : image.pixels) {
        for (std::size_t c = 0; c < palette_entry_size; ++c) {
            // Entries lie one behind another, so with three components index 5 reads palette bytes
            // 15 to 17.
            rgb.push_back(to_8_bits(image.palette[palette_entry_size * index + c]));
        }
    }
    return rgb;
}

void palette_step(benchmark::State& state, BenchPicture kind, CodePath path)
{
    const auto width = static_cast<std::uint16_t>(state.range(0));
    const auto height = static_cast<std::uint16_t>(state.range(1));
    const std::vector<std::uint8_t> rgb = picture_rgb(kind, width, height);
    for (auto _ : state) {
        IndexedImage image;
        // The empty test comes first, so packed_rgb_rows is not given the data pointer of a
        // picture that failed to decode.
        if (rgb.empty() ||
            index_direct_colours(packed_rgb_rows(rgb.data(), width, height), image, path) != Reason::ok) {
            state.SkipWithError("the colours were not indexed");
            break;
        }
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
    report_per_pixel(state, width, height);
}

IndexedImage decoded_picture(BenchPicture kind, std::uint16_t width, std::uint16_t height)
{
    IndexedImage image;
    if (decode_bmp(picture_bmp(kind, width, height), image) != Reason::ok) {
        // Clears whatever a failed decode may have left, so that runs_step can recognise the
        // failure by empty pixels alone.
        image = IndexedImage{};
    }
    return image;
}

// Times the whole of encode_cbm, not the scan alone, with the code path fixed by the caller;
// encode_only leaves that argument out.
void runs_step(benchmark::State& state, BenchPicture kind, CodePath path)
{
    const auto width = static_cast<std::uint16_t>(state.range(0));
    const auto height = static_cast<std::uint16_t>(state.range(1));
    const IndexedImage image = decoded_picture(kind, width, height);
    for (auto _ : state) {
        CbmImage cbm;
        std::uint32_t encoded_length = 0;
        if (image.pixels.empty() || encode_cbm(image, cbm, encoded_length, path) != Reason::ok) {
            state.SkipWithError("the picture did not encode");
            break;
        }
        benchmark::DoNotOptimize(cbm.data.data());
        benchmark::ClobberMemory();
    }
    report_per_pixel(state, width, height);
}

void largest_index_step(benchmark::State& state, BenchPicture kind, CodePath path)
{
    const auto width = static_cast<std::uint16_t>(state.range(0));
    const auto height = static_cast<std::uint16_t>(state.range(1));
    const IndexedImage image = decoded_picture(kind, width, height);
    for (auto _ : state) {
        // The result is a single value and no buffer is filled, so keeping that value alive is
        // enough and no memory clobber follows.
        benchmark::DoNotOptimize(largest_byte(image.pixels, path));
    }
    report_per_pixel(state, width, height);
}

// The rows of the picture's indices cut to 4 bits, packed as the BMP
// writer packs them.
void pack_step(benchmark::State& state, BenchPicture kind, CodePath path)
{
    const auto width = static_cast<std::uint16_t>(state.range(0));
    const auto height = static_cast<std::uint16_t>(state.range(1));
    IndexedImage image = decoded_picture(kind, width, height);
    for (std::uint8_t& index : image.pixels) {
        // Packing at 4 bits needs indices from 0 to 15; the mask keeps the low four bits, so 254
        // becomes 14.
        index &= 15;
    }
    // Eight 4-bit pixels fill 4 bytes, so rounding the width up to a multiple of 8 gives the
    // padded row: 160 pixels take 80 bytes, 65 take 36. Another 32 bytes lie behind it.
    std::vector<std::uint8_t> row((std::size_t{width} + 7) / 8 * 4 + 32);
    for (auto _ : state) {
        // One iteration packs every row, as the time per pixel is worked out from the whole area.
        // The rows all go to the same buffer, each over the last.
        for (std::size_t y = 0; y < height; ++y) {
            pack_row(image.pixels.data() + y * width, width, 4, row.data(), path);
        }
        benchmark::DoNotOptimize(row.data());
        benchmark::ClobberMemory();
    }
    report_per_pixel(state, width, height);
}

using PictureBenchmark = void (*)(benchmark::State&, BenchPicture);
using PathBenchmark = void (*)(benchmark::State&, BenchPicture, CodePath);

// Pairs the first part of a benchmark's name with the function that runs it.
struct Stage {
    const char* name;
    PictureBenchmark run;
};

// Registers each stage with each picture, and the vectorised stages once more per code path. A new
// stage needs only a table entry, provided its function has the table's signature.
void register_picture_benchmarks()
{
    static constexpr Stage stages[] = {
        {"pipeline", convert_in_memory}, {"decode_bmp", decode_only}, {"encode_cbm", encode_only},
        {"view_cbm", view_only}};
    for (const Stage& stage : stages) {
        for (const BenchPicture kind : all_picture_kinds) {
            const std::string name = std::string(stage.name) + "/" + picture_name(kind);
            // The order within Args must match the functions, which read range(0) as the width and
            // range(1) as the height. The three sizes give the fit 4096, 16000 and 64000 pixels.
            benchmark::RegisterBenchmark(name.c_str(), stage.run, kind)
                ->Args({64, 64})
                ->Args({160, 100})
                ->Args({320, 200})
                ->ArgNames({"w", "h"})
                ->Complexity(benchmark::oN);
        }
    }
    struct PathStage {
        // Ends in an underscore because the path's name is joined straight on, as in
        // "runs_step_avx2/sprite_sheet".
        const char* name;
        PathBenchmark run;
    };
    static constexpr PathStage path_stages[] = {{"palette_step_", palette_step},
                                                {"runs_step_", runs_step},
                                                {"largest_index_", largest_index_step},
                                                {"pack_4_bits_", pack_step}};
    for (const PathStage& stage : path_stages) {
        for (const CodePath path : {CodePath::plain, CodePath::avx2}) {
            // A path that is not available is left out here, before registration, so its functions
            // are never called with it.
            if (!code_path_available(path)) {
                continue;
            }
            for (const BenchPicture kind : all_picture_kinds) {
                // The parentheses are needed because + binds tighter than the conditional
                // operator.
                const std::string name = std::string(stage.name) + (path == CodePath::avx2 ? "avx2" : "plain") +
                                         "/" + picture_name(kind);
                benchmark::RegisterBenchmark(name.c_str(), stage.run, kind, path)
                    ->Args({64, 64})
                    ->Args({160, 100})
                    ->Args({320, 200})
                    ->ArgNames({"w", "h"})
                    ->Complexity(benchmark::oN);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argc and argv, so whatever remains for the next check
    // is an argument nobody knows.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    // Has to come before the run, which sees only the benchmarks registered by then.
    register_picture_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}

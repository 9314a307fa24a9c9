// fuzz_seed_maker DIRECTORY: writes the sample files of the damage tests and
// a few pictures at the encoder's edges to DIRECTORY/bmp/NAME.bmp, the PNG
// samples to DIRECTORY/png/NAME.png, the GIF samples, in a build with
// giflib, to DIRECTORY/gif/NAME.gif, and the CBM files of the BMP ones, where
// the standard-layout reader makes one, to DIRECTORY/cbm/NAME.cbm.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/loader/loader.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/sample_bmps.h"
#include "support/sample_gifs.h"
#include "support/sample_pngs.h"

using namespace bmp2cbm;

namespace {

namespace fs = std::filesystem;
bool write_file(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

Bytes counting_pixels(std::size_t count, std::size_t modulo)
{
    Bytes pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i] = static_cast<std::uint8_t>(i % modulo);
    }
    return pixels;
}

// Pictures where the encoder decides: empty, one pixel, runs of exactly 255
// and 256, only the palette stored, all 256 colours in use.
std::vector<SamplePicture> encoder_edge_samples()
{
    const auto sample = [](const char* name, std::int32_t width, std::int32_t height, Bytes pixels) {
        return SamplePicture{name, make_bmp(standard_bmp(width, height, std::move(pixels))), {}, 0};
    };
    return {
        sample("Empty", 3, 0, {}),
        sample("OnePixel", 1, 1, {77}),
        sample("Run255", 255, 1, Bytes(255, 4)),
        sample("Run256", 128, 2, Bytes(256, 4)),
        sample("PaletteOnly", 8, 2, counting_pixels(16, 2)),
        sample("All256Colours", 16, 16, counting_pixels(256, 256)),
    };
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_maker DIRECTORY\n");
        return 1;
    }
    const fs::path directory = argv[1];
    fs::create_directories(directory / "bmp");
    fs::create_directories(directory / "cbm");
    fs::create_directories(directory / "png");
    for (const SamplePicture& sample : png_samples()) {
        if (!write_file(directory / "png" / (sample.name + ".png"), sample.bytes)) {
            std::fprintf(stderr, "fuzz_seed_maker: cannot write %s\n", sample.name.c_str());
            return 1;
        }
    }
    std::vector<SamplePicture> samples = standard_layout_samples();
    for (std::vector<SamplePicture> more :
         {other_layout_samples(), direct_colour_samples(), encoder_edge_samples()}) {
        samples.insert(samples.end(), more.begin(), more.end());
    }
    for (const SamplePicture& sample : samples) {
        if (!write_file(directory / "bmp" / (sample.name + ".bmp"), sample.bytes)) {
            std::fprintf(stderr, "fuzz_seed_maker: cannot write %s\n", sample.name.c_str());
            return 1;
        }
        IndexedImage image;
        CbmImage cbm;
        std::uint32_t encoded_length = 0;
        std::vector<std::uint8_t> file;
        if (decode_bmp(sample.bytes, image) == Reason::ok && encode_cbm(image, cbm, encoded_length) == Reason::ok &&
            encode_cbm_file(cbm, file) == Reason::ok && !write_file(directory / "cbm" / (sample.name + ".cbm"), file)) {
            std::fprintf(stderr, "fuzz_seed_maker: cannot write %s\n", sample.name.c_str());
            return 1;
        }
    }
    // The GIF damage samples, in a build with giflib, as DIRECTORY/gif/NAME.gif.
    fs::create_directories(directory / "gif");
    for (const SamplePicture& sample : gif_samples()) {
        if (!write_file(directory / "gif" / (sample.name + ".gif"), sample.bytes)) {
            std::fprintf(stderr, "fuzz_seed_maker: cannot write %s\n", sample.name.c_str());
            return 1;
        }
    }
    return 0;
}

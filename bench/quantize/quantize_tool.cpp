// The bench driver of the colour layer: reads a PNG file, reduces it as the
// converter's colour options will, and writes what the viewer would show as
// a PPM file (pixels below the alpha threshold black: they take a key
// entry of their own). Prints the palette size, the runs
// and whether they fit.
//
//     quantize_tool [--colours N] [--dither none|ordered|diffusion] [--fit-runs] IN.png OUT.ppm
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bmp2cbm/colour/colour_reduce_internal.h"

using namespace bmp2cbm;

namespace {

constexpr std::uint8_t alpha_threshold = 128;

bool read_png(const char* path, std::vector<Rgba8>& pixels, std::uint32_t& width, std::uint32_t& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(std::size_t{image.width} * image.height);
    width = image.width;
    height = image.height;
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// What the viewer shows, as a binary PPM file: cheap to write, so the time
// measured is the reduction's.
bool write_ppm(const char* path, const std::vector<Rgba8>& pixels, std::uint32_t width, std::uint32_t height)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * 3);
    for (const Rgba8& p : pixels) {
        bytes.insert(bytes.end(), {p.red, p.green, p.blue});
    }
    const bool ok = std::fprintf(file, "P6\n%u %u\n255\n", width, height) > 0 &&
                    std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

int widen(int c) { return (c << 2) | (c >> 4); }

}  // namespace

int main(int argc, char** argv)
{
    unsigned colours = 255;
    Dither dither = Dither::none;
    bool fit = false;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--colours" && i + 1 < argc) {
            colours = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (a == "--dither" && i + 1 < argc) {
            const std::string d = argv[++i];
            dither = d == "ordered" ? Dither::ordered : d == "diffusion" ? Dither::diffusion : Dither::none;
        } else if (a == "--fit-runs") {
            fit = true;
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: quantize_tool [--colours N] [--dither none|ordered|diffusion] [--fit-runs] IN.png OUT.ppm\n");
        return 2;
    }
    std::vector<Rgba8> pixels;
    std::uint32_t width = 0, height = 0;
    if (!read_png(paths[0], pixels, width, height)) {
        std::fprintf(stderr, "quantize_tool: cannot read %s\n", paths[0]);
        return 1;
    }
    const std::vector<std::uint8_t> counted = counted_by_alpha(pixels, alpha_threshold);
    const ColourSource source{pixels, width, counted};
    bool transparent = false;
    for (std::uint8_t c : counted) {
        transparent = transparent || c == 0;
    }
    // The key takes an entry of its own.
    const unsigned limit = transparent ? colours - 1 : colours;
    FixedPalette palette = choose_palette(source, limit);
    const bool exact = count_grid_colours(source) <= limit;
    const std::uint8_t key = static_cast<std::uint8_t>(palette.count);
    std::vector<std::uint8_t> indices = exact || dither != Dither::none
                                            ? map_to_palette(source, palette, exact ? Dither::none : dither)
                                            : map_keeping_runs(source, palette, transparent ? key : -1);
    if (transparent) {
        for (std::size_t i = 0; i < indices.size(); ++i) {
            indices[i] = counted[i] ? indices[i] : key;
        }
        palette.count = static_cast<std::uint16_t>(palette.count + 1);  // the key entry, black
    }
    FitOutcome outcome = FitOutcome::already_fit;
    if (fit) {
        // Barred to opaque pixels, as the key.
        outcome = fit_runs(source, palette, indices, Uncounted::keep);
    }
    std::vector<Rgba8> shown(pixels.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint8_t* e = &palette.entries[indices[i] * 3u];
        shown[i] = counted[i] ? Rgba8{std::uint8_t(widen(e[0])), std::uint8_t(widen(e[1])), std::uint8_t(widen(e[2])), 255}
                              : Rgba8{0, 0, 0, 0};
    }
    if (!write_ppm(paths[1], shown, width, height)) {
        std::fprintf(stderr, "quantize_tool: cannot write %s\n", paths[1]);
        return 1;
    }
    std::printf("colours %u runs %zu fits %d fit_outcome %d\n", unsigned{palette.count}, count_runs(indices),
                runs_fit(indices) ? 1 : 0, int(outcome));
    return 0;
}

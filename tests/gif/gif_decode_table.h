// What decoding the first image of every GIF file of the tree gives, and of
// those files cut short and with single bytes changed: one line an input,
// "NAME: REASON TEXT, DIGEST". print_gif_decodes writes these lines
// (tests/gif/gif_decodes.txt was written by it, built at commit 863cf54, the decoder
// before it also composed frames); gif_decode_table_test compares today's
// decoder with them. Header-only, so that the printer builds against either.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "support/sample_gifs.h"

struct GifTableInput {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The folders of the tree that hold GIF files, from the source root.
inline const char* const gif_table_folders[] = {"tests/data/gif_writers", "tests/data/gif_frames", "bench/pictures"};

inline std::vector<std::uint8_t> gif_table_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each file whole, cut at 16 sizes spread over it and at each of its last 4
// sizes, with each of its first 32 bytes inverted, and with a byte inverted
// at 16 places spread over the rest.
inline void add_gif_table_variants(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                   std::vector<GifTableInput>& inputs)
{
    inputs.push_back({name, bytes});
    const std::size_t size = bytes.size();
    std::vector<std::size_t> cuts;
    for (std::size_t part = 0; part < 16; ++part) {
        cuts.push_back(size * part / 16);
    }
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        cuts.push_back(size - back);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (const std::size_t cut : cuts) {
        inputs.push_back({name + " cut at " + std::to_string(cut), {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)}});
    }
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at < 32 && at < size; ++at) {
        places.push_back(at);
    }
    for (std::size_t part = 0; part < 16 && size > 32; ++part) {
        places.push_back(32 + (size - 32) * part / 16);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    for (const std::size_t at : places) {
        std::vector<std::uint8_t> changed = bytes;
        changed[at] = static_cast<std::uint8_t>(~changed[at]);
        inputs.push_back({name + " byte " + std::to_string(at) + " inverted", std::move(changed)});
    }
}

// Every GIF file of gif_table_folders under source (sorted by name), then
// the GIF samples the damage tests and the fuzz seeds start from.
inline std::vector<GifTableInput> gif_table_inputs(const std::filesystem::path& source)
{
    std::vector<GifTableInput> inputs;
    for (const char* folder : gif_table_folders) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(source / folder)) {
            if (entry.path().extension() == ".gif") {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            add_gif_table_variants(std::string(folder) + "/" + file.filename().string(), gif_table_file(file), inputs);
        }
    }
    for (const SamplePicture& sample : gif_samples()) {
        add_gif_table_variants("sample " + sample.name, sample.bytes, inputs);
    }
    return inputs;
}

// FNV-1a over the sides, the pixels and the palette of image. A record
// left empty (palette all zero) hashes as the recorded decoder's empty one,
// whose palette block was not there at all.
inline std::uint64_t gif_table_digest(const bmp2cbm::IndexedImage& image)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    const auto add = [&](std::uint8_t byte) { hash = (hash ^ byte) * 0x100000001b3u; };
    for (const std::uint16_t side : {image.width, image.height}) {
        add(static_cast<std::uint8_t>(side));
        add(static_cast<std::uint8_t>(side >> 8));
    }
    for (const std::uint8_t byte : image.pixels) {
        add(byte);
    }
    if (image.palette == bmp2cbm::Palette{} && image.pixels.empty() && image.width == 0 && image.height == 0) {
        return hash;
    }
    for (const std::uint8_t byte : image.palette) {
        add(byte);
    }
    return hash;
}

// The line of input: its name, the reason's text and the digest.
inline std::string gif_table_line(const GifTableInput& input)
{
    bmp2cbm::IndexedImage image;
    const bmp2cbm::Reason reason = bmp2cbm::decode_gif(input.bytes, image);
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(gif_table_digest(image)));
    return input.name + ": " + bmp2cbm::reason_text(reason) + ", " + digest;
}

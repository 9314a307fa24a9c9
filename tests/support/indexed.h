// Records in the shapes the tests compare: an IndexedImage as a picture to
// show of its first colour_count entries, a file loaded the way bmp2cbm
// loads it, and a direct-colour BMP file's colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

// The picture to show with image's pixels and the first colour_count
// entries of its palette (colour_count may exceed 256, a record the
// writers refuse).
bmp2cbm::ViewImage view_of(const bmp2cbm::IndexedImage& image, std::size_t colour_count);

// The IndexedImage that view holds (its palette whole).
bmp2cbm::IndexedImage indexed_of(const bmp2cbm::ViewImage& view);

// Reads the file at path whole and decodes and fits it as bmp2cbm does.
bmp2cbm::Reason load_indexed(const std::string& path, bmp2cbm::IndexedImage& image);

// A direct-colour picture's 8-bit colours: width x height pixels of red,
// green, blue, top row first, rows packed.
struct DirectSamples {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes a direct-colour BMP file up to its colours, before any palette
// rule, so that a test sees every pixel's colour even when the picture
// holds more than 255 of them; Reason::bmp_not_direct_colour for a
// palettized file. On failure samples is left empty.
bmp2cbm::Reason decode_bmp_samples(std::span<const std::uint8_t> bytes, DirectSamples& samples);

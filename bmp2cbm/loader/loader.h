// The only place that knows every kind of picture: the kind told from the
// first bytes, decoding a picture of any kind (decode_picture in the public
// header), fitting it to a CBM file (index_picture) and the whole
// conversion (convert_picture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

enum class PictureKind : std::uint8_t {
    unknown,
    bmp,
    png,
    gif,
};

// The kind whose signature bytes starts with; a prefix of a signature
// counts, so a file cut short inside it is still of that kind.
PictureKind picture_kind_of(std::span<const std::uint8_t> bytes);

// No decoder looks at a byte past this far into a file.
std::size_t max_picture_extent();

// Reason::bad_options for options that need what this build does not do
// yet; the one place that decides which options a conversion takes.
Reason check_options(const Options& options);

// Decodes and fits a picture with the default options: the IndexedImage
// bmp2cbm encodes. index_offset is added, modulo 256, to every pixel index.
// The palette rule of a direct-colour picture takes path.
Reason decode_indexed(std::span<const std::uint8_t> bytes, IndexedImage& image, std::uint8_t index_offset = 0,
                      CodePath path = code_path());

// A BMP or PNG file decoded and fitted the same way, whatever its first
// bytes say (decode_bmp is what load_bmp gives).
Reason decode_bmp(std::span<const std::uint8_t> bytes, IndexedImage& image, std::uint8_t index_offset = 0);
Reason decode_png(std::span<const std::uint8_t> bytes, IndexedImage& image);

// Adds index_offset, modulo 256, to every pixel index of image.
void add_index_offset(IndexedImage& image, std::uint8_t index_offset);

// The same as a Picture: what a kind decoder that fits its own picture
// hands to decode_picture. Its table holds the whole 256-entry palette.
void picture_of_indexed(const IndexedImage& image, Picture& picture);

}  // namespace bmp2cbm

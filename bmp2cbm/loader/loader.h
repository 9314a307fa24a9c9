// The only place that knows every kind of picture: the kind told from the
// first bytes, decoding a picture of any kind (decode_picture in the public
// header), fitting it to a CBM file (index_picture) and the whole
// conversion (convert_picture).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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

// Reason::bad_options for values no option has: colours 1 or over 255, a
// dither or fit_size outside its enum; the one place that decides which
// options a conversion takes.
Reason check_options(const Options& options);

// The most pixels a picture may have when it is decoded to be scaled down
// (--fit-size) or cut into tiles: 2^26 (a 8192 x 8192 sheet), at most
// 256 MiB of direct colour.
inline constexpr std::uint64_t large_picture_pixels = std::uint64_t{1} << 26;

// No decoder looks at a byte past this far into a file under limits.
std::size_t picture_extent(const DecodeLimits& limits);

// Decodes bytes within max_pixels and options.frame (GIF: frame N composed;
// another kind with a frame other than 1: no_such_frame). conversion gets
// the decoded size (also after a too-large refusal, from the header) and,
// for a GIF file, its frames (count_gif_frames, for the warning on an
// animated one). The other fields of conversion are left as they are.
Reason decode_with_options(std::span<const std::uint8_t> bytes, const Options& options, std::uint64_t max_pixels,
                           Picture& picture, Conversion& conversion);

// index_picture and the encoding, as convert_picture does them after
// decoding, fit_size included: a picture over 65,535 pixels is scaled down
// with options.fit_size, else too_large. conversion is filled anew but for
// frames, which is kept.
Reason convert_decoded(const Picture& picture, const Options& options, CbmImage& cbm, Conversion& conversion);

// One palette for every picture of pictures (--shared-palette, the tiles of
// one sheet, the frames of one GIF), counting options.has_transparent,
// alpha_threshold and colours: without colours the exact union of the
// counted 6-bit colours (the key first when keyed, then ascending red x 4096
// + green x 64 + blue), too_many_colours (conversion.colours set) over 255
// entries; with colours N the union when it fits in N entries, else the
// key (when keyed) followed by choose_palette over the counted pixels of
// all pictures together (N - 1 entries with a key), taken every k-th pixel
// when they are more than 400,000. options.palette is not looked at.
// Pictures over 65,535 pixels count as they are (the caller scales or cuts
// them first when it wants the palette of what it encodes).
Reason make_shared_palette(std::span<const Picture* const> pictures, const Options& options, FixedPalette& palette,
                           Conversion& conversion);

// The palette a --palette file gives: a CBM file (its palette), a
// palettized BMP, PNG or GIF (its colour table in order; a GIF's table,
// padded by its format to a power of two, trimmed to its highest index in
// use + 1), or a palette file (palette_file.h; detail gets
// palette_file_fault_text on palette_file_unreadable). A direct-colour
// picture is palette_file_unreadable ("a picture without a colour table").
// palette_too_large over 255 entries.
Reason decode_palette_source(std::span<const std::uint8_t> bytes, FixedPalette& palette, std::string& detail);

// The frames of a GIF file (the images count_gif_frames reads, at least 1);
// 1 for any other kind.
unsigned frame_count(std::span<const std::uint8_t> bytes);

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

}  // namespace bmp2cbm

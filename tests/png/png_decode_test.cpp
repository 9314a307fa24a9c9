// The PNG decoder: every colour type and bit depth gives its samples as
// stated, every fault a file can have ends in its own reason, and running
// out of memory anywhere ends as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bmp2cbm/base/direct_colour_internal.h"
#include "bmp2cbm/png/png_decode_internal.h"
#include "support/bytes.h"
#include "support/failing_allocation.h"
#include "support/png_builder.h"
#include "support/prefixes.h"
#include "support/print_reason.h"
#include "bmp2cbm/loader/loader.h"

using namespace bmp2cbm;

namespace {

using namespace std::string_literals;

// 13 pixels at 1 bit fill a 2-byte row with 3 bits left over, and neither side is a multiple of 8,
// so packing and interlacing both meet partial bytes and blocks. The picture has 13 * 11 = 143
// pixels, so even when each has its own colour a direct-colour picture stays well below the size
// that MoreThan255Colours has refused. Larger sides could break that.
constexpr std::uint32_t test_width = 13;
constexpr std::uint32_t test_height = 11;

// A sample of channel c at x, y: bit_depth bits that vary over the picture.
std::uint32_t sample_at(std::uint32_t x, std::uint32_t y, int c, int bit_depth)
{
    // The arithmetic is unsigned and wraps modulo 2^32, so a position, channel and depth give the
    // same sample on each call. pack_rows and expected_samples depend on this: one writes the
    // samples into the file, the other computes them again for the comparison.
    const std::uint32_t mixed = (x * 40503u + y * 9973u + static_cast<std::uint32_t>(c) * 21011u) * 2654435761u;
    // The lowest 7 bits are dropped because the low bits of a product depend only on the low bits
    // of its factors and so vary least. The mask keeps values below 2^bit_depth: at depth 2 it is
    // 3, at depth 16 it is 65535.
    return (mixed >> 7) & ((1u << bit_depth) - 1);
}

// The sample widened or cut to 8 bits, as the decoder promises.
std::uint8_t to_8_bit_sample(std::uint32_t v, int bit_depth)
{
    // The factors map the largest sample of each depth to 255: 1 * 255, 3 * 85 and 15 * 17. A
    // 2-bit sample of 2 becomes 170. Samples of 16 bits lose their low byte without rounding, so
    // 0x12FF gives 0x12. Depth 8 takes the default branch unchanged.
    switch (bit_depth) {
    case 1: return static_cast<std::uint8_t>(v * 255);
    case 2: return static_cast<std::uint8_t>(v * 85);
    case 4: return static_cast<std::uint8_t>(v * 17);
    case 16: return static_cast<std::uint8_t>(v >> 8);
    default: return static_cast<std::uint8_t>(v);
    }
}

// Packs samples into PNG rows: high bits first below 8 bits, high byte
// first at 16.
Bytes pack_rows(std::uint32_t width, std::uint32_t height, int colour_type, int bit_depth, std::uint32_t modulo = 0)
{
    const int channels = png_channels(colour_type);
    // Rounds the bits of a row up to whole bytes: 13 grey pixels of 1 bit take (13 + 7) / 8 = 2
    // bytes, 13 RGB pixels of 16 bits take 78. Each row starts on a new byte, which is why bit is
    // reset for every y below.
    const std::size_t row_bytes = (std::size_t{width} * channels * bit_depth + 7) / 8;
    // The rows must start as zeros, since samples below 16 bits are ORed into place and the
    // padding bits at the end of a row are never written.
    Bytes rows(row_bytes * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::size_t bit = 0;
        for (std::uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                std::uint32_t v = sample_at(x, y, c, bit_depth);
                // Keeps palette indices inside PLTE. expected_samples takes the same remainder by
                // palette_entries, so a change to one needs the same change in the other. A modulo
                // of 0 means the samples are stored as they are.
                if (modulo != 0) {
                    v %= modulo;
                }
                std::uint8_t* row = rows.data() + y * row_bytes;
                if (bit_depth == 16) {
                    row[bit / 8] = static_cast<std::uint8_t>(v >> 8);
                    row[bit / 8 + 1] = static_cast<std::uint8_t>(v);
                } else {
                    // Moves the sample to the highest free bits of its byte. At depth 2 with bit
                    // at 2 the shift is 8 - 2 - 2 = 4, which puts the second pixel into bits 5 and
                    // 4. At depth 8 the shift is 0. No sample crosses a byte, as depths 1, 2, 4
                    // and 8 all divide 8.
                    row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bit_depth - bit % 8));
                }
                bit += static_cast<std::size_t>(bit_depth);
            }
        }
    }
    return rows;
}

// PLTE of count entries whose components are not multiples of 4.
Bytes plte_of(std::size_t count)
{
    Bytes plte(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // The cast keeps the low 8 bits, so entry 7 gets 7 * 37 + 5 = 264, stored as 8. As 37 is
        // odd, the red values of up to 256 entries all differ, and an index that went to the wrong
        // entry shows in the table's bytes.
        plte[3 * i] = static_cast<std::uint8_t>(i * 37 + 5);
        plte[3 * i + 1] = static_cast<std::uint8_t>(255 - i * 11);
        plte[3 * i + 2] = static_cast<std::uint8_t>(i * 3 + 130);
    }
    return plte;
}

struct Kind {
    int colour_type;
    int bit_depth;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter
// of a failed case, instead of dumping the bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* out) { *out << "type " << kind.colour_type << ", " << kind.bit_depth; }

// These are the 15 pairs of colour type and bit depth that PNG allows: grey 0, RGB 2, palette 3,
// grey with alpha 4 and RGB with alpha 6. Each runs with and without interlacing, so a TEST_P of
// EveryKind has 30 cases.
const Kind every_kind[] = {
    {0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1}, {3, 2},
    {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16},
};

// A palette picture uses only the first entries of a table of 2^depth - 1
// (at most 200), so PLTE is shorter than the depth allows.
std::uint32_t palette_entries(int bit_depth) { return std::min((1u << bit_depth) - 1, 200u) + (bit_depth == 1); }

PngPlan plan_of(const Kind& kind, bool interlaced)
{
    PngPlan plan{test_width, test_height, kind.colour_type, kind.bit_depth, interlaced, {}, {}};
    const bool palette = kind.colour_type == 3;
    // The rows are packed in picture order whether or not the plan is interlaced. The index limit
    // here and the PLTE length below come from the same palette_entries, which gives 2, 3, 15 and
    // 200 entries for depths 1, 2, 4 and 8. No index of a plan can therefore point past its table.
    plan.rows = pack_rows(test_width, test_height, kind.colour_type, kind.bit_depth,
                          palette ? palette_entries(kind.bit_depth) : 0);
    if (palette) {
        plan.plte = plte_of(palette_entries(kind.bit_depth));
    }
    return plan;
}

// The red, green and blue of direct-colour samples, their alpha dropped.
Bytes colours_of(const PngSamples& samples)
{
    if (is_palettized(samples)) {
        return samples.samples;
    }
    Bytes rgb;
    // Steps over whole RGBA pixels and copies the first three bytes of each, so the sample count
    // must be a multiple of rgba_pixel_size. Palette pictures have returned above, as their
    // samples are indices with no alpha beside them.
    for (std::size_t i = 0; i < samples.samples.size(); i += rgba_pixel_size) {
        rgb.insert(rgb.end(), {samples.samples[i], samples.samples[i + 1], samples.samples[i + 2]});
    }
    return rgb;
}

// What read_png_samples must give: indices, or red, green and blue (the
// alpha beside them is checked in Alpha below).
Bytes expected_samples(const Kind& kind)
{
    Bytes samples;
    for (std::uint32_t y = 0; y < test_height; ++y) {
        for (std::uint32_t x = 0; x < test_width; ++x) {
            if (kind.colour_type == 3) {
                samples.push_back(
                    static_cast<std::uint8_t>(sample_at(x, y, 0, kind.bit_depth) % palette_entries(kind.bit_depth)));
                continue;
            }
            // Bit 2 of a PNG colour type means that colour is used: types 2 and 6 have it, 0 and 4
            // do not. A grey pixel is expected as its single channel repeated three times, so the
            // loop below asks for channel 0 each time.
            const bool grey = (kind.colour_type & 2) == 0;
            for (int c = 0; c < 3; ++c) {
                samples.push_back(to_8_bit_sample(sample_at(x, y, grey ? 0 : c, kind.bit_depth), kind.bit_depth));
            }
        }
    }
    return samples;
}

class EveryKind : public testing::TestWithParam<std::tuple<Kind, bool>> {};

// Checks the two stages on one file: first the samples of read_png_samples against values computed
// without the decoder, then the finished image of decode_png against a reference. A failure in the
// first half points to reading, one in the second half alone to the indexing or the palette.
TEST_P(EveryKind, GivesItsSamplesWidenedAndItsPicture)
{
    const auto [kind, interlaced] = GetParam();
    const Bytes file = make_png(plan_of(kind, interlaced));
    ASSERT_FALSE(file.empty());
    PngSamples samples;
    ASSERT_EQ(read_png_samples(file, samples), Reason::ok);
    EXPECT_EQ(samples.width, test_width);
    EXPECT_EQ(samples.height, test_height);
    EXPECT_EQ(samples.colour_type, kind.colour_type);
    EXPECT_EQ(samples.bit_depth, kind.bit_depth);
    EXPECT_EQ(samples.interlaced, interlaced);
    const Bytes expected = expected_samples(kind);
    EXPECT_EQ(colours_of(samples), expected);

    IndexedImage image;
    ASSERT_EQ(decode_png(file, image), Reason::ok);
    IndexedImage reference;
    if (kind.colour_type == 3) {
        EXPECT_EQ(samples.plte, plte_of(palette_entries(kind.bit_depth)));
        reference.width = static_cast<std::uint16_t>(test_width);
        reference.height = static_cast<std::uint16_t>(test_height);
        reference.pixels = expected;
        // Entries behind the end of PLTE must come out as zero, so the reference is cleared before
        // the components are written. At depth 1 only 2 * 3 = 6 components are set and all the
        // others are compared with 0.
        reference.palette.fill(0);
        const Bytes plte = plte_of(palette_entries(kind.bit_depth));
        std::transform(plte.begin(), plte.end(), reference.palette.begin(), to_6_bits);
    } else {
        // The reference for direct colour comes from index_direct_colours itself, run on the
        // expected RGB bytes. This shows that decode_png hands over the right colours and size,
        // not that the indexing is right.
        ASSERT_EQ(index_direct_colours(packed_rgb_rows(expected.data(), test_width, test_height), reference), Reason::ok);
    }
    EXPECT_EQ(image.width, reference.width);
    EXPECT_EQ(image.height, reference.height);
    EXPECT_EQ(image.pixels, reference.pixels);
    EXPECT_EQ(image.palette, reference.palette);
}

// Any prefix of the file is truncated, until the whole file is there.
TEST_P(EveryKind, PrefixesAreTruncatedThenWhole)
{
    const auto [kind, interlaced] = GetParam();
    const Bytes file = make_png(plan_of(kind, interlaced));
    ASSERT_FALSE(file.empty());
    const auto decode = [](std::span<const std::uint8_t> bytes, IndexedImage& image) {
        return decode_png(bytes, image);
    };
    EXPECT_EQ(expect_prefixes_truncated_then_whole("file", file, decode), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Png, EveryKind, testing::Combine(testing::ValuesIn(every_kind), testing::Bool()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique, so the text of PrintTo with its
                             // comma and spaces would not do. The kind {3, 2} interlaced becomes
                             // Type3Depth2Interlaced.
                             const Kind kind = std::get<0>(info.param);
                             return "Type" + std::to_string(kind.colour_type) + "Depth" +
                                    std::to_string(kind.bit_depth) +
                                    (std::get<1>(info.param) ? "Interlaced" : "");
                         });

// The RGB picture most fault cases start from.
PngPlan rgb_plan()
{
    return plan_of({2, 8}, false);
}

Bytes rgb_file() { return make_png(rgb_plan()); }

// The filtered, uncompressed rows of a plan that is not interlaced (filter
// type 0 on every row), with extra bytes behind them.
Bytes raw_image_data(const PngPlan& plan, std::size_t extra = 0)
{
    const std::size_t row_bytes = png_row_bytes(plan);
    Bytes raw;
    for (std::size_t y = 0; y < plan.height; ++y) {
        // Each row of image data starts with its filter type, and 0 means the bytes stand as they
        // are. An RGB row is thus 1 + 39 = 40 bytes and the picture 440. Byte 0 of the result is
        // the first filter type, which the BadFilterType case turns into 7, while PNG defines only
        // 0 to 4.
        raw.push_back(0);
        raw.insert(raw.end(), plan.rows.begin() + static_cast<std::ptrdiff_t>(y * row_bytes),
                   plan.rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * row_bytes));
    }
    raw.insert(raw.end(), extra, 0x5A);
    return raw;
}

// A file of the RGB plan assembled by hand from its chunks.
Bytes rgb_file_with(const Bytes& ihdr, const Bytes& idat_data, const Bytes& between = {})
{
    return concatenated({png_signature, png_chunk("IHDR", ihdr), between, png_chunk("IDAT", idat_data),
                         png_chunk("IEND", {})});
}

// ihdr_data takes the bit depth before the colour type, the reverse of Kind and PngPlan, so 8, 2
// here is the same picture as {2, 8} in rgb_plan.
Bytes rgb_ihdr() { return ihdr_data(test_width, test_height, 8, 2, false); }

Bytes with_byte_changed(Bytes file, std::size_t at, std::uint8_t xor_mask = 0x01)
{
    // XOR with a mask other than zero is sure to change the byte, whatever it held, which storing
    // a fixed value would not be. The position must lie inside the file, as nothing checks it. The
    // file is taken by value, so the caller's copy stays whole.
    file[at] ^= xor_mask;
    return file;
}

Bytes first_bytes(const Bytes& file, std::size_t count) { return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(count)); }

// The data of the first IDAT chunk changed at offset (from the end when
// negative), with the chunk's CRC made right again.
Bytes with_idat_data_changed(const Bytes& file, std::ptrdiff_t offset)
{
    const PngChunkPlace idat = find_png_chunk(file, "IDAT");
    // A chunk is 4 bytes of length, 4 of type, its data and 4 of CRC, so the data runs from start
    // + 8 to end - 4.
    Bytes data(file.begin() + static_cast<std::ptrdiff_t>(idat.start + 8),
               file.begin() + static_cast<std::ptrdiff_t>(idat.end - 4));
    // An offset of -1 names the last data byte: with 100 bytes, 100 - 1 = 99. In a stream that
    // fits one IDAT this is the last byte of the Adler-32.
    const std::size_t at = offset >= 0 ? static_cast<std::size_t>(offset) : data.size() - static_cast<std::size_t>(-offset);
    // At offset 0 this changes the 16-bit zlib header by 16 * 256 = 4096. The header must be a
    // multiple of 31 and 4096 is not, so the changed header fails its check whatever it was
    // before.
    data[at] ^= 0x10;
    Bytes chunk = png_chunk("IDAT", data);
    Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(idat.start));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(idat.end), file.end());
    return out;
}

Bytes text_chunk(const std::string& type)
{
    // The s suffix keeps the zero byte that ends the keyword. Built from a plain character
    // pointer, the string would stop there and hold 7 bytes instead of 14.
    const std::string text = "Comment\0a note"s;
    return png_chunk(type, Bytes(text.begin(), text.end()));
}

// A chunk with its CRC changed.
Bytes with_bad_crc(Bytes chunk)
{
    chunk.back() ^= 0x80;
    return chunk;
}

Bytes palette_file(std::size_t plte_entries, std::uint8_t largest_index)
{
    // Eight indices in two rows of four, with the one under test at the start of the second row.
    // The others go up to 3, so plte_entries must be at least 4 for largest_index alone to decide
    // the outcome: with 5 entries, 4 is the last good index and 5 the first bad one.
    PngPlan plan{4, 2, 3, 8, false, {0, 1, 2, 3, largest_index, 1, 0, 1}, plte_of(plte_entries)};
    return make_png(plan);
}

// count pixels of different 6-bit colours.
Bytes distinct_rgb_pixels(std::size_t count)
{
    Bytes rgb;
    for (std::size_t i = 0; i < count; ++i) {
        // Steps of 4 keep the colours apart once they are cut to 6 bits. Pixel 65 is (4, 4, 7) and
        // pixel 299 is (172, 16, 7). Red and green together give 64 * 64 = 4096 colours, and a
        // larger count would take green past 8 bits and repeat them.
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(4 * (i % 64)), static_cast<std::uint8_t>(4 * (i / 64)), 7});
    }
    return rgb;
}

// name also becomes the name of the test, so it must be unique and made of letters and digits
// only. The struct keeps just the pointer, so the text must outlive it, as a string literal does.
struct FaultCase {
    const char* name;
    Bytes file;
    Reason reason;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

// The compressed rows of the RGB plan in two IDAT chunks, the first one
// holding first_size bytes, with between standing between them.
Bytes rgb_file_in_two_idats(const Bytes& between, std::size_t first_size = 30)
{
    const Bytes compressed = zlib_compressed(raw_image_data(rgb_plan()));
    // first_size must not exceed the length of the compressed stream. The stream may be cut
    // anywhere, since PNG joins the data of consecutive IDAT chunks: StreamEndInALaterIdat moves
    // the last 3 of the 4 Adler-32 bytes into the second chunk.
    const Bytes first = first_bytes(compressed, first_size);
    const Bytes second(compressed.begin() + static_cast<std::ptrdiff_t>(first_size), compressed.end());
    return concatenated({png_signature, png_chunk("IHDR", rgb_ihdr()), png_chunk("IDAT", first), between,
                         png_chunk("IDAT", second), png_chunk("IEND", {})});
}

std::vector<FaultCase> fault_cases()
{
    const Bytes rgb = rgb_file();
    // These places are offsets into rgb and hold only in files whose bytes up to that point are
    // unchanged. ChunkLengthOver31Bits uses idat.start after an insertion because the new chunk
    // begins exactly where IDAT began, so its length field is there.
    const PngChunkPlace ihdr = find_png_chunk(rgb, "IHDR");
    const PngChunkPlace idat = find_png_chunk(rgb, "IDAT");
    const PngChunkPlace iend = find_png_chunk(rgb, "IEND");
    const Bytes raw = raw_image_data(rgb_plan());
    const Bytes tail = {rgb.begin() + static_cast<std::ptrdiff_t>(ihdr.end), rgb.end()};
    // Puts another IHDR with a right CRC before the untouched rest of the file, so that its fields
    // cause the refusal and not its checksum. In the 13 data bytes, 0 to 7 are width and height, 8
    // the depth, 9 the colour type, 10 the compression, 11 the filter and 12 the interlace method.
    const auto with_ihdr = [&tail](const Bytes& data) { return concatenated({png_signature, png_chunk("IHDR", data), tail}); };
    // Most cases change one thing in a good file. Pixels65536 has sides that fit, but 256 * 256 is
    // one pixel over 65535. The two TooLarge cases add a later fault or cut the file, and fix that
    // the size from IHDR is judged first. A capital first letter marks a chunk as critical, so
    // ABCD is refused while abCd is skipped.
    return {
        {"NotAPng", Bytes{'P', '6', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 0, 0, 0}, Reason::unknown_kind},
        {"SignatureWithTextLineEnds", concatenated({{0x89, 'P', 'N', 'G', '\r', '\r', '\n', 0x1A, '\n'}, tail}), Reason::unknown_kind},
        {"CutInSignature", first_bytes(rgb, 5), Reason::png_truncated},
        {"SignatureOnly", first_bytes(rgb, 8), Reason::png_truncated},
        {"CutInIhdr", first_bytes(rgb, ihdr.end - 3), Reason::png_truncated},
        {"CutInIdat", first_bytes(rgb, idat.start + 20), Reason::png_truncated},
        {"CutBeforeIend", first_bytes(rgb, iend.start), Reason::png_truncated},
        {"CutInIendCrc", first_bytes(rgb, rgb.size() - 1), Reason::png_truncated},
        {"IhdrCrc", with_byte_changed(rgb, ihdr.end - 1), Reason::png_damaged},
        {"IdatCrc", with_byte_changed(rgb, idat.end - 2), Reason::png_damaged},
        {"IendCrc", with_byte_changed(rgb, rgb.size() - 1), Reason::png_damaged},
        {"AncillaryCrcBeforeIdat", insert_png_chunk(rgb, "IDAT", with_bad_crc(text_chunk("tEXt"))), Reason::png_damaged},
        {"AncillaryCrcBehindIdat", insert_png_chunk(rgb, "IEND", with_bad_crc(text_chunk("tEXt"))), Reason::png_damaged},
        {"UnknownAncillaryCrc", insert_png_chunk(rgb, "IDAT", with_bad_crc(png_chunk("prVt", {1, 2, 3}))), Reason::png_damaged},
        {"ZlibHeader", with_idat_data_changed(rgb, 0), Reason::png_damaged},
        // The Adler-32 of the inflated data is not checked, as the CRC of
        // every IDAT chunk is; the stream must still hold it.
        {"ZlibAdler32UnderARightCrc", with_idat_data_changed(rgb, -1), Reason::ok},
        {"ZlibAdler32UnderItsOldCrc", with_byte_changed(rgb, idat.end - 5), Reason::png_damaged},
        {"ZlibStreamCutBeforeItsAdler32", rgb_file_with(rgb_ihdr(), first_bytes(zlib_compressed(raw), zlib_compressed(raw).size() - 4)), Reason::png_damaged},
        {"ZlibStreamCutInItsAdler32", rgb_file_with(rgb_ihdr(), first_bytes(zlib_compressed(raw), zlib_compressed(raw).size() - 1)), Reason::png_damaged},
        {"ZlibDataInTheMiddle", with_idat_data_changed(rgb, 40), Reason::png_damaged},
        {"ExtraDataBehindTheImage", rgb_file_with(rgb_ihdr(), zlib_compressed(raw_image_data(rgb_plan(), 100))), Reason::png_damaged},
        {"TooLittleImageData", rgb_file_with(rgb_ihdr(), zlib_compressed(first_bytes(raw, raw.size() - 5))), Reason::png_damaged},
        {"BadFilterType", rgb_file_with(rgb_ihdr(), zlib_compressed(with_byte_changed(raw, 0, 0x07))), Reason::png_damaged},
        {"IdatMissing", remove_png_chunks(rgb, "IDAT"), Reason::png_damaged},
        {"IdatBehindTheEndOfTheStream", insert_png_chunk(rgb, "IEND", png_chunk("IDAT", {0})), Reason::ok},
        {"IdatBehindAnotherChunk", insert_png_chunk(insert_png_chunk(rgb, "IEND", text_chunk("tEXt")), "IEND", png_chunk("IDAT", {0})), Reason::png_damaged},
        {"AncillaryChunkOutOfPlace", insert_png_chunk(palette_file(5, 4), "PLTE", png_chunk("bKGD", {1})), Reason::ok},
        {"TwoIdats", rgb_file_in_two_idats({}), Reason::ok},
        {"StreamEndInALaterIdat", rgb_file_in_two_idats({}, zlib_compressed(raw).size() - 3), Reason::ok},
        {"KibibytesOfImageDataBehindTheStream", insert_png_chunk(rgb, "IEND", png_chunk("IDAT", Bytes(2000, 0))), Reason::png_data_behind_rows},
        {"ImageDataInflatingFarPastTheRows", rgb_file_with(rgb_ihdr(), zlib_compressed(raw_image_data(rgb_plan(), 1 << 24))), Reason::png_data_behind_rows},
        {"IdatsSplitByAChunk", rgb_file_in_two_idats(text_chunk("tEXt")), Reason::png_damaged},
        {"SecondIhdr", insert_png_chunk(rgb, "IDAT", png_chunk("IHDR", rgb_ihdr())), Reason::png_damaged},
        {"ChunkBeforeIhdr", concatenated({png_signature, text_chunk("tEXt"), {rgb.begin() + 8, rgb.end()}}), Reason::png_first_chunk},
        {"UnknownCriticalChunk", insert_png_chunk(rgb, "IDAT", png_chunk("ABCD", {1, 2})), Reason::png_damaged},
        {"UnknownAncillaryChunk", insert_png_chunk(rgb, "IDAT", png_chunk("abCd", {1, 2})), Reason::ok},
        {"ChunkLengthOver31Bits", [&] { Bytes f = insert_png_chunk(rgb, "IDAT", png_chunk("abCd", {})); put_be32(f, idat.start, 0x80000000u); return f; }(), Reason::png_damaged},
        {"BytesBehindIend", concatenated({rgb, Bytes(100, 0xEE)}), Reason::ok},
        {"BitDepth3", with_ihdr(ihdr_data(test_width, test_height, 3, 2, false)), Reason::png_damaged},
        {"RgbOfDepth4", with_ihdr(ihdr_data(test_width, test_height, 4, 2, false)), Reason::png_damaged},
        {"ColourType1", with_ihdr(ihdr_data(test_width, test_height, 8, 1, false)), Reason::png_damaged},
        {"InterlaceMethod2", [&] { Bytes d = rgb_ihdr(); d[12] = 2; return with_ihdr(d); }(), Reason::png_damaged},
        {"CompressionMethod1", [&] { Bytes d = rgb_ihdr(); d[10] = 1; return with_ihdr(d); }(), Reason::png_damaged},
        {"FilterMethod1", [&] { Bytes d = rgb_ihdr(); d[11] = 1; return with_ihdr(d); }(), Reason::png_damaged},
        {"WidthZero", with_ihdr(ihdr_data(0, test_height, 8, 2, false)), Reason::png_damaged},
        {"WidthOver31Bits", with_ihdr(ihdr_data(0x80000000u, 1, 8, 2, false)), Reason::png_damaged},
        {"Width65536", with_ihdr(ihdr_data(65536, 1, 8, 2, false)), Reason::png_too_large},
        {"Height70000", with_ihdr(ihdr_data(1, 70000, 8, 2, false)), Reason::png_too_large},
        {"Pixels65536", with_ihdr(ihdr_data(256, 256, 8, 2, false)), Reason::png_too_large},
        {"TooLargeBeforeAFaultBehindIhdr", concatenated({png_signature, png_chunk("IHDR", ihdr_data(300, 300, 8, 2, false)),
                                                         with_bad_crc(text_chunk("tEXt")), {rgb.begin() + static_cast<std::ptrdiff_t>(ihdr.end), rgb.end()}}), Reason::png_too_large},
        {"TooLargeCutBehindIhdr", concatenated({png_signature, png_chunk("IHDR", ihdr_data(300, 300, 8, 2, false))}), Reason::png_too_large},
        {"PlteMissing", remove_png_chunks(palette_file(5, 4), "PLTE"), Reason::png_damaged},
        {"PlteBehindIdat", [] { const Bytes f = palette_file(5, 4); const PngChunkPlace p = find_png_chunk(f, "PLTE");
                                 // The chunk is copied from f, where p was measured, and not from
                                 // the file it has been removed from, in which the same offsets
                                 // name other bytes.
                                 return insert_png_chunk(remove_png_chunks(f, "PLTE"), "IEND", {f.begin() + static_cast<std::ptrdiff_t>(p.start), f.begin() + static_cast<std::ptrdiff_t>(p.end)}); }(), Reason::png_damaged},
        {"SecondPlte", insert_png_chunk(palette_file(5, 4), "IDAT", png_chunk("PLTE", plte_of(5))), Reason::png_damaged},
        {"PlteInAGreyPicture", insert_png_chunk(make_png(plan_of({0, 8}, false)), "IDAT", png_chunk("PLTE", plte_of(5))), Reason::png_damaged},
        {"LastIndexOfPlte", palette_file(5, 4), Reason::ok},
        {"IndexPastPlte", palette_file(5, 5), Reason::png_index_past_plte},
        {"IndexFarPastPlte", palette_file(5, 255), Reason::png_index_past_plte},
        {"InvalidTrnsIsIgnored", insert_png_chunk(rgb, "IDAT", png_chunk("tRNS", {1, 2, 3})), Reason::ok},
        {"MoreThan255Colours", make_png({20, 15, 2, 8, false, distinct_rgb_pixels(300), {}}), Reason::too_many_colours},
    };
}

// read_png_samples gives every reason of decode_png but those of the
// palette rules, which come only once the samples are read.
Reason expected_read_reason(Reason decoded)
{
    return decoded == Reason::png_index_past_plte || decoded == Reason::too_many_colours ? Reason::ok : decoded;
}

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, EndInTheirReasonAndLeaveTheImageEmpty)
{
    IndexedImage image;
    // Old contents are put in first, so that an empty image afterwards shows that decode_png
    // cleared it and not that it was never touched. The samples below are filled for the same
    // reason.
    image.width = 9;
    image.pixels.assign(3, 1);
    const Reason reason = decode_png(GetParam().file, image);
    ASSERT_EQ(reason, GetParam().reason);
    if (reason != Reason::ok) {
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_TRUE(all_zero(image.palette));
    }
    PngSamples samples;
    samples.samples.assign(3, 1);
    // The same file goes through the first stage alone. A palette index past PLTE or too many
    // colours must pass here, which fixes that these rules belong to the later stage.
    const Reason read = read_png_samples(GetParam().file, samples);
    EXPECT_EQ(read, expected_read_reason(GetParam().reason));
    if (read != Reason::ok) {
        EXPECT_TRUE(samples.samples.empty());
        EXPECT_TRUE(samples.plte.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Png, Faults, testing::ValuesIn(fault_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture of samples as read: libpng refuses a palette picture without
// PLTE, so only samples made by hand show that reason. tRNS gives the alpha
// of the entries it covers; the others are opaque.
TEST(PaletteSamples, NeedPlteEntriesForEveryIndex)
{
    const auto samples_of = [](Bytes indices, Bytes plte) {
        PngSamples samples;
        // The width is taken from the number of indices, so this must come before indices is moved
        // from below.
        samples.width = static_cast<std::uint16_t>(indices.size());
        samples.height = 1;
        samples.colour_type = png_colour_type_palette;
        samples.bit_depth = 8;
        samples.samples = std::move(indices);
        samples.plte = std::move(plte);
        return samples;
    };
    Picture picture;
    EXPECT_EQ(picture_of_samples(samples_of({0, 0}, {}), picture), Reason::png_no_plte);
    EXPECT_TRUE(picture.table.empty() && picture.indices.empty());
    EXPECT_EQ(picture_of_samples(samples_of({0, 1}, plte_of(1)), picture), Reason::png_index_past_plte);
    EXPECT_TRUE(picture.table.empty() && picture.indices.empty());
    // Two entries, of which the single tRNS byte covers only the first: entry 0 gets alpha 17 and
    // entry 1 stays at 255. The picture is the one the failed calls left empty.
    PngSamples with_trns = samples_of({1, 0, 1}, {255, 4, 3, 8, 7, 252});
    with_trns.trns = {17};
    ASSERT_EQ(picture_of_samples(std::move(with_trns), picture), Reason::ok);
    EXPECT_EQ(picture.width, 3u);
    EXPECT_EQ(picture.height, 1u);
    EXPECT_EQ(picture.indices, (Bytes{1, 0, 1}));
    EXPECT_EQ(picture.table, (std::vector<Rgba8>{{255, 4, 3, 17}, {8, 7, 252, 255}}));

    IndexedImage image;
    Conversion conversion;
    ASSERT_EQ(index_picture(picture, Options{}, image, conversion), Reason::ok);
    Palette palette{};
    // The 8-bit components divided by 4 and rounded down: 255 gives 63, 4 gives 1, 3 gives 0, and
    // 7 gives 1 where rounding to the nearest would give 2. Entries keep their order and the rest
    // of the palette stays zero.
    const Bytes entries = {63, 1, 0, 2, 1, 63};
    std::copy(entries.begin(), entries.end(), palette.begin());
    EXPECT_EQ(image.palette, palette);
    EXPECT_EQ(image.pixels, (Bytes{1, 0, 1}));
}

// Chunks that would change the colours in other readers change nothing
// here: the samples are used as stored.
TEST(AncillaryChunks, ChangeNoSample)
{
    const Bytes plain = rgb_file();
    const Bytes iccp_data = [] {
        // An iCCP chunk holds a name, a zero byte that ends it, a compression method of 0 and the
        // compressed profile, hence the two zeros. The 400 bytes of 7 are no valid ICC profile,
        // and the file must still be read.
        const std::string name = "profile\0\0"s;
        Bytes data(name.begin(), name.end());
        const Bytes profile = zlib_compressed(Bytes(400, 7));
        data.insert(data.end(), profile.begin(), profile.end());
        return data;
    }();
    Bytes dressed = plain;
    // The gAMA value 0x3A98 is 15000, a gamma of 0.15, which would change the samples plainly if
    // it were applied. Each chunk is inserted directly before IDAT, so they end up in the order
    // listed here.
    for (const Bytes& chunk : {png_chunk("gAMA", {0, 0, 0x3A, 0x98}),
                               png_chunk("cHRM", Bytes(32, 9)),
                               png_chunk("sRGB", {0}),
                               png_chunk("iCCP", iccp_data),
                               png_chunk("sBIT", {3, 3, 3}),
                               png_chunk("tRNS", {0, 1, 0, 2, 0, 3}),
                               png_chunk("bKGD", {0, 1, 0, 2, 0, 3}),
                               text_chunk("tEXt"), text_chunk("iTXt"), text_chunk("zTXt")}) {
        dressed = insert_png_chunk(dressed, "IDAT", chunk);
    }
    dressed = insert_png_chunk(dressed, "IEND", text_chunk("tEXt"));
    PngSamples expected;
    PngSamples got;
    ASSERT_EQ(read_png_samples(plain, expected), Reason::ok);
    ASSERT_EQ(read_png_samples(dressed, got), Reason::ok);
    // tRNS makes one colour transparent, and changes no colour.
    EXPECT_EQ(colours_of(got), colours_of(expected));
}

// Alpha comes beside the colour and does not hide it: fully transparent
// pixels keep the colour they store. tRNS gives alpha 0 to its colour and
// 255 to every other; without alpha or tRNS every pixel is opaque. The
// conversion goes by the colours alone.
TEST(Alpha, IsKeptBesideTheColour)
{
    PngPlan rgba{3, 1, 6, 8, false, {10, 20, 30, 0, 200, 100, 50, 255, 10, 20, 30, 128}, {}};
    PngSamples samples;
    ASSERT_EQ(read_png_samples(make_png(rgba), samples), Reason::ok);
    EXPECT_EQ(samples.samples, (Bytes{10, 20, 30, 0, 200, 100, 50, 255, 10, 20, 30, 128}));
    // The 16-bit samples are stored high byte first. Grey 0x1234 becomes 0x12 in all three
    // colours, and 0xFEDC becomes 0xFE, where rounding would give 0xFF. Alpha is cut in the same
    // way.
    PngPlan grey_alpha{2, 1, 4, 16, false, {0x12, 0x34, 0, 0, 0xFE, 0xDC, 0xFF, 0xFF}, {}};
    ASSERT_EQ(read_png_samples(make_png(grey_alpha), samples), Reason::ok);
    EXPECT_EQ(samples.samples, (Bytes{0x12, 0x12, 0x12, 0, 0xFE, 0xFE, 0xFE, 0xFF}));

    PngPlan rgb{3, 1, 2, 8, false, {1, 2, 3, 4, 5, 6, 1, 2, 3}, {}};
    const Bytes opaque = make_png(rgb);
    ASSERT_EQ(read_png_samples(opaque, samples), Reason::ok);
    EXPECT_EQ(samples.samples, (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 1, 2, 3, 255}));
    // For RGB, tRNS holds one 16-bit value per channel, here 1, 2 and 3. The first and third
    // pixels match and get alpha 0, the second keeps 255.
    const Bytes keyed = insert_png_chunk(opaque, "IDAT", png_chunk("tRNS", {0, 1, 0, 2, 0, 3}));
    ASSERT_EQ(read_png_samples(keyed, samples), Reason::ok);
    EXPECT_EQ(samples.samples, (Bytes{1, 2, 3, 0, 4, 5, 6, 255, 1, 2, 3, 0}));
    // A tRNS libpng finds wrong (too short for a colour) refuses nothing:
    // the file reads as without it.
    const Bytes wrong_trns = insert_png_chunk(opaque, "IDAT", png_chunk("tRNS", {0, 1}));
    ASSERT_EQ(read_png_samples(wrong_trns, samples), Reason::ok);
    EXPECT_EQ(samples.samples, (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 1, 2, 3, 255}));

    IndexedImage from_opaque;
    IndexedImage from_keyed;
    ASSERT_EQ(decode_png(opaque, from_opaque), Reason::ok);
    ASSERT_EQ(decode_png(keyed, from_keyed), Reason::ok);
    EXPECT_EQ(from_keyed.pixels, from_opaque.pixels);
    EXPECT_EQ(from_keyed.palette, from_opaque.palette);
}

// The sides of the data model: a row of 65,535 pixels and a column of as
// many load; one pixel more does not.
TEST(DataModel, HoldsPicturesOfUpTo65535Pixels)
{
    IndexedImage image;
    // 65535 pixels of 1 bit need (65535 + 7) / 8 = 8192 bytes, with one bit of padding at the end.
    const PngPlan row{65535, 1, 0, 1, false, Bytes(8192, 0x5A), {}};
    ASSERT_EQ(decode_png(make_png(row), image), Reason::ok);
    EXPECT_EQ(image.width, 65535);
    EXPECT_EQ(image.height, 1);
    // Each row is a single 2-bit pixel in a byte of its own, so there are 65535 bytes. 0x40 has 01
    // in its top two bits, which is index 1, the last of the two PLTE entries. Interlacing adds a
    // picture in which several passes have no pixels.
    const PngPlan column{1, 65535, 3, 2, true, Bytes(65535, 0x40), plte_of(2)};
    ASSERT_EQ(decode_png(make_png(column), image), Reason::ok);
    EXPECT_EQ(image.height, 65535);
    EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(), [](std::uint8_t i) { return i == 1; }));
    // Both sides fit 16 bits, but the picture has 131070 pixels, so it is the product that must be
    // refused.
    const PngPlan over{65535, 2, 0, 1, false, Bytes(16384, 0), {}};
    EXPECT_EQ(decode_png(make_png(over), image), Reason::png_too_large);
}

// A file that would need bytes past max_png_extent is too large; its
// prefixes below the extent are truncated.
TEST(Extent, ReachingPastItIsTooLarge)
{
    // The small first letter makes prVt ancillary, so only its size can matter. It stands before
    // IDAT, which puts the image data behind the extent.
    const Bytes big = insert_png_chunk(rgb_file(), "IDAT", png_chunk("prVt", Bytes(max_png_extent, 1)));
    IndexedImage image;
    EXPECT_EQ(decode_png(big, image), Reason::png_past_extent);
    // A file cut at exactly max_png_extent bytes still counts as reaching past it, because the
    // decoder would need more than the extent holds. With half as many bytes the file itself ends
    // first, and the reason is truncation.
    EXPECT_EQ(decode_png(first_bytes(big, max_png_extent), image), Reason::png_past_extent);
    EXPECT_EQ(decode_png(first_bytes(big, max_png_extent / 2), image), Reason::png_truncated);
    // The 1024 bytes left free must hold the signature, the frame of the added chunk and the whole
    // small picture. The assertion below fails if rgb_file outgrows that room.
    const Bytes just_fits = insert_png_chunk(rgb_file(), "IDAT", png_chunk("prVt", Bytes(max_png_extent - 1024, 1)));
    ASSERT_LE(just_fits.size(), max_png_extent);
    EXPECT_EQ(decode_png(just_fits, image), Reason::ok);
}

// Running out of memory at any allocation, libpng's and zlib's own
// included, ends as no_memory with the image left empty: palette and
// direct colour, interlaced or not, and a picture refused only once its
// colours are counted. The checks inside a run allocate nothing.
struct MemoryCase {
    const char* name;
    Bytes file;
    Reason reason;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

std::vector<MemoryCase> memory_cases()
{
    return {
        {"Palette8", make_png(plan_of({3, 8}, false)), Reason::ok},
        {"Palette2Interlaced", make_png(plan_of({3, 2}, true)), Reason::ok},
        {"Rgb8", make_png(plan_of({2, 8}, false)), Reason::ok},
        {"Grey16Interlaced", make_png(plan_of({0, 16}, true)), Reason::ok},
        {"MoreThan255Colours", make_png({20, 15, 2, 8, false, distinct_rgb_pixels(300), {}}), Reason::too_many_colours},
    };
}

class OutOfMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemory, EndsAsNoMemoryAtEveryAllocation)
{
    // The file is built before the failing runs start, so making it takes no part in the
    // allocations that are made to fail.
    const Bytes& file = GetParam().file;
    ASSERT_FALSE(file.empty());
    // GoogleTest's own checks may allocate, so the runs only record their result here and it is
    // checked after the last one. Once false it stays false, so a single run that leaves data
    // behind fails the test.
    bool empty_on_failure = true;
    expect_every_allocation_failure_handled(
        [&] {
            IndexedImage image;
            const Reason reason = decode_png(file, image);
            const bool empty = image.pixels.empty() && all_zero(image.palette);
            // Any reason but ok demands an empty image, which includes the too_many_colours of an
            // undisturbed run. The image is new in each run, so nothing carries over from an
            // earlier failure.
            empty_on_failure = empty_on_failure && (reason == Reason::ok || empty);
            return reason;
        },
        GetParam().reason);
    EXPECT_TRUE(empty_on_failure);
}

INSTANTIATE_TEST_SUITE_P(Png, OutOfMemory, testing::ValuesIn(memory_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

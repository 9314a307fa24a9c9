// What bmp2cbm costs on hostile PNG files: zlib streams that inflate to
// gigabytes, in the image data and in text chunks, a million tiny chunks
// and a 1 GiB sparse file. Each ends with a documented status at the cost
// of reading a few MiB at most.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "bmp2cbm/png/png_decode.h"
#include "support/bytes.h"
#include "support/measured_run.h"
#include "support/png_builder.h"
#include "support/process.h"
#include "support/sanitized.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using bmp2cbm::max_png_extent;

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// bmp2cbm's exit statuses.
constexpr int converted = 0;
constexpr int too_large = 7;
constexpr int corrupt = 8;

// A small picture in a huge file converts after the one read (one_read).
// Image data refused within that read costs the same but for the time:
// behind the last row the decoder inflates a few KiB more of the stream,
// which makes some MiB of zeros, before it refuses the rest; the one read
// bounds that work (going on to the end of the stream would read on).
constexpr CostAllowance one_read_inflated{one_read.extra_bytes, one_read.extra_calls, one_read.extra_rss_kib, 0};
// A file below max_png_extent (2 MiB) is read whole at once: one read call
// of its size more than a small file, and as much memory more. The decoder
// goes through each chunk once, checking its CRC, which takes a few times
// a small run's time; inflating a text chunk of a gigabyte would take a
// hundred times more.
constexpr CostAllowance read_whole(std::size_t size)
{
    const auto kib = static_cast<long>(size / 1024);
    return {static_cast<long long>(size) + other_reads_slack, 1, kib + 1024, 20};
}
// A larger file is read up to the extent, once.
constexpr CostAllowance reads_up_to_the_extent = reads_to_the_extent((sanitized ? 8 : 4) * 1024);

// The filtered rows of a 16 x 16 RGB picture of four colours in bands.
constexpr std::uint32_t side = 16;

Bytes raw_rows()
{
    Bytes raw;
    for (std::uint32_t y = 0; y < side; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < side; ++x) {
            const auto band = static_cast<std::uint8_t>((x / 4 + y / 4) % 4);
            raw.insert(raw.end(), {static_cast<std::uint8_t>(band * 60), 90, static_cast<std::uint8_t>(250 - band * 50)});
        }
    }
    return raw;
}

// The 16 x 16 picture with extra chunks between IHDR and IDAT, and
// idat_data instead of its own rows when given.
Bytes picture_with(const Bytes& before_idat, const Bytes& idat_data = {})
{
    return concatenated({png_signature, png_chunk("IHDR", ihdr_data(side, side, 8, 2, false)), before_idat,
                         png_chunk("IDAT", idat_data.empty() ? zlib_compressed(raw_rows()) : idat_data),
                         png_chunk("IEND", {})});
}

// Deflates in into out, with flush.
void deflate_into(z_stream& stream, const Bytes& in, int flush, Bytes& out)
{
    Bytes buffer(64 * 1024);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    do {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        deflate(&stream, flush);
        out.insert(out.end(), buffer.begin(), buffer.end() - stream.avail_out);
    } while (stream.avail_out == 0);
}

// A whole zlib stream of head followed by zero_mib MiB of zeros, made
// without deflating them all: behind a full flush, deflate writes the same
// bytes for each further MiB of zeros, so they are repeated, and the
// Adler-32 at the end is made to be that of everything.
Bytes zlib_bomb(const Bytes& head, std::size_t zero_mib)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 9), Z_OK);
    const Bytes zeros(mebibyte, 0);
    Bytes out;
    deflate_into(stream, head, Z_FULL_FLUSH, out);
    deflate_into(stream, zeros, Z_FULL_FLUSH, out);
    Bytes block;
    deflate_into(stream, zeros, Z_FULL_FLUSH, block);
    Bytes again;
    deflate_into(stream, zeros, Z_FULL_FLUSH, again);
    EXPECT_EQ(block, again) << "deflate did not repeat itself";
    for (std::size_t i = 1; i < zero_mib; ++i) {
        out.insert(out.end(), block.begin(), block.end());
    }
    deflate_into(stream, {}, Z_FINISH, out);
    deflateEnd(&stream);
    uLong adler = adler32(adler32(0, nullptr, 0), head.data(), static_cast<uInt>(head.size()));
    const uLong zeros_adler = adler32(adler32(0, nullptr, 0), zeros.data(), static_cast<uInt>(zeros.size()));
    for (std::size_t i = 0; i < zero_mib; ++i) {
        adler = adler32_combine(adler, zeros_adler, static_cast<z_off_t>(mebibyte));
    }
    put_be32(out, out.size() - 4, static_cast<std::uint32_t>(adler));
    return out;
}

// How far stream inflates, counted up to limit.
std::size_t inflated_size(const Bytes& stream, std::size_t limit)
{
    z_stream inflater{};
    inflateInit(&inflater);
    Bytes buffer(mebibyte);
    inflater.next_in = const_cast<Bytef*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    std::size_t total = 0;
    int status = Z_OK;
    while (status == Z_OK && total < limit) {
        inflater.next_out = buffer.data();
        inflater.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&inflater, Z_NO_FLUSH);
        total += buffer.size() - inflater.avail_out;
    }
    inflateEnd(&inflater);
    return total;
}

Bytes text_bomb(const std::string& type, std::size_t zero_mib)
{
    // zTXt: keyword, NUL, method 0. iTXt: keyword, NUL, compressed, method
    // 0, an empty language tag and translated keyword.
    Bytes data = type == "zTXt" ? Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0}
                                : Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 1, 0, 0, 0};
    const Bytes text = zlib_bomb({'z', 'e', 'r', 'o', 's', ':'}, zero_mib);
    data.insert(data.end(), text.begin(), text.end());
    return png_chunk(type, data);
}

Bytes tiny_chunks(std::size_t count)
{
    const Bytes tiny = png_chunk("tiNy", {});
    Bytes chunks;
    chunks.reserve(tiny.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        chunks.insert(chunks.end(), tiny.begin(), tiny.end());
    }
    return chunks;
}

class PngCost : public testing::Test {
protected:
    // Checks the cost of converting input against that of the small
    // picture (small.png, which gives small.cbm) in the same directory.
    void expect_costs_like_a_small_png(const std::string& input, int expected_exit_status,
                                       const CostAllowance& allowed, const std::string& what)
    {
        write_bytes(scratch.path / "small.png", picture_with({}));
        const Cost small = cost_of_runs(scratch.path.string(), "small.png", converted);
        const Cost cost = cost_of_runs(scratch.path.string(), input, expected_exit_status);
        expect_cost_bounded(cost, small, allowed,
                            std::string(what) + " (" + std::to_string(fs::file_size(scratch.path / input)) + " bytes)");
    }

    ScratchDir scratch;
};

TEST_F(PngCost, ImageDataInflatingToGigabytesStopsBehindTheRows)
{
    const Bytes stream = zlib_bomb(raw_rows(), 4096);
    ASSERT_GT(inflated_size(stream, 8 * mebibyte), 4 * mebibyte) << "not a bomb";
    write_bytes(scratch.path / "idat.png", picture_with({}, stream));
    // The rows are all there; the data behind them is refused.
    expect_costs_like_a_small_png("idat.png", corrupt, one_read_inflated, "IDAT inflating to 4 GiB");
    EXPECT_FALSE(fs::exists(scratch.path / "idat.cbm"));
}

// A text chunk is skipped unread, so a picture behind one that inflates to
// a gigabyte converts at the cost of reading it; one so long that the
// picture lies past max_png_extent is too large.
TEST_F(PngCost, TextInflatingToGigabytesIsSkipped)
{
    const Bytes ztxt = text_bomb("zTXt", 1024);
    ASSERT_LT(ztxt.size(), max_png_extent - 1024);
    write_bytes(scratch.path / "ztxt.png", picture_with(ztxt));
    expect_costs_like_a_small_png("ztxt.png", converted, read_whole(ztxt.size()), "zTXt inflating to 1 GiB");
    EXPECT_EQ(read_bytes(scratch.path / "ztxt.cbm"), read_bytes(scratch.path / "small.cbm"));

    const Bytes itxt = text_bomb("iTXt", 4096);
    ASSERT_GT(itxt.size(), max_png_extent);
    write_bytes(scratch.path / "itxt.png", picture_with(itxt));
    expect_costs_like_a_small_png("itxt.png", too_large, reads_up_to_the_extent, "iTXt inflating to 4 GiB");
    EXPECT_FALSE(fs::exists(scratch.path / "itxt.cbm"));
}

// Each chunk costs what its bytes cost: a hundred thousand empty chunks
// still fit within max_png_extent and the picture behind them converts; a
// million take 12 MB, and the picture behind them is too large.
TEST_F(PngCost, TinyChunksCostTheirBytes)
{
    const Bytes many = picture_with(tiny_chunks(100'000));
    ASSERT_LT(many.size(), max_png_extent);
    write_bytes(scratch.path / "many.png", many);
    expect_costs_like_a_small_png("many.png", converted, read_whole(many.size()), "100,000 tiny chunks");
    EXPECT_EQ(read_bytes(scratch.path / "many.cbm"), read_bytes(scratch.path / "small.cbm"));

    write_bytes(scratch.path / "million.png", picture_with(tiny_chunks(1'000'000)));
    expect_costs_like_a_small_png("million.png", too_large, reads_up_to_the_extent, "a million tiny chunks");
    EXPECT_FALSE(fs::exists(scratch.path / "million.cbm"));
}

TEST_F(PngCost, SparseGibibyteFileWithASmallPictureConvertsCheaply)
{
    write_bytes(scratch.path / "sparse.png", picture_with({}));
    fs::resize_file(scratch.path / "sparse.png", std::uintmax_t{1} << 30);
    expect_costs_like_a_small_png("sparse.png", converted, one_read, "1 GiB sparse file, 16 x 16 picture");
    EXPECT_EQ(read_bytes(scratch.path / "sparse.cbm"), read_bytes(scratch.path / "small.cbm"));
}

}  // namespace

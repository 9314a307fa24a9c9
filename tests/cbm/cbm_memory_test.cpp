// Every allocation of encoding, serializing, decoding and showing a CBM
// record may fail: each failure ends the operation with no_memory and leaves
// its record or bytes empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>

#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/bmp2cbm.hpp"
#include "bmp2cbm/cbm/cbm_view.h"
#include "support/bmp_builder.h"
#include "support/bytes.h"
#include "support/cbm_cases.h"
#include "support/code_paths.h"
#include "support/failing_allocation.h"
#include "support/print_reason.h"
#include "support/scratch_dir.h"

using namespace bmp2cbm;

namespace {

// The state a failed encode, decode or load must leave behind: sizes and counts at zero, the
// palette zeroed and no run data.
bool is_empty(const CbmImage& cbm)
{
    return cbm.width + cbm.height + cbm.colour_count + cbm.data_length == 0 && all_zero(cbm.palette) &&
           cbm.data.empty();
}

bool is_empty(const ViewImage& image)
{
    return image.width + image.height + image.colour_count == 0 && image.pixels.empty() && all_zero(image.palette);
}

// Used to prepare a record while a case or test is being set up, so that the allocations made here
// stay outside the operation under test.
CbmImage decoded(const Bytes& file)
{
    CbmImage cbm;
    // ASSERT_EQ needs a function returning void, so a failed decode is reported here and the
    // record is still returned.
    EXPECT_EQ(decode_cbm(file, cbm), Reason::ok);
    return cbm;
}

// One operation: attempt() returns its reason and stores in left_filled
// whether it failed but left its output filled; the encoder takes the code
// path given.
struct MemoryCase {
    std::string name;
    // Called again and again for one case, so it must start from a fresh output each time and may
    // set left_filled but not reset it.
    std::function<Reason(bool& left_filled, CodePath path)> attempt;  // path: of the encoder
    Reason reason;  // with every allocation let through
    bool allocates = true;  // false for an operation that needs no block at all
};

// The picture is built once and held by the closure; an attempt only reads it, so its allocations
// are those of encode_cbm.
MemoryCase encoding_image(std::string name, IndexedImage picture, Reason reason)
{
    return {"encode_cbm, " + name,
            [image = std::move(picture)](bool& left_filled, CodePath path) {
                CbmImage cbm;
                std::uint32_t length = 0;
                const Reason reason = encode_cbm(image, cbm, length, path);
                // Or-ing keeps a bad attempt on record when later ones succeed. The check covers
                // any failure, so a refusal such as all_256_colours must empty the record and the
                // length too.
                left_filled = left_filled || (reason != Reason::ok && (!is_empty(cbm) || length != 0));
                return reason;
            },
            reason};
}

MemoryCase encoding(std::string name, const Bytes& pixels, Reason reason)
{
    // The picture is one row high, so the number of pixels has to fit in 16 bits or the cast would
    // cut the width short.
    MemoryCase c =
        encoding_image(std::move(name), indexed_image(static_cast<std::uint16_t>(pixels.size()), 1, pixels), reason);
    c.allocates = !pixels.empty();  // a picture without pixels has no runs to hold
    return c;
}

// Every index of 256 once, entry i the grey i / 4: the entries merge.
IndexedImage grey_ramp()
{
    Bytes pixels(256);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i);
    }
    IndexedImage image = indexed_image(256, 1, pixels);
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        // i / 3 is the entry and / 4 its grey: bytes 0 to 11 (entries 0 to 3) get 0, byte 12
        // starts grey 1, and entry 255 gets 63. The 256 indices thus share 64 colours, which is
        // why this picture is expected to encode while all_256 is refused.
        image.palette[i] = static_cast<std::uint8_t>(i / 3 / 4);
    }
    return image;
}

MemoryCase serializing(std::string name, const Bytes& file)
{
    return {"serialize_cbm, " + name,
            [cbm = decoded(file)](bool& left_filled, [[maybe_unused]] CodePath path) {
                Bytes bytes;
                const Reason reason = encode_cbm_file(cbm, bytes);
                left_filled = left_filled || (reason != Reason::ok && !bytes.empty());
                return reason;
            },
            Reason::ok};
}

MemoryCase decoding(std::string name, Bytes file, Reason reason)
{
    return {"decode_cbm, " + name,
            [file = std::move(file)](bool& left_filled, [[maybe_unused]] CodePath path) {
                CbmImage cbm;
                const Reason reason = decode_cbm(file, cbm);
                left_filled = left_filled || (reason != Reason::ok && !is_empty(cbm));
                return reason;
            },
            reason};
}

MemoryCase showing(std::string name, const Bytes& file)
{
    return {std::move(name),
            [cbm = decoded(file)](bool& left_filled, [[maybe_unused]] CodePath path) {
                ViewImage image;
                const Reason reason = view_cbm(cbm, image);
                left_filled = left_filled || (reason != Reason::ok && !is_empty(image));
                return reason;
            },
            Reason::ok};
}

// A palette-only file of that many entries of (9, 9, 9).
Bytes palette_only_cbm(std::uint8_t entries = 20)
{
    Bytes file(8 + std::size_t{3} * entries, 9);
    // Clears the header before its two non-zero bytes are set; the order matters, as the whole
    // file starts out filled with 9. With 20 entries the file has 8 + 60 = 68 bytes.
    std::fill_n(file.begin(), 8, 0);
    file[0] = 0x63;
    file[5] = entries;
    return file;
}

std::vector<MemoryCase> memory_cases()
{
    Bytes noise(3000);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // Neighbours differ (0, 37, 74, ...), so each pixel is a run of its own: 6000 bytes of
        // runs for 3000 pixels, too long to store. The indices stay below 251, so the picture is
        // not refused for using all 256.
        noise[i] = static_cast<std::uint8_t>(i * 37 % 251);
    }
    Bytes all_256(1024);
    for (std::size_t i = 0; i < all_256.size(); ++i) {
        // Each index four times in a row: 256 runs take 512 bytes for 1024 pixels, so it is the
        // number of colours and not the run length that decides this case.
        all_256[i] = static_cast<std::uint8_t>(i / 4);
    }
    Bytes damaged = valid_cbm();
    // The last byte of the file is the length of its last run.
    damaged.back() = 0;  // a run of length 0
    return {
        encoding("runs stored", Bytes(3000, 4), Reason::ok),
        encoding("palette only", noise, Reason::ok),
        encoding("no pixels", {}, Reason::ok),
        encoding("all 256 indices", all_256, Reason::all_256_colours),
        encoding_image("all 256 indices of repeated colours", grey_ramp(), Reason::ok),
        serializing("runs stored", valid_cbm()),
        serializing("largest file", largest_valid_cbm()),
        serializing("palette only", palette_only_cbm()),
        decoding("valid", valid_cbm(), Reason::ok),
        decoding("largest file", largest_valid_cbm(), Reason::ok),
        decoding("a run of length 0", damaged, Reason::cbm_zero_run),
        showing("runs, valid", valid_cbm()),
        showing("runs, largest file", largest_valid_cbm()),
        showing("swatch, 20 entries", palette_only_cbm()),
        showing("swatch, 255 entries", palette_only_cbm(255)),
    };
}

// Only the encoding cases use the path; the others ignore it and simply run again for each one.
TEST(CbmMemory, EveryFailedAllocationIsHandledOnEveryPath)
{
    if (!allocations_can_fail()) {
        GTEST_SKIP() << "operator new is not the tests' own here";
    }
    const std::vector<MemoryCase> cases = memory_cases();
    for (const CodePath path : available_code_paths()) {
        for (const MemoryCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << code_path_name(path));
            // Reset for each case and path, then shared by all attempts of that case.
            bool left_filled = false;
            const std::size_t allocations = expect_every_allocation_failure_handled(
                [&c, &left_filled, path] { return c.attempt(left_filled, path); }, c.reason);
            if (c.allocates) {
                // A count of zero would mean that no failure was ever tried and the case had
                // proved nothing.
                EXPECT_GT(allocations, 0u);
            }
            EXPECT_FALSE(left_filled);
        }
    }
}

TEST(CbmMemory, SavingAndLoadingHandleEveryFailedAllocation)
{
    if (!allocations_can_fail()) {
        GTEST_SKIP() << "operator new is not the tests' own here";
    }
    ScratchDir scratch;
    const std::string path = (scratch.path / "out.cbm").string();
    // Decoded before the attempts start, so that only the allocations of save_cbm are counted.
    const CbmImage cbm = decoded(valid_cbm());
    EXPECT_GT(expect_every_allocation_failure_handled([&] { return save_cbm(path, cbm); }, Reason::ok), 0u);
    // The file must be whole after the attempts, also because the loading below reads it.
    EXPECT_EQ(read_bytes(path), valid_cbm());
    // Nothing but the output is left behind.
    EXPECT_EQ(entries_of(scratch.path), std::vector<std::string>{"out.cbm"});

    bool left_filled = false;
    EXPECT_GT(expect_every_allocation_failure_handled(
                  [&] {
                      // A new record for each attempt, so that nothing from an earlier successful
                      // load can pass for leftovers of a failed one.
                      CbmImage loaded;
                      const Reason reason = load_cbm(path, loaded);
                      left_filled = left_filled || (reason != Reason::ok && !is_empty(loaded));
                      return reason;
                  },
                  Reason::ok),
              0u);
    EXPECT_FALSE(left_filled);
}

}  // namespace

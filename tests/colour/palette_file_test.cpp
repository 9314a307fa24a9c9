// Palette files of each kind read from bytes, the faults with their lines,
// and the GIMP palette --write-palette writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bmp2cbm/colour/fixed_palette.h"
#include "bmp2cbm/colour/palette_file.h"
#include "colour/pictures.h"

using namespace bmp2cbm;
using colour_tests::bytes_of;

namespace {

// The entries of a palette as 6-bit triples.
std::vector<std::vector<int>> entries_of(const FixedPalette& palette)
{
    std::vector<std::vector<int>> entries;
    for (std::size_t i = 0; i < palette.count; ++i) {
        entries.push_back({palette.entries[3 * i], palette.entries[3 * i + 1], palette.entries[3 * i + 2]});
    }
    return entries;
}

struct ReadCase {
    const char* name;
    std::string file;
};

// Each holds 255,0,255 / 0,128,3 / 17,34,255 in that order, which at 6 bits
// are 63,0,63 / 0,32,0 / 4,8,63.
TEST(PaletteFile, ReadsEachKindInFileOrder)
{
    // Components lose their two low bits: 128 becomes 32, 3 becomes 0, 17 becomes 4 and 34 becomes
    // 8. The last file ends without a line end, so its final line has to be taken at the end of
    // the bytes too.
    const ReadCase cases[] = {
        {"gimp", "GIMP Palette\nName: Sprites\nColumns: 4\n#\n255   0 255\tMagenta\n  0 128   3\tGreen\n"
                 "# a comment\n\n 17  34 255\n"},
        {"gimp, CR LF and a byte order mark",
         "\xEF\xBB\xBFGIMP Palette\r\nName: x\r\n255 0 255 Name with spaces\r\n0\t128\t3\r\n17 34 255\r\n"},
        {"jasc", "JASC-PAL\r\n0100\r\n3\r\n255 0 255\r\n0 128 3\r\n17 34 255\r\n"},
        {"jasc, blank lines behind the entries", "JASC-PAL\n0100\n3\n255 0 255\n0 128 3\n17 34 255\n\n\n"},
        {"hex lines", "ff00ff\n008003\n1122ff\n"},
        {"hex lines with #, comments, blanks and no final line end",
         "; exported\n#FF00FF\n\n  #008003  \n;\n1122ff"},
    };
    for (const ReadCase& c : cases) {
        FixedPalette palette;
        PaletteFileFault fault;
        ASSERT_EQ(decode_palette_file(bytes_of(c.file), palette, fault), Reason::ok)
            << c.name << ": " << palette_file_fault_text(fault);
        EXPECT_EQ(entries_of(palette), (std::vector<std::vector<int>>{{63, 0, 63}, {0, 32, 0}, {4, 8, 63}})) << c.name;
    }
}

// Lines count from 1; 0 stands for a fault that belongs to no single line, such as a file without
// an entry.
struct FaultCase {
    const char* name;
    std::string file;
    Reason reason;
    std::size_t line;
};

// Each line is a six-digit colour, 0000a0 for i = 10, and the colours repeat after 16 lines. Equal
// entries are allowed, so the number of lines alone decides between a palette and
// palette_too_large.
std::string lines_of_hex(std::size_t count)
{
    std::string file;
    for (std::size_t i = 0; i < count; ++i) {
        file += "0000" + std::string(1, "0123456789abcdef"[i % 16]) + "0\n";
    }
    return file;
}

std::string jasc_of(std::size_t count)
{
    std::string file = "JASC-PAL\n0100\n" + std::to_string(count) + "\n";
    for (std::size_t i = 0; i < count; ++i) {
        file += std::to_string(i % 256) + " 0 0\n";
    }
    return file;
}

TEST(PaletteFile, RefusesFaultsWithTheirLine)
{
    const FaultCase cases[] = {
        {"empty file", "", Reason::palette_file_unreadable, 0},
        {"only comments", "; nothing\n\n", Reason::palette_file_unreadable, 0},
        {"gimp without entries", "GIMP Palette\nName: empty\n", Reason::palette_file_unreadable, 0},
        {"gimp component above 255", "GIMP Palette\n1 2 3\n1 256 3\n", Reason::palette_file_unreadable, 3},
        {"gimp two components", "GIMP Palette\n#\n1 2\n", Reason::palette_file_unreadable, 3},
        {"gimp name glued to blue", "GIMP Palette\n1 2 3red\n", Reason::palette_file_unreadable, 2},
        {"gimp negative", "GIMP Palette\n-1 2 3\n", Reason::palette_file_unreadable, 2},
        {"gimp Name after an entry", "GIMP Palette\n1 2 3\nName: late\n", Reason::palette_file_unreadable, 3},
        {"jasc wrong version", "JASC-PAL\n0200\n1\n1 2 3\n", Reason::palette_file_unreadable, 2},
        {"jasc no count", "JASC-PAL\n0100\n", Reason::palette_file_unreadable, 3},
        {"jasc count zero", "JASC-PAL\n0100\n0\n", Reason::palette_file_unreadable, 3},
        {"jasc count not a number", "JASC-PAL\n0100\n3a\n", Reason::palette_file_unreadable, 3},
        {"jasc fewer entries than its count", "JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n", Reason::palette_file_unreadable, 6},
        {"jasc more entries than its count", "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n", Reason::palette_file_unreadable, 5},
        {"jasc entry with a name", "JASC-PAL\n0100\n1\n1 2 3 red\n", Reason::palette_file_unreadable, 4},
        {"jasc of 256 entries", jasc_of(256), Reason::palette_too_large, 3},
        {"hex line too short", "ff00ff\nff00f\n", Reason::palette_file_unreadable, 2},
        {"hex line in decimal", "ff00ff\n255,0,255\n", Reason::palette_file_unreadable, 2},
        {"hex line with a # comment", "# colours\nff00ff\n", Reason::palette_file_unreadable, 1},
        {"hex lines, 256 of them", lines_of_hex(256), Reason::palette_too_large, 0},
    };
    for (const FaultCase& c : cases) {
        FixedPalette palette;
        // A leftover count, so that the check for 0 below shows that a refusal empties the
        // palette.
        palette.count = 7;
        PaletteFileFault fault;
        EXPECT_EQ(decode_palette_file(bytes_of(c.file), palette, fault), c.reason) << c.name;
        EXPECT_EQ(fault.line, c.line) << c.name << ": " << palette_file_fault_text(fault);
        EXPECT_EQ(palette.count, 0) << c.name;
    }
}

TEST(PaletteFile, Takes255EntriesOfEachKind)
{
    for (const std::string& file : {jasc_of(255), lines_of_hex(255)}) {
        FixedPalette palette;
        PaletteFileFault fault;
        ASSERT_EQ(decode_palette_file(bytes_of(file), palette, fault), Reason::ok) << palette_file_fault_text(fault);
        EXPECT_EQ(palette.count, 255);
    }
}

// Every prefix of a file of each kind is read as a palette or refused with
// a line inside it: none reads past its bytes (the sanitizers' builds see).
TEST(PaletteFile, EveryPrefixIsAPaletteOrAFaultInsideIt)
{
    const std::string files[] = {
        "GIMP Palette\r\nName: cut\r\nColumns: 2\r\n# c\r\n255   0 255\tMagenta\r\n  0 128   3\r\n",
        "JASC-PAL\r\n0100\r\n2\r\n255 0 255\r\n0 128 3\r\n",
        "; hex\n#ff00ff\n008003\n",
    };
    for (const std::string& file : files) {
        for (std::size_t length = 0; length <= file.size(); ++length) {
            const std::string prefix = file.substr(0, length);
            FixedPalette palette;
            PaletteFileFault fault;
            const Reason reason = decode_palette_file(bytes_of(prefix), palette, fault);
            const std::size_t lines = static_cast<std::size_t>(std::count(prefix.begin(), prefix.end(), '\n')) + 1;
            // A cut can fall inside a number and leave a shorter one that still reads, as 25 of
            // 255, so a prefix may be a palette and not only a fault.
            if (reason == Reason::ok) {
                EXPECT_GE(palette.count, 1) << prefix;
            } else {
                EXPECT_EQ(reason, Reason::palette_file_unreadable) << prefix;
                // A fault may name a line that is not there yet: JASC-PAL and 0100 without a final
                // line end are two lines, and the lacking count is the third.
                EXPECT_LE(fault.line, lines + 1) << prefix;
                EXPECT_EQ(palette.count, 0) << prefix;
            }
        }
    }
}

TEST(PaletteFile, FaultTextNamesTheLine)
{
    EXPECT_EQ(palette_file_fault_text({4, "three components 0..255 expected"}),
              "line 4: three components 0..255 expected");
    EXPECT_EQ(palette_file_fault_text({0, "no entry"}), "the file: no entry");
}

FixedPalette every_component_palette()
{
    // 64 entries: every 6-bit component value in each channel.
    FixedPalette palette;
    palette.count = 64;
    for (std::uint8_t i = 0; i < 64; ++i) {
        palette.entries[3 * i] = i;
        palette.entries[3 * i + 1] = static_cast<std::uint8_t>(63 - i);
        // Blue steps by 5 round 64, and as 5 and 64 share no factor it meets each value once:
        // entry 13 has 65 % 64 = 1.
        palette.entries[3 * i + 2] = static_cast<std::uint8_t>(i * 5 % 64);
    }
    return palette;
}

// The file holds 8-bit components, so each 6-bit value is widened on writing and cut back on
// reading. The round trip checks that no value comes back as its neighbour.
TEST(EncodeGpl, ReadsBackAsTheSamePaletteForEveryComponent)
{
    const FixedPalette palette = every_component_palette();
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(encode_gpl(palette, "shared", bytes), Reason::ok);
    FixedPalette read;
    PaletteFileFault fault;
    ASSERT_EQ(decode_palette_file(bytes, read, fault), Reason::ok) << palette_file_fault_text(fault);
    EXPECT_EQ(entries_of(read), entries_of(palette));
}

// Widening repeats the top two bits at the bottom: 32 gives 128 + 2 = 130, 16 gives 64 + 1 = 65.
// The line end in the name becomes a space, as otherwise the rest of the name would stand on a
// line of its own.
TEST(EncodeGpl, WritesTheViewersWidenedComponents)
{
    FixedPalette palette;
    palette.count = 2;
    palette.entries = {63, 0, 32, 1, 16, 47};
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(encode_gpl(palette, "two\nlines", bytes), Reason::ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "GIMP Palette\nName: two lines\nColumns: 16\n#\n"
              "255   0 130\tindex 0\n"
              "  4  65 190\tindex 1\n");
}

TEST(EncodeGpl, RefusesWhatIsNoFixedPalette)
{
    // One byte put in beforehand, so that the check for empty shows that a refusal clears the
    // output.
    std::vector<std::uint8_t> bytes{1};
    FixedPalette palette;
    EXPECT_EQ(encode_gpl(palette, "none", bytes), Reason::table_size);
    EXPECT_TRUE(bytes.empty());
    palette.count = 256;
    EXPECT_EQ(encode_gpl(palette, "many", bytes), Reason::palette_too_large);
    palette.count = 1;
    palette.entries[2] = 64;
    EXPECT_EQ(encode_gpl(palette, "bright", bytes), Reason::component_above_63);
}

// Equal entries both stay, because dropping one would shift the indices behind it. The first entry
// is transparent but still becomes 63,63,63.
TEST(FixedPaletteOf, TableKeepsItsOrderAndDropsAlpha)
{
    const std::vector<Rgba8> table{{255, 255, 255, 0}, {8, 4, 0, 255}, {8, 4, 0, 255}};
    FixedPalette palette;
    ASSERT_EQ(fixed_palette_of_table(table, palette), Reason::ok);
    EXPECT_EQ(entries_of(palette), (std::vector<std::vector<int>>{{63, 63, 63}, {2, 1, 0}, {2, 1, 0}}));
    // The palette still holds three entries from the call above, so the count of 0 comes from the
    // refusal.
    EXPECT_EQ(fixed_palette_of_table(std::vector<Rgba8>(256), palette), Reason::palette_too_large);
    EXPECT_EQ(palette.count, 0);
    EXPECT_EQ(fixed_palette_of_table({}, palette), Reason::table_size);
}

// The second argument is the number of entries to take: 2 leaves the third triple out, and 4 would
// need 12 components where rgb6 has 9.
TEST(FixedPaletteOf, CbmEntriesAreTakenAsTheyAre)
{
    const std::vector<std::uint8_t> rgb6{63, 0, 63, 1, 2, 3, 9, 9, 9};
    FixedPalette palette;
    ASSERT_EQ(fixed_palette_of_entries(rgb6, 2, palette), Reason::ok);
    EXPECT_EQ(entries_of(palette), (std::vector<std::vector<int>>{{63, 0, 63}, {1, 2, 3}}));
    EXPECT_EQ(fixed_palette_of_entries(std::vector<std::uint8_t>{1, 64, 1}, 1, palette), Reason::component_above_63);
    EXPECT_EQ(palette.count, 0);
    EXPECT_EQ(fixed_palette_of_entries(rgb6, 4, palette), Reason::table_size);
}

// Entries 0 and 2 are equal and the lower index is returned. 7,7,7 becomes 1,1,1 and finds entry
// 1, while 44 becomes 11 and no entry is 11,20,30, so the lookup returns nothing. Alpha plays no
// part: the colour with alpha 0 finds entry 3.
TEST(PaletteLookup, AColourTakesTheFirstEntryOfItsSixBitValue)
{
    FixedPalette palette;
    palette.count = 4;
    palette.entries = {10, 20, 30, 1, 1, 1, 10, 20, 30, 63, 63, 63};
    const PaletteLookup lookup(palette);
    EXPECT_EQ(lookup.entry_of({40, 80, 120, 255}), 0);
    EXPECT_EQ(lookup.entry_of({43, 83, 123, 255}), 0);  // the same colour at 6 bits
    EXPECT_EQ(lookup.entry_of({255, 255, 252, 0}), 3);
    EXPECT_EQ(lookup.entry_of({7, 7, 7, 255}), 1);
    EXPECT_FALSE(lookup.entry_of({44, 80, 120, 255}).has_value());
}

}  // namespace

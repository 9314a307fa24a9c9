/*
 * Turns the bytes of a palette file into a FixedPalette, and a FixedPalette back into GIMP text.
 * Decoding splits the bytes into lines, picks one of three parsers by the first line, and brings
 * the 8-bit colours or a refusal back in one Entries value, whose colours decode_palette_file
 * hands to fixed_palette_of_table. The lines are views into the caller's bytes, so they must not
 * outlive them. Encoding checks the palette before it builds any text.
 */
#include "bmp2cbm/colour/palette_file.h"

#include <new>
#include <optional>

#include "bmp2cbm/colour/colour_key_internal.h"
#include "bmp2cbm/colour/colour_text.h"
#include "bmp2cbm/colour/decimal_text_internal.h"
#include "bmp2cbm/colour/fixed_palette.h"

namespace bmp2cbm {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view blanks = " \t";

// The file's lines, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text)
{
    // Has to go before the split, or the first line would not compare equal to a format's name in
    // entries_of.
    if (text.starts_with(byte_order_mark)) {
        text.remove_prefix(byte_order_mark.size());
    }
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        // Blank lines are kept, so that index + 1 is the line number in a fault. A final LF adds
        // no line: "a\nb\n" gives two, as the text is empty after the second.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = line.find_last_not_of(blanks);
    return line.substr(first, last - first + 1);
}

// The decimal number at the start of text (at most 3 digits, 0..255),
// removed from text.
std::optional<std::uint8_t> take_component(std::string_view& text)
{
    std::size_t digits = 0;
    unsigned value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[digits] - '0');
        ++digits;
        // Stopping at the fourth digit keeps value from overflowing on a long run of digits. It
        // also refuses "0255", although its value is in range.
        if (digits > 3) {
            return std::nullopt;
        }
    }
    if (digits == 0 || value > 255) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return static_cast<std::uint8_t>(value);
}

// Three components separated by blanks; with a name allowed, anything
// after a blank behind the third.
std::optional<Rgba8> decimal_entry(std::string_view text, bool name_allowed)
{
    Rgba8 colour;
    std::uint8_t* const components[] = {&colour.red, &colour.green, &colour.blue};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            const std::size_t next = text.find_first_not_of(blanks);
            // 0 means that something other than a blank follows the previous number, as in "12,5";
            // npos means that the text ended too early, as in "12 13".
            if (next == 0 || next == std::string_view::npos) {
                return std::nullopt;
            }
            text.remove_prefix(next);
        }
        const auto component = take_component(text);
        if (!component) {
            return std::nullopt;
        }
        *components[i] = *component;
    }
    // With a name allowed, "1 2 3 red" passes but "1 2 3red" does not, since the name must be set
    // off by a blank. Without one, text must be used up, so callers trim trailing blanks first.
    if (!text.empty() && !(name_allowed && blanks.find(text.front()) != std::string_view::npos)) {
        return std::nullopt;
    }
    return colour;
}

// What a parser returns: colours count only while reason is ok, and fault only when it is not.
struct Entries {
    std::vector<Rgba8> colours;
    PaletteFileFault fault;
    Reason reason = Reason::ok;
};

Entries refused(std::size_t line, const char* what)
{
    return {{}, {line, what}, Reason::palette_file_unreadable};
}

Entries gimp_entries(const std::vector<std::string_view>& lines)
{
    Entries entries;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        // After the first entry such a line goes to decimal_entry, which refuses it because it
        // does not start with a digit.
        if (entries.colours.empty() && (line.starts_with("Name:") || line.starts_with("Columns:"))) {
            continue;
        }
        const auto colour = decimal_entry(line, true);
        if (!colour) {
            return refused(i + 1, "three components 0..255 and an optional name expected");
        }
        entries.colours.push_back(*colour);
    }
    return entries;
}

Entries jasc_entries(const std::vector<std::string_view>& lines)
{
    if (lines.size() < 2 || trimmed(lines[1]) != "0100") {
        return refused(2, "the version 0100 expected");
    }
    std::string_view count_text = lines.size() < 3 ? std::string_view{} : trimmed(lines[2]);
    std::size_t count = 0;
    for (const char c : count_text) {
        // The limit is tested before the multiplication, so count stays at or below 10,000,009 and
        // cannot wrap however many digits there are.
        if (c < '0' || c > '9' || count > 1000000) {
            return refused(3, "the number of entries expected");
        }
        count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    // A missing third line arrives here as an empty count_text, which the loop above passes over.
    if (count_text.empty() || count == 0) {
        return refused(3, "the number of entries (1 or more) expected");
    }
    // Refused before any entry is read, so the fault names the count's line and not some entry
    // further down.
    if (count > max_fixed_entries) {
        return {{}, {3, "at most 255 entries"}, Reason::palette_too_large};
    }
    Entries entries;
    for (std::size_t i = 3; i < 3 + count; ++i) {
        const auto colour = i < lines.size() ? decimal_entry(trimmed(lines[i]), false) : std::nullopt;
        if (!colour) {
            return refused(i + 1, "three components 0..255 expected");
        }
        entries.colours.push_back(*colour);
    }
    for (std::size_t i = 3 + count; i < lines.size(); ++i) {
        if (!trimmed(lines[i]).empty()) {
            return refused(i + 1, "no more entries than the count gives");
        }
    }
    return entries;
}

Entries hex_entries(const std::vector<std::string_view>& lines)
{
    Entries entries;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        if (line.empty() || line.starts_with(';')) {
            continue;
        }
        const auto colour = parse_hex_colour(line);
        if (!colour) {
            return refused(i + 1, "a colour RRGGBB or #RRGGBB expected");
        }
        entries.colours.push_back(*colour);
    }
    return entries;
}

Entries entries_of(const std::vector<std::string_view>& lines)
{
    const std::string_view first = lines.empty() ? std::string_view{} : trimmed(lines[0]);
    if (first == "GIMP Palette") {
        return gimp_entries(lines);
    }
    if (first == "JASC-PAL") {
        return jasc_entries(lines);
    }
    return hex_entries(lines);
}

std::vector<std::uint8_t> gpl_text(const FixedPalette& palette, std::string_view name)
{
    std::string text = "GIMP Palette\nName: ";
    for (const char c : name) {
        // A line feed in the name would start a new line that the reader could take for an entry.
        // The cast matters where char is signed: the bytes of a UTF-8 name from 0x80 up would be
        // negative there and turn into spaces.
        text += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
    text += "\nColumns: 16\n#\n";
    for (std::size_t i = 0; i < palette.count; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint8_t six = palette.entries[3 * i + c];
            // The top two bits fill the low ones, so 63 becomes 255 and 32 becomes 130. Shifting
            // right by 2 on reading drops them again: 130 gives 32.
            const std::string widened = decimal_text((six << 2) | (six >> 4));
            // Right-aligned in three columns, which needs widened to have at most three digits, or
            // the subtraction wraps. The reader trims the leading spaces and takes the tab as the
            // blank before the name.
            text += std::string(3 - widened.size(), ' ') + widened + (c < 2 ? " " : "\t");
        }
        text += "index " + decimal_text(i) + "\n";
    }
    return {text.begin(), text.end()};
}

}  // namespace

Reason decode_palette_file(std::span<const std::uint8_t> bytes, FixedPalette& palette, PaletteFileFault& fault)
{
    palette = FixedPalette{};
    fault = PaletteFileFault{};
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Entries entries;
    try {
        entries = entries_of(lines_of(text));
    } catch (const std::bad_alloc&) {
        // fault keeps its reset state here, as running out of memory is no fault of a line.
        return Reason::no_memory;
    }
    if (entries.reason != Reason::ok) {
        fault = entries.fault;
        return entries.reason;
    }
    if (entries.colours.empty()) {
        fault = {0, "no entry"};
        return Reason::palette_file_unreadable;
    }
    // Reached by GIMP and hexadecimal files, which announce no count; a JASC file over the limit
    // was already refused at its count line.
    if (entries.colours.size() > max_fixed_entries) {
        fault = {0, "at most 255 entries"};
        return Reason::palette_too_large;
    }
    return fixed_palette_of_table(entries.colours, palette);
}

std::string palette_file_fault_text(const PaletteFileFault& fault)
{
    const std::string where = fault.line == 0 ? "the file" : "line " + decimal_text(fault.line);
    return where + ": " + fault.what;
}

Reason encode_gpl(const FixedPalette& palette, std::string_view name, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    const Reason reason = check_fixed_palette(palette);
    if (reason != Reason::ok) {
        return reason;
    }
    try {
        bytes = gpl_text(palette, name);
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return Reason::no_memory;
    }
    return Reason::ok;
}

}  // namespace bmp2cbm

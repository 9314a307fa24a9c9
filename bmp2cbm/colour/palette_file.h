// Palette files, from and to bytes in memory: what --palette reads and
// --write-palette writes.
//
// Three kinds are read, told apart by their first line:
// - GIMP (.gpl): "GIMP Palette", then optional "Name:" and "Columns:" lines
//   before the first entry, then one entry a line: red, green and blue in
//   decimal (0..255) separated by spaces or tabs, optionally followed by
//   the entry's name. Lines starting with '#' are comments; blank lines are
//   skipped.
// - JASC (.pal): "JASC-PAL", "0100", the number of entries, then exactly
//   that many lines of "R G B" in decimal (0..255); nothing but blank lines
//   after them. The format has no comments.
// - Hexadecimal lines: one colour a line, "RRGGBB" or "#RRGGBB"; blank
//   lines and lines starting with ';' are skipped.
// Lines end with LF or CR LF; a UTF-8 byte order mark at the start is
// skipped; spaces and tabs around a line are ignored.
//
// The entries become 6-bit (c >> 2) in file order. A file of more than 255
// entries is Reason::palette_too_large, anything else that is not one of
// these kinds, or holds no entry, Reason::palette_file_unreadable with the
// line at fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// Where and why a palette file is refused.
struct PaletteFileFault {
    std::size_t line = 0;      // 1 the first; 0 for a fault of the whole file
    const char* what = "";     // what was expected there, never null
};

// On failure palette is left empty (count 0).
Reason decode_palette_file(std::span<const std::uint8_t> bytes, FixedPalette& palette,
                           PaletteFileFault& fault);

// "line 4: three components 0..255 expected" (or "the file: ..." for line 0).
std::string palette_file_fault_text(const PaletteFileFault& fault);

// The palette as a GIMP palette file named name (control characters of the
// name become spaces): each 6-bit component widened to 8 bits as the viewer
// shows it, (c << 2) | (c >> 4), so that reading the file back gives the
// same palette. check_fixed_palette's reasons for a palette that is not one;
// bytes is left empty then.
Reason encode_gpl(const FixedPalette& palette, std::string_view name, std::vector<std::uint8_t>& bytes);

}  // namespace bmp2cbm

// Decoding CBM files held in memory back into a CbmImage: the inverse of
// serialize_cbm.
//
// The decoder accepts exactly the files that cbm/cbm_format.h describes and
// names the first fault it finds. It checks the rules of that format in this
// order:
//
//   1. the file holds at least one byte                    else TRUNCATED
//   2. the first byte is the tag 0x63                      else BAD_TAG
//   3. the file holds the whole 8-byte header              else TRUNCATED
//   4. the file holds 8 + 3N + L bytes                     else TRUNCATED
//   5. the file holds no more than that                    else BYTES_TO_SPARE
//   6. width x height is at most 65,535                    else TOO_LARGE
//   7. L is even                                           else ODD_LENGTH
//   8. every palette component is 0 to 63, entry by entry  else BAD_COMPONENT
//   9. the runs, pair by pair in file order: the index is
//      below N                                             else BAD_INDEX
//      and the run length is not 0                         else ZERO_RUN
//  10. the run lengths add up to width x height            else RUN_TOTAL
//
// So the file's layout (its tag and its size) is judged before its content,
// and the first damaged byte in file order decides among content faults.
// A file without pixels (width x height 0) passes check 10 only with L = 0:
// it is either palette-only (N above 0, as the encoder writes it when the
// runs would be too long) or empty (N = 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/base/image.h"

namespace bmp2cbm {

enum CbmReadStatus : std::uint8_t {
    CBM_READ_OK = 0,
    CBM_READ_OPEN_FAILED = 1,     // the file cannot be opened or read (also a directory)
    CBM_READ_NO_MEMORY = 2,
    CBM_READ_BAD_TAG = 3,         // the first byte is not 0x63: not a CBM file
    CBM_READ_TRUNCATED = 4,       // the file ends before 8 + 3N + L bytes
    CBM_READ_BYTES_TO_SPARE = 5,  // the file goes on behind 8 + 3N + L bytes: corrupt
    CBM_READ_TOO_LARGE = 6,       // width x height above 65,535
    CBM_READ_ODD_LENGTH = 7,      // L is odd, so the runs do not come in pairs
    CBM_READ_BAD_COMPONENT = 8,   // a palette component above 63
    CBM_READ_BAD_INDEX = 9,       // a run whose index is not below N
    CBM_READ_ZERO_RUN = 10,       // a run of length 0
    CBM_READ_RUN_TOTAL = 11,      // run lengths that do not add up to width x height
};

const char* cbm_read_status_text(CbmReadStatus status);

// Decodes a whole CBM file held in memory into cbm: the header numbers, a
// palette block with room for 256 entries (the first N as read, the rest 0)
// and a data block of L bytes. On failure cbm is left empty.
CbmReadStatus decode_cbm(std::span<const std::uint8_t> bytes, CbmImage& cbm);

}  // namespace bmp2cbm

// Decoding CBM files held in memory back into a CbmImage (decode_cbm in the
// public header), the inverse of encode_cbm_file.
//
// The decoder accepts exactly the files that cbm/cbm_format.h describes and
// names the first fault it finds. It checks the rules of that format in this
// order:
//
//   1. the file holds at least one byte                    else empty_file
//   2. the first byte is the tag 0x63                      else cbm_not_cbm
//   3. the file holds the whole 8-byte header              else cbm_truncated_header
//   4. the file holds 8 + 3N + L bytes                     else cbm_truncated
//   5. the file holds no more than that                    else cbm_bytes_to_spare
//   (3 to 5: a file of another size than 8 + 3N + L whose header and
//   palette, as far as it holds them, could not be a valid file's is
//   cbm_not_cbm instead: the identification rule of docs/cbm-format.md)
//   6. width x height is at most 65,535                    else cbm_too_large
//   7. L is even                                           else cbm_odd_length
//   8. every palette component is 0 to 63, entry by entry  else cbm_bad_component
//   9. the runs, pair by pair in file order: the index is
//      below N                                             else cbm_bad_index
//      and the run length is not 0                         else cbm_zero_run
//  10. the run lengths add up to width x height            else cbm_run_total
//
// So the file's layout (its tag and its size) is judged before its content,
// and the first damaged byte in file order decides among content faults.
// A file without pixels (width x height 0) passes check 10 only with L = 0:
// it is either palette-only (N above 0, as the encoder writes it when the
// runs would be too long) or empty (N = 0).
#pragma once

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

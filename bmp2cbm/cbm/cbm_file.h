// CBM files on disk: saving serializes a record (cbm_encode.h) and writes
// it, loading reads a file and decodes it (cbm_decode.h).
#pragma once

#include <string>

#include "bmp2cbm/base/export.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// Writes the CBM file for cbm to path, replacing it only once it is whole.
BMP2CBM_API Reason save_cbm(const std::string& path, const CbmImage& cbm);

// Reads the CBM file at path and decodes it. Reads at most
// cbm_max_file_size + 1 bytes, so a huge file is never read whole.
BMP2CBM_API Reason load_cbm(const std::string& path, CbmImage& cbm);

// The same from a descriptor open for reading (standard input, a pipe),
// which is left open.
BMP2CBM_API Reason read_cbm_from(int descriptor, CbmImage& cbm);

}  // namespace bmp2cbm

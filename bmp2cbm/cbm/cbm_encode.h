// Encoding pictures as CBM files (the format is in cbm_format.h): encode_cbm
// and encode_cbm_file are in the public header; the file in its two parts
// lets a writer send the runs from the record itself.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bmp2cbm/base/code_path_internal.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

namespace bmp2cbm {

// encode_cbm on the given code path (code_path_internal.h), which the
// public one takes from code_path(); for the tests and the fuzzer.
Reason encode_cbm(const IndexedImage& image, CbmImage& cbm, std::uint32_t& encoded_length, CodePath path);

// The header and palette (8 + 3N bytes) of the file of cbm, then its run
// data (L bytes, held in cbm itself, of a record that serialize_cbm_head
// accepts).
Reason serialize_cbm_head(const CbmImage& cbm, std::vector<std::uint8_t>& head);
std::span<const std::uint8_t> cbm_run_data(const CbmImage& cbm);

}  // namespace bmp2cbm

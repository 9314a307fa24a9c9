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

// Encodes image storing its palette's entries 0 .. stored_entries - 1 whole
// and in order, without compaction: a stored whole palette (a transparent
// key, a fixed or shared palette) can hold entries no pixel uses, and an
// index means the same colour in every file encoded with that palette. The
// runs are stored as encode_cbm stores them (when they take no more bytes
// than the picture has pixels; encoded_length gets their bytes either way).
// invalid_image for stored_entries outside 1..255, a pixel at or past
// stored_entries, or blocks that do not match the sizes.
Reason encode_cbm_keeping(const IndexedImage& image, std::uint16_t stored_entries, CbmImage& cbm,
                          std::uint32_t& encoded_length, CodePath path = code_path());

// The header and palette (8 + 3N bytes) of the file of cbm, then its run
// data (L bytes, held in cbm itself, of a record that serialize_cbm_head
// accepts).
Reason serialize_cbm_head(const CbmImage& cbm, std::vector<std::uint8_t>& head);
std::span<const std::uint8_t> cbm_run_data(const CbmImage& cbm);

}  // namespace bmp2cbm

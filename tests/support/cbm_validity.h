// Checks that a block of bytes is a well-formed CBM file, as cbm/cbm_format.h
// states the format. Shared by the damage tests and the fuzz targets, so both
// hold every output to the same rules.
#pragma once

#include <cstdint>
#include <span>

enum CbmFault : std::uint8_t {
    CBM_VALID = 0,
    CBM_SHORTER_THAN_HEADER = 1,
    CBM_WRONG_TAG = 2,
    CBM_SIZE_NOT_HEADER_PALETTE_DATA = 3,  // the size is not 8 + 3N + L
    CBM_COMPONENT_ABOVE_63 = 4,
    CBM_ODD_DATA_LENGTH = 5,
    CBM_INDEX_NOT_BELOW_COLOUR_COUNT = 6,
    CBM_ZERO_RUN_LENGTH = 7,
    CBM_RUNS_DO_NOT_ADD_UP = 8,            // run lengths do not sum to width x height
    CBM_RUNS_LONGER_THAN_PIXELS = 9,       // L above width x height: runs stored when they should not be
    CBM_TOO_MANY_PIXELS = 10,              // width x height above 65,535
};

const char* cbm_fault_text(CbmFault fault);

// The first rule the bytes break, or CBM_VALID.
CbmFault check_cbm_bytes(std::span<const std::uint8_t> bytes);

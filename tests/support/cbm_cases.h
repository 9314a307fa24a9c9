// A small valid CBM file and damaged copies of it, one change each, shared
// by the decoder's unit tests and the tests of cbm2bmp.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bmp2cbm/base/reason.h"

// A 5 x 3 picture with three palette entries and four runs, two of which
// carry on into the next row: (0, 4), (1, 7), (2, 3), (0, 1).
std::vector<std::uint8_t> valid_cbm();

struct DamagedCbm {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bmp2cbm::Reason reason;  // what the decoder says
    int exit_status;         // what cbm2bmp ends with
};

// GoogleTest prints a case by its name (not by its bytes).
inline void PrintTo(const DamagedCbm& damaged, std::ostream* out) { *out << damaged.name; }

std::vector<DamagedCbm> damaged_cbms();

// The largest valid file: 255 entries and L = 65,534 (32,767 runs over 255 x
// 257 = 65,535 pixels), 66,307 bytes.
std::vector<std::uint8_t> largest_valid_cbm();

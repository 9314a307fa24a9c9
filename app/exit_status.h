// The converter's exit statuses. A failed load ends with the loader's status
// plus one, so every reason has its own number.
#pragma once

#include "bmp2cbm/base/reason.h"

enum ExitStatus : int {
    EXIT_CONVERTED = 0,
    EXIT_NO_ARGUMENT = 1,
    EXIT_LOAD_FAILED_BASE = 1,  // + LoadStatus: 2 to 9
    EXIT_TOO_MANY_COLOURS = 9,
    EXIT_WOULD_REPLACE_INPUT = 10,
    EXIT_WRITE_FAILED = 11,
    EXIT_NOT_PRINTED = 12,  // the length (with the output in place), or an answer to an option, did not reach standard output
};

// A direct-colour picture refused by the loader for its colours ends like
// one the encoder refuses.
static_assert(int{EXIT_LOAD_FAILED_BASE} + int{bmp2cbm::LOAD_TOO_MANY_COLOURS} == int{EXIT_TOO_MANY_COLOURS});

constexpr int exit_status_for(bmp2cbm::LoadStatus status) { return int{EXIT_LOAD_FAILED_BASE} + int{status}; }

// Reasons and their categories (declared in the public header, bmp2cbm.hpp;
// their one table is reason.cpp), and the LoadStatus of a reason.
#pragma once

#include <new>
#include <stdexcept>

#include "bmp2cbm/bmp2cbm.hpp"

namespace bmp2cbm {

// The reason of the highest number: a new reason takes the next number and
// becomes the last.
inline constexpr Reason last_reason = Reason::output_collision;
inline constexpr Category last_category = Category::bad_argument;

// The LoadStatus of a reason of loading; reasons of another category than
// those of loading are LOAD_CORRUPT.
LoadStatus load_status_of(Reason reason);

// The out-of-memory boundary of a public function: body's reason, or
// Reason::no_memory when a block cannot be obtained.
template <class Body>
Reason without_bad_alloc(Body body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return Reason::no_memory;
    } catch (const std::length_error&) {
        return Reason::no_memory;
    }
}

}  // namespace bmp2cbm

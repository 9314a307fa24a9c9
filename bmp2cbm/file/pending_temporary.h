// The temporary files the library's writes have made and not yet renamed
// into place or removed, for a handler of a signal that ends the process.
#pragma once


namespace bmp2cbm {

// Removes every temporary file that a write is making at this moment, so
// that a signal which ends the process leaves none behind; the outputs
// stay as they were. Async-signal-safe: it reads lock-free atomics and calls
// unlinkat, and nothing else. Up to pending_temporary_places writes at once
// are recorded; further ones at the same moment are not.
void remove_pending_temporaries() noexcept;

inline constexpr int pending_temporary_places = 16;

}  // namespace bmp2cbm

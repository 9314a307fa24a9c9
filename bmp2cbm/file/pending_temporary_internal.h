// The record behind remove_pending_temporaries (pending_temporary.h): each
// write that makes a temporary file records it before creating it and
// forgets it once it is renamed into place or removed. A signal between
// the record and the creation finds no file to remove; one between the
// rename and the forgetting finds the name gone.
#pragma once

namespace bmp2cbm {

// Records the temporary file name in the directory open as directory (both
// must stay valid until forget_temporary). name is at most
// pending_temporary_name_size - 1 characters. Returns the place taken, or
// -1 when every place is taken (the file then goes unrecorded).
int record_temporary(int directory, const char* name) noexcept;

// Frees the place record_temporary gave; does nothing for -1.
void forget_temporary(int place) noexcept;

inline constexpr int pending_temporary_name_size = 32;

}  // namespace bmp2cbm

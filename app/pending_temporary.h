// The named temporary files the programs' writes have made and not yet
// renamed into place or removed, for a handler of a signal that ends the
// process. Writes are unnamed where the file system allows; a name exists
// only where it has no unnamed files, and for the moment between linking
// an unnamed file and renaming it into place.
#pragma once

// Makes the library's writes record their named temporaries here.
void record_pending_temporaries();

// What the library's writes call: a name is recorded before the file may
// exist, forgotten once it exists no more. A name beyond the places goes
// unrecorded.
void record_temporary(int directory, const char* name) noexcept;
void forget_temporary(int directory, const char* name) noexcept;

// Removes every recorded temporary file, so that a signal which ends the
// process leaves none behind; the outputs stay as they were.
// Async-signal-safe: it reads lock-free atomics and calls unlinkat, and
// nothing else.
void remove_pending_temporaries() noexcept;

// The names recorded at once: a program writes one file at a time, and a
// run that puts many in place together has each named only while it is
// renamed.
inline constexpr int pending_temporary_places = 16;
inline constexpr int pending_temporary_name_size = 32;

// bmp2cbm --check PICTURE...: says of each picture what converting it
// would give, and writes no file.
#pragma once

// Reads and encodes each of the count pictures at names as a conversion
// does, and prints one line for each to standard output:
//   NAME: WIDTHxHEIGHT, N colours, L bytes of runs[, palette only]
// or, for a picture that would not convert,
//   NAME: STATUS TEXT: REASON TEXT
// Returns 0 when every picture would convert, else the status of the first
// that would not; CONVERTER_EXIT_NO_ARGUMENT without a name, and
// CONVERTER_EXIT_NOT_PRINTED when every picture would convert but the lines
// could not be printed.
int check_pictures(int count, const char* const* names);

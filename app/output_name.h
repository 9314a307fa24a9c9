// Naming the output after the input.
#pragma once

#include <string>
#include <string_view>

// The input path with the extension of its file name (the part behind the
// last '/') turned into `cbm`: the three characters behind the file name's
// first dot become "cbm", and fewer than three become "cbm" too, so
// "ART.BMP" gives "ART.cbm", "art.b" gives "art.cbm" and "ART.BMPX" gives
// "ART.cbmX". A dot that opens the file name (a hidden file) does not count;
// a file name without a counting dot gets ".cbm" appended. The directory part
// is kept as it is.
std::string output_name_for(std::string_view input);

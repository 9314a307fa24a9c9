// Naming the output after the input.
#pragma once

#include <string>
#include <string_view>

// The input path with the extension of its file name (the part behind the
// last '/') replaced by `cbm`: everything behind the file name's last dot
// becomes "cbm", so "ART.BMP" gives "ART.cbm", "ART.BMPX" gives "ART.cbm" and
// "img.001.bmp" gives "img.001.cbm". A dot that opens the file name (a
// hidden file) does not count; a file name without a counting dot gets
// ".cbm" appended, and one that ends in a dot gets "cbm". The directory part
// is kept as it is.
std::string output_name_for(std::string_view input);

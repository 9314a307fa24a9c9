// The outputs' names: bmp2cbm's named after its input, and the kind of
// picture cbm2bmp writes, told from the name it is given.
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

// What cbm2bmp writes to an output of this name: a BMP file for a name that
// ends in ".bmp" in any case, and for "-" (standard output); a PNG file for
// one that ends in ".png" in any case; nothing for any other name.
enum class OutputKind {
    bmp,
    png,
    refused,
};

OutputKind output_kind_of(std::string_view output);

// The name that stands for standard input or output.
inline constexpr std::string_view standard_stream_name = "-";

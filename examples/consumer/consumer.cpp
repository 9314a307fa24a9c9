// Uses the installed bmp2cbm library: converts a picture from bytes in
// memory into a CBM record and prints its colour count and the length of
// its encoded pixel data.
//
//   consumer PICTURE
#include <bmp2cbm/bmp2cbm.hpp>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

using namespace bmp2cbm;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: consumer PICTURE\n";
        return 1;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    CbmImage cbm;
    Conversion conversion;
    if (const Reason converted = convert_picture(bytes, Options{}, cbm, conversion); converted != Reason::ok) {
        std::cerr << argv[1] << ": " << category_text(category_of(converted)) << ": " << reason_text(converted)
                  << '\n';
        return 2;
    }
    std::cout << "colours " << int{cbm.colour_count} << ", encoded length " << conversion.encoded_length << '\n';
    return 0;
}

// Uses the installed bmp2cbm library: decodes a picture from bytes in memory,
// encodes it as a CBM record and prints its colour count and the length of
// its encoded pixel data.
//
//   consumer PICTURE
#include <bmp2cbm/bmp2cbm.h>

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

    IndexedImage image;
    if (const Reason decoded = decode_picture(bytes, image); decoded != Reason::ok) {
        std::cerr << argv[1] << ": " << category_text(category_of(decoded)) << ": " << reason_text(decoded) << '\n';
        return 2;
    }
    CbmImage cbm;
    std::uint32_t encoded_length = 0;
    if (const Reason encoded = encode_cbm(image, cbm, encoded_length); encoded != Reason::ok) {
        std::cerr << argv[1] << ": " << reason_text(encoded) << '\n';
        return 3;
    }
    std::cout << "colours " << int{cbm.colour_count} << ", encoded length " << encoded_length << '\n';
    return 0;
}

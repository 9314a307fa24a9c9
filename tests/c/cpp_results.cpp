// Writes what the C++ interface gives for each file named, beside it, for
// the C test to compare with the C interface's results (c_interface_test.c).
//
//   cpp_results picture FILE...  FILE.convert.status, and when it is 0
//                                FILE.convert.length and FILE.convert.cbm;
//                                FILE.decode.status, and when it is 0
//                                FILE.decode.size ("WIDTH HEIGHT"),
//                                FILE.decode.pixels, FILE.decode.palette
//   cpp_results cbm FILE...      FILE.read.status, and when it is 0
//                                FILE.read.header ("W H N L"),
//                                FILE.read.palette, FILE.read.pixels;
//                                FILE.viewer.status, and when it is 0
//                                FILE.viewer.bmp and FILE.viewer.png
// Statuses are the numbers of the reasons, as the C interface returns them;
// only the public C++ header is used.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bmp2cbm/bmp2cbm.hpp"

using namespace bmp2cbm;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string number_of(Reason reason) { return std::to_string(static_cast<int>(reason)); }

Reason decode_indexed(const Bytes& bytes, IndexedImage& image)
{
    Picture picture;
    if (const Reason decoded = decode_picture(bytes, picture); decoded != Reason::ok) {
        return decoded;
    }
    Conversion conversion;
    return index_picture(picture, Options{}, image, conversion);
}

void picture_results(const std::string& path)
{
    const Bytes bytes = read_file(path);
    IndexedImage image;
    const Reason decoded = decode_indexed(bytes, image);
    write_text(path + ".decode.status", number_of(decoded));
    if (decoded == Reason::ok) {
        write_text(path + ".decode.size", std::to_string(image.width) + " " + std::to_string(image.height));
        write_file(path + ".decode.pixels", image.pixels);
        write_file(path + ".decode.palette", Bytes(image.palette.begin(), image.palette.end()));
    }
    CbmImage cbm;
    Conversion conversion;
    Bytes file;
    Reason reason = convert_picture(bytes, Options{}, cbm, conversion);
    if (reason == Reason::ok) {
        reason = encode_cbm_file(cbm, file);
    }
    write_text(path + ".convert.status", number_of(reason));
    if (reason == Reason::ok) {
        write_text(path + ".convert.length", std::to_string(conversion.encoded_length));
        write_file(path + ".convert.cbm", file);
    }
}

void cbm_results(const std::string& path)
{
    CbmImage cbm;
    Reason reason = decode_cbm(read_file(path), cbm);
    ViewImage picture;
    if (reason == Reason::ok) {
        reason = view_cbm(cbm, picture);
    }
    // A palette-only file has no pixels but its swatch.
    const bool palette_only = reason == Reason::ok && cbm.width * cbm.height == 0;
    write_text(path + ".read.status", number_of(reason));
    if (reason == Reason::ok) {
        write_text(path + ".read.header", std::to_string(cbm.width) + " " + std::to_string(cbm.height) + " " +
                                              std::to_string(cbm.colour_count) + " " + std::to_string(cbm.data_length));
        write_file(path + ".read.palette", Bytes(cbm.palette.begin(), cbm.palette.end()));
        write_file(path + ".read.pixels", palette_only ? Bytes{} : picture.pixels);
    }
    Bytes bmp;
    Bytes png;
    Reason png_reason = reason;
    if (reason == Reason::ok) {
        reason = encode_bmp(picture, bmp);
        png_reason = encode_png(picture, png);
    }
    write_text(path + ".viewer.status", number_of(reason));
    write_text(path + ".viewer.png.status", number_of(png_reason));
    if (reason == Reason::ok) {
        write_file(path + ".viewer.bmp", bmp);
    }
    if (png_reason == Reason::ok) {
        write_file(path + ".viewer.png", png);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode != "picture" && mode != "cbm") {
        std::cerr << "usage: cpp_results picture|cbm FILE...\n";
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        mode == "picture" ? picture_results(argv[i]) : cbm_results(argv[i]);
    }
    return 0;
}

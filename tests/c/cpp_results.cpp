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
//                                FILE.viewer.bmp
// Statuses are bmp2cbm's (status_of), as the C interface returns them.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bmp2cbm/bmp2cbm.h"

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

void picture_results(const std::string& path)
{
    const Bytes bytes = read_file(path);
    IndexedImage image;
    Reason reason = decode_picture(bytes, image);
    write_text(path + ".decode.status", std::to_string(status_of(reason)));
    if (reason == Reason::ok) {
        write_text(path + ".decode.size", std::to_string(image.width) + " " + std::to_string(image.height));
        write_file(path + ".decode.pixels", image.pixels);
        write_file(path + ".decode.palette", image.palette);
    }
    CbmImage cbm;
    std::uint32_t length = 0;
    Bytes file;
    if (reason == Reason::ok) {
        reason = encode_cbm(image, cbm, length);
    }
    if (reason == Reason::ok) {
        reason = serialize_cbm(cbm, file);
    }
    write_text(path + ".convert.status", std::to_string(status_of(reason)));
    if (reason == Reason::ok) {
        write_text(path + ".convert.length", std::to_string(length));
        write_file(path + ".convert.cbm", file);
    }
}

void cbm_results(const std::string& path)
{
    CbmImage cbm;
    Reason reason = decode_cbm(read_file(path), cbm);
    IndexedImage pixels;
    if (reason == Reason::ok) {
        reason = expand_cbm(cbm, pixels);
    }
    write_text(path + ".read.status", std::to_string(status_of(reason)));
    if (reason == Reason::ok) {
        write_text(path + ".read.header", std::to_string(cbm.width) + " " + std::to_string(cbm.height) + " " +
                                              std::to_string(cbm.colour_count) + " " + std::to_string(cbm.data_length));
        Bytes palette(palette_block_size, 0);
        std::copy_n(cbm.palette.begin(), std::size_t{cbm.colour_count} * palette_entry_size, palette.begin());
        write_file(path + ".read.palette", palette);
        write_file(path + ".read.pixels", pixels.pixels);
    }
    IndexedImage picture;
    Bytes bmp;
    if (reason == Reason::ok) {
        reason = view_cbm(cbm, picture);
    }
    if (reason == Reason::ok) {
        reason = serialize_bmp(picture, cbm.colour_count, bmp);
    }
    write_text(path + ".viewer.status", std::to_string(status_of(reason)));
    if (reason == Reason::ok) {
        write_file(path + ".viewer.bmp", bmp);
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

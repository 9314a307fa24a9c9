/*
 * Parses the text header of a binary PGM or PPM file, reads its samples into 16-bit values and can
 * reduce them to 8-bit RGB for comparison.
 */
#include "support/netpbm_reader.h"

#include <fstream>

NetpbmPicture read_netpbm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    NetpbmPicture picture;
    in >> magic >> picture.width >> picture.height >> picture.maxval;
    // Extraction stops right after maxval; left unread, this byte would become the first sample
    // and shift the rest.
    in.get();  // the single whitespace byte before the samples
    if (!in || (magic != "P5" && magic != "P6") || picture.maxval == 0 || picture.maxval > 65535) {
        return {};
    }
    picture.channels = magic == "P5" ? 1 : 3;
    const std::size_t count = picture.width * picture.height * picture.channels;
    // A 4 x 3 P5 picture with maxval 1023 has 12 samples in 24 bytes.
    const std::size_t sample_size = picture.maxval > 255 ? 2 : 1;
    std::vector<char> bytes(count * sample_size);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short read sets the fail state, so a truncated file gives no partial picture.
    if (!in) {
        return {};
    }
    picture.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])); };
        // Two-byte samples store the high byte first: 0x12 0x34 gives 0x1234.
        picture.samples[i] = sample_size == 2 ? static_cast<std::uint16_t>(byte(2 * i) << 8 | byte(2 * i + 1)) : byte(i);
    }
    return picture;
}

std::vector<std::uint8_t> rgb_8_bits(const NetpbmPicture& picture)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.width * picture.height * 3);
    // Samples with maxval up to 255 are passed on unscaled.
    const unsigned shift = picture.maxval > 255 ? 8 : 0;
    for (std::size_t pixel = 0; pixel < picture.width * picture.height; ++pixel) {
        for (std::size_t c = 0; c < 3; ++c) {
            const std::size_t channel = picture.channels == 1 ? 0 : c;
            rgb.push_back(static_cast<std::uint8_t>(picture.samples[pixel * picture.channels + channel] >> shift));
        }
    }
    return rgb;
}

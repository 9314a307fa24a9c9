// Little-endian numbers in byte blocks, as both file formats store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bmp2cbm {

inline std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(read_u16(bytes, at)) |
           static_cast<std::uint32_t>(read_u16(bytes, at + 2)) << 16;
}

// Appends the low 16 bits of value.
inline void put_u16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

inline void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

}  // namespace bmp2cbm

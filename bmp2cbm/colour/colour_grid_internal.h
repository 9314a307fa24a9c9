// The 6-bit grid the CBM palette lives on, seen from the 8-bit colours of a
// source: widening, cells, the moments of the pixels in each cell and the
// search for the nearest palette entry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bmp2cbm/colour/colour_reduce_internal.h"

namespace bmp2cbm::colour {

constexpr int widen(int component6) { return (component6 << 2) | (component6 >> 4); }

// A cell of the grid: the 8-bit colours whose components >> 2 agree.
inline constexpr std::uint32_t cell_count = 64 * 64 * 64;
constexpr std::uint32_t cell_of(const Rgba8& c)
{
    return (std::uint32_t{c.red} >> 2) << 12 | (std::uint32_t{c.green} >> 2) << 6 | (std::uint32_t{c.blue} >> 2);
}

inline bool counts(const ColourSource& source, std::size_t at)
{
    return source.counted.empty() || (at < source.counted.size() && source.counted[at] != 0);
}

// The counted pixels of one cell: how many, and the sums of their 8-bit
// components and of the squares.
struct CellMoments {
    std::uint32_t cell = 0;
    std::int64_t weight = 0;
    std::array<std::int64_t, 3> sum{};
    std::int64_t square_sum = 0;
};

// The cells that counted pixels fall in, in ascending order of cell, and
// for each pixel the position of its cell in that list (or none).
struct GridHistogram {
    static constexpr std::uint32_t none = 0xFFFFFFFF;
    std::vector<CellMoments> cells;
    std::vector<std::uint32_t> cell_at;  // one a pixel
};
GridHistogram grid_histogram(const ColourSource& source);

// The best 6-bit component for `weight` 8-bit values summing to `sum`: the
// one whose widened value is nearest their mean (the lower of two as near).
int snap_component(std::int64_t weight, std::int64_t sum);

// Entries of a palette widened to 8 bits, sorted by red, for the nearest
// entry to the mean of a set of colours: the entry e minimising
// |weight * e - sum|^2, the smallest index of those as near. Built from
// points instead, each component in 8-bit steps times `scale`, it finds
// the point p minimising |weight * p - scale * sum|^2.
class NearestEntry {
public:
    explicit NearestEntry(const FixedPalette& palette);
    NearestEntry(std::vector<std::array<int, 3>> points, int scale);
    std::uint8_t nearest(std::int64_t weight, const std::array<std::int64_t, 3>& sum) const;
    std::uint8_t nearest(int red, int green, int blue) const { return nearest(1, {red, green, blue}); }
    const std::array<int, 3>& widened(std::uint8_t index) const { return widened_[index]; }
    std::size_t size() const { return order_.size(); }
    // The entries whose widened red is within low..high, ascending by index.
    std::vector<std::uint8_t> with_red_within(int low, int high) const;

private:
    void sort_by_red();
    int scale_ = 1;
    std::vector<std::array<int, 3>> widened_;  // by index
    std::vector<std::uint8_t> order_;          // indices by red, then index
    std::vector<int> red_in_order_;
};

inline int distance2(const std::array<int, 3>& a, int r, int g, int b)
{
    const int dr = a[0] - r, dg = a[1] - g, db = a[2] - b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace bmp2cbm::colour

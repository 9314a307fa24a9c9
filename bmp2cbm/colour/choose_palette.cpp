// Choosing a palette on the 6-bit grid: Wu's variance-minimising splits of
// the colour cube over a histogram of the counted pixels, then weighted
// k-means over the exact cells of the grid (with their 8-bit moments, so
// the error a cell adds to an entry is exact), each centroid snapped to the
// best grid point. Pictures with few enough colours keep them.
#include <algorithm>
#include <array>

#include "bmp2cbm/colour/colour_grid_internal.h"

namespace bmp2cbm {

using colour::CellMoments;
using colour::GridHistogram;

namespace {

// Wu's splits over the cells of the grid: the box of largest variance is
// cut, on the plane between two cells where the two parts' summed variance
// is least, until there are enough boxes. The cube holds 64 x 64 x 64 cells;
// a box is kept as the list of its occupied cells, each cut found by one
// sweep along each axis, which gives the splits of the dense cube's
// cumulative moments without building them.
struct Sums {
    std::int64_t weight = 0;
    std::array<std::int64_t, 3> sum{};
    double square = 0;
};

void add(Sums& to, const CellMoments& c)
{
    to.weight += c.weight;
    for (std::size_t k = 0; k < 3; ++k) {
        to.sum[k] += c.sum[k];
    }
    to.square += static_cast<double>(c.square_sum);
}

// The sum of squares of the component sums over the weight: what a part
// takes off its summed squares to leave its variance.
double spread(const Sums& s)
{
    if (s.weight == 0) {
        return 0;
    }
    const double r = static_cast<double>(s.sum[0]), g = static_cast<double>(s.sum[1]), b = static_cast<double>(s.sum[2]);
    return (r * r + g * g + b * b) / static_cast<double>(s.weight);
}

struct Box {
    std::vector<std::uint32_t> members;  // positions in the cell list
    Sums sums;
    double variance = 0;
};

Box box_of(std::vector<std::uint32_t> members, const std::vector<CellMoments>& cells)
{
    Box box{std::move(members), {}, 0};
    for (std::uint32_t m : box.members) {
        add(box.sums, cells[m]);
    }
    box.variance = box.members.size() > 1 ? box.sums.square - spread(box.sums) : 0;
    return box;
}

int coordinate(const CellMoments& c, int axis) { return static_cast<int>(c.cell >> (12 - 6 * axis)) & 63; }

// Cuts `box` where the parts' summed spread is largest (the first such
// plane, red before green before blue); false for a box of one cell. Each
// axis is swept over the 64 planes with the box's moments per plane.
bool split_box(Box& box, Box& upper, const std::vector<CellMoments>& cells)
{
    double best = -1;
    int best_axis = -1, best_cut = 0;
    for (int axis = 0; axis < 3; ++axis) {
        std::array<Sums, 64> plane{};
        for (std::uint32_t m : box.members) {
            Sums& p = plane[static_cast<std::size_t>(coordinate(cells[m], axis))];
            p.weight += cells[m].weight;
            for (std::size_t k = 0; k < 3; ++k) {
                p.sum[k] += cells[m].sum[k];
            }
        }
        Sums below;
        for (int cut = 1; cut < 64; ++cut) {
            const Sums& p = plane[static_cast<std::size_t>(cut - 1)];
            below.weight += p.weight;
            for (std::size_t k = 0; k < 3; ++k) {
                below.sum[k] += p.sum[k];
            }
            if (below.weight == 0 || below.weight == box.sums.weight || plane[static_cast<std::size_t>(cut)].weight == 0) {
                continue;  // the same parts as the next plane with cells, or none
            }
            Sums above{box.sums.weight - below.weight, {}, 0};
            for (std::size_t k = 0; k < 3; ++k) {
                above.sum[k] = box.sums.sum[k] - below.sum[k];
            }
            const double value = spread(below) + spread(above);
            if (value > best) {
                best = value;
                best_axis = axis;
                best_cut = cut;
            }
        }
    }
    if (best_axis < 0) {
        return false;
    }
    std::vector<std::uint32_t> low, high;
    for (std::uint32_t m : box.members) {
        (coordinate(cells[m], best_axis) < best_cut ? low : high).push_back(m);
    }
    upper = box_of(std::move(high), cells);
    box = box_of(std::move(low), cells);
    return true;
}

std::vector<Box> wu_boxes(const std::vector<CellMoments>& cells, unsigned colours)
{
    std::vector<std::uint32_t> all(cells.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint32_t>(i);
    }
    std::vector<Box> boxes;
    boxes.push_back(box_of(std::move(all), cells));
    while (boxes.size() < colours) {
        std::size_t chosen = 0;
        for (std::size_t i = 1; i < boxes.size(); ++i) {
            chosen = boxes[i].variance > boxes[chosen].variance ? i : chosen;
        }
        if (boxes[chosen].variance <= 0) {
            break;
        }
        Box upper;
        if (!split_box(boxes[chosen], upper, cells)) {
            boxes[chosen].variance = 0;
            continue;
        }
        boxes.push_back(std::move(upper));
    }
    return boxes;
}

void set_entry(FixedPalette& palette, std::size_t index, const std::array<int, 3>& c)
{
    for (std::size_t k = 0; k < 3; ++k) {
        palette.entries[index * 3 + k] = static_cast<std::uint8_t>(c[k]);
    }
}

std::array<int, 3> snapped(std::int64_t weight, const std::array<std::int64_t, 3>& sum)
{
    return {colour::snap_component(weight, sum[0]), colour::snap_component(weight, sum[1]),
            colour::snap_component(weight, sum[2])};
}

// The entries in ascending order with repeats removed.
FixedPalette distinct_entries(std::vector<std::array<int, 3>> entries)
{
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    FixedPalette palette;
    palette.count = static_cast<std::uint16_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        set_entry(palette, i, entries[i]);
    }
    return palette;
}

std::vector<std::array<int, 3>> entries_of(const FixedPalette& palette)
{
    std::vector<std::array<int, 3>> entries(palette.count);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = {palette.entries[i * 3], palette.entries[i * 3 + 1], palette.entries[i * 3 + 2]};
    }
    return entries;
}

struct Clusters {
    std::vector<std::int64_t> weight;
    std::vector<std::array<std::int64_t, 3>> sum;
};

Clusters assign_cells(const colour::NearestEntry& nearest, std::size_t count, const std::vector<CellMoments>& cells)
{
    Clusters c{std::vector<std::int64_t>(count, 0), std::vector<std::array<std::int64_t, 3>>(count, {0, 0, 0})};
    for (const CellMoments& cell : cells) {
        const std::uint8_t e = nearest.nearest(cell.weight, cell.sum);
        c.weight[e] += cell.weight;
        for (std::size_t k = 0; k < 3; ++k) {
            c.sum[e][k] += cell.sum[k];
        }
    }
    return c;
}

// Centres in sixteenths of an 8-bit step, off the grid: k-means moves them
// by less than a grid step a pass, which snapping each pass would undo.
constexpr int fine = 16;

std::array<int, 3> fine_centre(std::int64_t weight, const std::array<std::int64_t, 3>& sum)
{
    std::array<int, 3> c{};
    for (std::size_t k = 0; k < 3; ++k) {
        c[k] = static_cast<int>((sum[k] * fine * 2 + weight) / (weight * 2));
    }
    return c;
}

// Weighted k-means over the cells from the given clusters' centres, off the
// grid, until nothing moves or the passes run out; the clusters it ends with.
Clusters refine_off_grid(Clusters clusters, const std::vector<CellMoments>& cells, int passes)
{
    std::vector<std::array<int, 3>> centres;
    for (std::size_t e = 0; e < clusters.weight.size(); ++e) {
        centres.push_back(fine_centre(clusters.weight[e], clusters.sum[e]));
    }
    for (int pass = 0; pass < passes; ++pass) {
        Clusters next = assign_cells(colour::NearestEntry(centres, fine), centres.size(), cells);
        bool moved = false;
        for (std::size_t e = 0; e < centres.size(); ++e) {
            if (next.weight[e] == 0) {
                continue;
            }
            const std::array<int, 3> c = fine_centre(next.weight[e], next.sum[e]);
            moved = moved || c != centres[e];
            centres[e] = c;
        }
        clusters = std::move(next);
        if (!moved) {
            break;
        }
    }
    return clusters;
}

// Moves each entry to the snapped centroid of the cells nearest it, until
// nothing moves or the passes run out; entries left without cells stay.
FixedPalette refine_on_grid(FixedPalette palette, const std::vector<CellMoments>& cells, int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        const Clusters c = assign_cells(colour::NearestEntry(palette), palette.count, cells);
        std::vector<std::array<int, 3>> entries = entries_of(palette);
        bool moved = false;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (c.weight[e] == 0) {
                continue;
            }
            const std::array<int, 3> next = snapped(c.weight[e], c.sum[e]);
            moved = moved || next != entries[e];
            entries[e] = next;
        }
        if (!moved) {
            break;
        }
        palette = distinct_entries(std::move(entries));
    }
    return palette;
}

// Passes of k-means, off the grid and on it: at most 4 each, fewer where
// the cells are so many that 4 would visit more than 65,536 of them (noise:
// the passes add little there and cost the most).
int k_means_passes(std::size_t cells)
{
    constexpr std::size_t visits = 65536;
    return static_cast<int>(std::clamp<std::size_t>(visits / std::max<std::size_t>(cells, 1), 1, 4));
}

}  // namespace

std::vector<std::uint8_t> counted_by_alpha(std::span<const Rgba8> pixels, std::uint8_t alpha_threshold)
{
    std::vector<std::uint8_t> counted(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        counted[i] = pixels[i].alpha >= alpha_threshold ? 1 : 0;
    }
    return counted;
}

std::size_t count_grid_colours(const ColourSource& source)
{
    std::vector<std::uint8_t> seen(colour::cell_count, 0);
    std::size_t count = 0;
    for (std::size_t at = 0; at < source.pixels.size(); ++at) {
        if (colour::counts(source, at)) {
            std::uint8_t& s = seen[colour::cell_of(source.pixels[at])];
            count += s == 0 ? 1 : 0;
            s = 1;
        }
    }
    return count;
}

FixedPalette choose_palette(const ColourSource& source, unsigned colours)
{
    colours = std::clamp(colours, 2u, 255u);
    const GridHistogram histogram = colour::grid_histogram(source);
    if (histogram.cells.empty()) {
        return FixedPalette{1, {}};
    }
    if (histogram.cells.size() <= colours) {
        std::vector<std::array<int, 3>> entries;
        for (const CellMoments& c : histogram.cells) {
            entries.push_back({static_cast<int>(c.cell >> 12), static_cast<int>((c.cell >> 6) & 63),
                               static_cast<int>(c.cell & 63)});
        }
        return distinct_entries(std::move(entries));
    }
    Clusters boxes;
    for (const Box& box : wu_boxes(histogram.cells, colours)) {
        boxes.weight.push_back(box.sums.weight);
        boxes.sum.push_back(box.sums.sum);
    }
    const Clusters clusters = refine_off_grid(std::move(boxes), histogram.cells, k_means_passes(histogram.cells.size()));
    std::vector<std::array<int, 3>> entries;
    for (std::size_t e = 0; e < clusters.weight.size(); ++e) {
        if (clusters.weight[e] > 0) {
            entries.push_back(snapped(clusters.weight[e], clusters.sum[e]));
        }
    }
    return refine_on_grid(distinct_entries(std::move(entries)), histogram.cells, k_means_passes(histogram.cells.size()));
}

}  // namespace bmp2cbm

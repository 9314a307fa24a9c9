// Cells, moments and the nearest entry (colour_grid_internal.h).
#include <algorithm>

#include "bmp2cbm/colour/colour_grid_internal.h"

namespace bmp2cbm::colour {

// Works in two passes: the first marks the occupied cells, the second adds each counted pixel to
// its cell's moments. Slots are handed out in between by walking the cells in number order, so the
// list comes out ascending without a sort.
GridHistogram grid_histogram(const ColourSource& source)
{
    GridHistogram histogram;
    std::vector<std::uint32_t> slot_of_cell(cell_count, GridHistogram::none);
    std::vector<std::uint8_t> seen(cell_count, 0);
    for (std::size_t at = 0; at < source.pixels.size(); ++at) {
        if (counts(source, at)) {
            seen[cell_of(source.pixels[at])] = 1;
        }
    }
    for (std::uint32_t cell = 0; cell < cell_count; ++cell) {
        if (seen[cell]) {
            slot_of_cell[cell] = static_cast<std::uint32_t>(histogram.cells.size());
            histogram.cells.push_back(CellMoments{cell, 0, {}, 0});
        }
    }
    // Pixels that do not count keep none, which must be tested for before using the value as a
    // position in cells.
    histogram.cell_at.assign(source.pixels.size(), GridHistogram::none);
    for (std::size_t at = 0; at < source.pixels.size(); ++at) {
        if (!counts(source, at)) {
            continue;
        }
        const Rgba8& c = source.pixels[at];
        const std::uint32_t slot = slot_of_cell[cell_of(c)];
        histogram.cell_at[at] = slot;
        CellMoments& m = histogram.cells[slot];
        m.weight += 1;
        m.sum[0] += c.red;
        m.sum[1] += c.green;
        m.sum[2] += c.blue;
        m.square_sum += int{c.red} * c.red + int{c.green} * c.green + int{c.blue} * c.blue;
    }
    return histogram;
}

int snap_component(std::int64_t weight, std::int64_t sum)
{
    if (weight <= 0) {
        return 0;
    }
    // Widening c gives 4c plus 0 to 3, so the best component is within one of a quarter of the
    // mean. For a single value 252 the middle is 63, which widens to 255, but 62 widens to 251 and
    // wins.
    const int middle = static_cast<int>(std::clamp<std::int64_t>(sum / weight / 4, 0, 63));
    int best = -1;
    std::int64_t best_gap = 0;
    for (int c = std::max(middle - 1, 0); c <= std::min(middle + 1, 63); ++c) {
        const std::int64_t gap = weight * widen(c) - sum;
        const std::int64_t magnitude = gap < 0 ? -gap : gap;
        // Strictly smaller, so the lower component keeps a tie: for 99, 24 (widened 97) stays
        // ahead of 25 (widened 101).
        if (best < 0 || magnitude < best_gap) {
            best = c;
            best_gap = magnitude;
        }
    }
    return best;
}

NearestEntry::NearestEntry(const FixedPalette& palette)
{
    // At least one entry, so a palette of count 0 acts as its first entry alone; at most 255, so
    // an index fits a byte.
    const std::size_t count = std::clamp<std::size_t>(palette.count, 1, 255);
    widened_.resize(count);
    order_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            widened_[i][k] = widen(palette.entries[i * 3 + k] & 63);
        }
    }
    sort_by_red();
}

NearestEntry::NearestEntry(std::vector<std::array<int, 3>> points, int scale) : scale_(scale), widened_(std::move(points))
{
    sort_by_red();
}

// Starts from ascending indices and sorts stably, so equal reds stay in index order. red_in_order_
// runs parallel to order_: a position found in one is valid in the other.
void NearestEntry::sort_by_red()
{
    const std::size_t count = widened_.size();
    order_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        order_[i] = static_cast<std::uint8_t>(i);
    }
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return widened_[a][0] < widened_[b][0]; });
    red_in_order_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        red_in_order_[i] = widened_[order_[i]][0];
    }
}

std::vector<std::uint8_t> NearestEntry::with_red_within(int low, int high) const
{
    // The bounds are in 8-bit steps and are scaled to match the stored reds; both ends are
    // included.
    const auto from = std::lower_bound(red_in_order_.begin(), red_in_order_.end(), low * scale_);
    const auto to = std::upper_bound(from, red_in_order_.end(), high * scale_);
    std::vector<std::uint8_t> list(order_.begin() + (from - red_in_order_.begin()), order_.begin() + (to - red_in_order_.begin()));
    std::sort(list.begin(), list.end());
    return list;
}

// Compares weight * entry with the sum instead of dividing, so no rounding enters the distance.
// The weight must be above 0, as the starting red is found by division.
std::uint8_t NearestEntry::nearest(std::int64_t weight, const std::array<std::int64_t, 3>& unscaled_sum) const
{
    const std::array<std::int64_t, 3> sum{unscaled_sum[0] * scale_, unscaled_sum[1] * scale_, unscaled_sum[2] * scale_};
    // Outward from the entries whose red is nearest the mean's; a side stops
    // once its red alone is farther than the best found.
    const std::int64_t mean_red = sum[0] / weight;
    const std::size_t start = static_cast<std::size_t>(
        std::lower_bound(red_in_order_.begin(), red_in_order_.end(), mean_red) - red_in_order_.begin());
    std::int64_t best_distance = -1;
    std::uint8_t best = 0;
    // Upward, red is past the mean only once weight * red >= sum[0].
    auto consider = [&](std::size_t position, bool upward) {
        const std::uint8_t index = order_[position];
        const auto& e = widened_[index];
        const std::int64_t dr = weight * e[0] - sum[0];
        const std::int64_t red_part = dr * dr;
        // An upward entry can still lie below the exact mean, because mean_red is rounded down: at
        // scale 1, weight 2 and red sum 201 start at red 100, where dr is -1, and red 101 gives 1.
        // Stopping needs a strictly larger red part, so entries that could tie are still visited.
        if (best_distance >= 0 && red_part > best_distance && (!upward || dr >= 0)) {
            return false;
        }
        const std::int64_t dg = weight * e[1] - sum[1];
        const std::int64_t db = weight * e[2] - sum[2];
        const std::int64_t distance = red_part + dg * dg + db * db;
        // Entries are visited by red, not by index, so a tie has to be settled here for the
        // smallest index.
        if (best_distance < 0 || distance < best_distance || (distance == best_distance && index < best)) {
            best_distance = distance;
            best = index;
        }
        return true;
    };
    bool up = true, down = true;
    for (std::size_t step = 0; up || down; ++step) {
        if (up) {
            up = start + step < order_.size() && consider(start + step, true);
        }
        if (down) {
            // Testing step + 1 <= start first keeps the unsigned position from wrapping below 0.
            down = step + 1 <= start && consider(start - step - 1, false);
        }
    }
    return best;
}

}  // namespace bmp2cbm::colour

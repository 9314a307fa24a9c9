// Fitting the runs: where the indices' runs take more bytes than there are
// pixels, each pixel's entry is chosen along the stream to minimise
// error + lambda x changes of entry (a shortest path over the entries,
// O(pixels x entries) a lambda). Lambda doubles until the runs fit, then is
// bisected; the stream then takes the fitting solution up to the point
// where, with the rest from the largest lambda that did not fit, the runs
// still fit, which gives back most of the gap between two lambdas.
#include <algorithm>
#include <limits>

#include "bmp2cbm/colour/colour_grid_internal.h"

namespace bmp2cbm {

namespace {

constexpr std::int64_t forbidden = std::int64_t{1} << 56;  // an entry a kept pixel may not take

struct Path {
    std::vector<std::uint8_t> indices;
    std::uint64_t error = 0;
    bool fits = false;
};

struct Stream {
    const ColourSource& source;
    const colour::NearestEntry& entries;
    std::span<const std::uint8_t> original;
    Uncounted uncounted;
    std::vector<std::uint8_t> barred;  // by entry: held by a kept pixel

    // The error of entry e at pixel `at`, or forbidden.
    std::int64_t cost(std::size_t at, std::uint8_t e) const
    {
        if (!colour::counts(source, at)) {
            return uncounted == Uncounted::free || original[at] == e ? 0 : forbidden;
        }
        if (barred[e]) {
            return forbidden;
        }
        const Rgba8& c = source.pixels[at];
        return colour::distance2(entries.widened(e), c.red, c.green, c.blue);
    }
};

std::uint64_t error_of(const Stream& s, std::span<const std::uint8_t> indices)
{
    std::uint64_t error = 0;
    for (std::size_t at = 0; at < indices.size(); ++at) {
        error += static_cast<std::uint64_t>(s.cost(at, indices[at]));
    }
    return error;
}

Path make_path(const Stream& s, std::vector<std::uint8_t> indices)
{
    Path p;
    p.error = error_of(s, indices);
    p.fits = runs_fit(indices);
    p.indices = std::move(indices);
    return p;
}

// The shortest path for one lambda. `switched` (pixels x entries) and
// `best_before` (one a pixel) are scratch kept between calls.
Path shortest_path(const Stream& s, std::int64_t lambda, std::vector<std::uint8_t>& switched,
                   std::vector<std::uint8_t>& best_before)
{
    const std::size_t count = s.entries.size();
    const std::size_t pixels = s.source.pixels.size();
    switched.resize(pixels * count);
    best_before.resize(pixels);
    std::vector<std::int64_t> total(count), next(count);
    for (std::size_t e = 0; e < count; ++e) {
        total[e] = s.cost(0, static_cast<std::uint8_t>(e));
    }
    // The entries' components and the penalty of barred ones, laid out for
    // the loop over the entries of each pixel.
    std::vector<std::int64_t> red(count), green(count), blue(count), barred(count);
    for (std::size_t e = 0; e < count; ++e) {
        const auto& w = s.entries.widened(static_cast<std::uint8_t>(e));
        red[e] = w[0];
        green[e] = w[1];
        blue[e] = w[2];
        barred[e] = s.barred[e] ? forbidden : 0;
    }
    for (std::size_t at = 1; at < pixels; ++at) {
        std::size_t cheapest = 0;
        for (std::size_t e = 1; e < count; ++e) {
            cheapest = total[e] < total[cheapest] ? e : cheapest;
        }
        best_before[at] = static_cast<std::uint8_t>(cheapest);
        const std::int64_t by_switch = total[cheapest] + lambda;
        std::uint8_t* row = &switched[at * count];
        for (std::size_t e = 0; e < count; ++e) {
            const bool change = by_switch < total[e];
            row[e] = change ? 1 : 0;
            next[e] = change ? by_switch : total[e];
        }
        if (colour::counts(s.source, at)) {
            const Rgba8& c = s.source.pixels[at];
            for (std::size_t e = 0; e < count; ++e) {
                const std::int64_t dr = red[e] - c.red, dg = green[e] - c.green, db = blue[e] - c.blue;
                next[e] += dr * dr + dg * dg + db * db + barred[e];
            }
        } else {
            for (std::size_t e = 0; e < count; ++e) {
                next[e] += s.cost(at, static_cast<std::uint8_t>(e));
            }
        }
        std::swap(total, next);
    }
    std::size_t e = 0;
    for (std::size_t k = 1; k < count; ++k) {
        e = total[k] < total[e] ? k : e;
    }
    std::vector<std::uint8_t> indices(pixels);
    for (std::size_t at = pixels; at-- > 0;) {
        indices[at] = static_cast<std::uint8_t>(e);
        if (at > 0 && switched[at * count + e]) {
            e = best_before[at];
        }
    }
    return make_path(s, std::move(indices));
}

// The first `cut` pixels from `head`, the rest from `tail`.
std::vector<std::uint8_t> joined(const std::vector<std::uint8_t>& head, const std::vector<std::uint8_t>& tail,
                                 std::size_t cut)
{
    std::vector<std::uint8_t> out(tail);
    std::copy_n(head.begin(), cut, out.begin());
    return out;
}

// The fitting join of a fitting path and one that does not fit that keeps
// the most of the latter, searched by bisection over the cut, each way
// round; the least error of those and the fitting path.
Path blended(const Stream& s, const Path& fitting, const Path& close)
{
    Path best = fitting;
    const std::size_t pixels = fitting.indices.size();
    for (int way = 0; way < 2; ++way) {
        const auto& head = way == 0 ? fitting.indices : close.indices;
        const auto& tail = way == 0 ? close.indices : fitting.indices;
        // way 0: the cut grows toward fitting; way 1: it shrinks toward it.
        std::size_t fit_cut = way == 0 ? pixels : 0, miss_cut = way == 0 ? 0 : pixels;
        while (fit_cut > miss_cut + 1 || miss_cut > fit_cut + 1) {
            const std::size_t middle = fit_cut / 2 + miss_cut / 2 + (fit_cut % 2 + miss_cut % 2) / 2;
            (runs_fit(joined(head, tail, middle)) ? fit_cut : miss_cut) = middle;
        }
        Path candidate = make_path(s, joined(head, tail, fit_cut));
        if (candidate.fits && candidate.error < best.error) {
            best = std::move(candidate);
        }
    }
    return best;
}

constexpr int bisection_steps = 6;

}  // namespace

std::size_t count_runs(std::span<const std::uint8_t> indices)
{
    std::size_t runs = 0;
    std::size_t length = 0;
    for (std::size_t at = 0; at < indices.size(); ++at) {
        if (at == 0 || indices[at] != indices[at - 1] || length == 255) {
            ++runs;
            length = 0;
        }
        ++length;
    }
    return runs;
}

bool runs_fit(std::span<const std::uint8_t> indices) { return 2 * count_runs(indices) <= indices.size(); }

FitOutcome fit_runs(const ColourSource& source, const FixedPalette& palette, std::vector<std::uint8_t>& indices,
                    Uncounted uncounted)
{
    if (runs_fit(indices)) {
        return FitOutcome::already_fit;
    }
    const colour::NearestEntry entries(palette);
    Stream stream{source, entries, indices, uncounted, std::vector<std::uint8_t>(256, 0)};
    for (std::size_t at = 0; uncounted == Uncounted::keep && at < indices.size(); ++at) {
        if (!colour::counts(source, at)) {
            if (indices[at] >= entries.size()) {
                return FitOutcome::cannot_fit;  // a kept index no path can take
            }
            stream.barred[indices[at]] = 1;
        }
    }
    std::vector<std::uint8_t> switched, best_before;
    const std::size_t pixels = source.pixels.size();
    // Above every error the picture can have, a change of entry outweighs
    // any error: the path has the fewest runs there are.
    const std::int64_t largest = static_cast<std::int64_t>(pixels) * 3 * 255 * 255 + 1;
    std::int64_t miss = 0, hit = 16;
    Path fitting, close = make_path(stream, std::vector<std::uint8_t>(indices.begin(), indices.end()));
    close.error = std::numeric_limits<std::uint64_t>::max();
    for (;;) {
        Path p = shortest_path(stream, hit, switched, best_before);
        if (p.fits) {
            fitting = std::move(p);
            break;
        }
        if (hit == largest) {
            return FitOutcome::cannot_fit;
        }
        close = std::move(p);
        miss = hit;
        hit = std::min(hit * 2, largest);
    }
    for (int step = 0; step < bisection_steps && hit - miss > 1; ++step) {
        const std::int64_t middle = miss + (hit - miss) / 2;
        Path p = shortest_path(stream, middle, switched, best_before);
        (p.fits ? hit : miss) = middle;
        (p.fits ? fitting : close) = std::move(p);
    }
    if (close.error != std::numeric_limits<std::uint64_t>::max()) {
        fitting = blended(stream, fitting, close);
    }
    indices = std::move(fitting.indices);
    return FitOutcome::changed;
}

}  // namespace bmp2cbm

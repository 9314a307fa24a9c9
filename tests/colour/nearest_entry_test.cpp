/*
 * Checks the search for the nearest palette entry and the rounding to the 6-bit grid against plain
 * exhaustive searches. A mean colour is passed as a weight and a sum per component, so that both
 * sides compare in whole numbers without dividing. The exhaustive searches settle ties for the
 * lowest index or grid point, and the tested code must settle them alike.
 */
#include <gtest/gtest.h>

#include "bmp2cbm/colour/colour_grid_internal.h"
#include "colour/colour_pictures.h"

using namespace bmp2cbm;
using namespace colour_test;

namespace {

// The nearest entry by brute force: least |weight * e - sum|^2, smallest index on ties.
std::uint8_t brute_nearest(const FixedPalette& p, std::int64_t weight, const std::array<std::int64_t, 3>& sum)
{
    std::int64_t best = -1;
    std::uint8_t index = 0;
    for (std::size_t i = 0; i < p.count; ++i) {
        std::int64_t d = 0;
        for (int k = 0; k < 3; ++k) {
            // Scaling the entry by the weight avoids a rounded mean: for weight 2 and sum 5 an
            // entry of 3 is off by 1, not by 0.5.
            const std::int64_t g = weight * widen(p.entries[i * 3 + k]) - sum[static_cast<std::size_t>(k)];
            d += g * g;
        }
        if (best < 0 || d < best) {
            best = d;
            index = static_cast<std::uint8_t>(i);
        }
    }
    return index;
}

// The pruned search must agree with the brute force everywhere, ties
// included: palettes with repeated reds and entries at equal distances.
TEST(NearestEntry, AgreesWithBruteForceOnRandomPalettesAndMeans)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        FixedPalette p;
        p.count = static_cast<std::uint16_t>(1 + random() % 255);
        const unsigned spread = round % 3 == 0 ? 4 : 64;  // few distinct values: many ties
        for (std::size_t i = 0; i < p.count * 3u; ++i) {
            // A spread of 4 gives only 0, 16, 32 and 48; a spread of 64 gives each value from 0 to
            // 63.
            p.entries[i] = static_cast<std::uint8_t>((random() % spread) * (64 / spread));
        }
        const colour::NearestEntry nearest(p);
        for (int probe = 0; probe < 50; ++probe) {
            const std::int64_t weight = 1 + random() % 40;
            std::array<std::int64_t, 3> sum{};
            for (auto& s : sum) {
                // Keeps the sum at 255 times the weight or below, so the mean is a possible
                // component.
                s = static_cast<std::int64_t>(random() % (weight * 255 + 1));
            }
            ASSERT_EQ(nearest.nearest(weight, sum), brute_nearest(p, weight, sum)) << "round " << round;
        }
    }
}

TEST(SnapComponent, TakesTheGridPointWhoseWidenedValueIsNearestTheMean)
{
    for (std::int64_t weight : {1, 3, 7}) {
        for (std::int64_t sum = 0; sum <= 255 * weight; ++sum) {
            int best = 0;
            for (int c = 1; c < 64; ++c) {
                const std::int64_t now = std::llabs(weight * widen(c) - sum), was = std::llabs(weight * widen(best) - sum);
                best = now < was ? c : best;
            }
            ASSERT_EQ(colour::snap_component(weight, sum), best) << weight << " " << sum;
        }
    }
}

}  // namespace

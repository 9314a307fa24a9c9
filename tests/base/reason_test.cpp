// The texts and categories of the reasons, which the programs print and
// turn into exit statuses.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

std::vector<Reason> every_reason()
{
    std::vector<Reason> reasons;
    for (int r = static_cast<int>(Reason::ok); r <= static_cast<int>(Reason::too_large); ++r) {
        reasons.push_back(static_cast<Reason>(r));
    }
    return reasons;
}

std::vector<Category> every_category()
{
    std::vector<Category> categories;
    for (int c = static_cast<int>(Category::ok); c <= static_cast<int>(Category::no_pixels); ++c) {
        categories.push_back(static_cast<Category>(c));
    }
    return categories;
}

// What a value past the last one gets: the text no listed value may have.
const std::string unknown_reason_text =
    reason_text(static_cast<Reason>(static_cast<int>(Reason::too_large) + 1));
const std::string unknown_category_text =
    category_text(static_cast<Category>(static_cast<int>(Category::no_pixels) + 1));

// Reasons that say the same of two kinds of file, or of a file and of a
// record in memory, share a text on purpose.
const std::set<std::set<Reason>> shared_texts{
    {Reason::bmp_index_past_table, Reason::gif_index_past_table},
    {Reason::cbm_bad_component, Reason::component_above_63},
};

TEST(Reasons, EachHasItsOwnTextButThoseThatShareOneOnPurpose)
{
    std::map<std::string, std::set<Reason>> reasons_of_text;
    for (const Reason reason : every_reason()) {
        const std::string text = reason_text(reason);
        EXPECT_FALSE(text.empty()) << testing::PrintToString(reason);
        EXPECT_NE(text, unknown_reason_text) << testing::PrintToString(reason);
        reasons_of_text[text].insert(reason);
    }
    for (const auto& [text, reasons] : reasons_of_text) {
        if (reasons.size() > 1) {
            EXPECT_TRUE(shared_texts.contains(reasons)) << "\"" << text << "\" is shared by "
                                                        << testing::PrintToString(reasons);
        }
    }
    for (const std::set<Reason>& reasons : shared_texts) {
        EXPECT_EQ(reasons_of_text[reason_text(*reasons.begin())], reasons);
    }
}

TEST(Reasons, EachCategoryHasItsOwnTextAndEveryReasonOneOfThem)
{
    std::set<std::string> texts;
    for (const Category category : every_category()) {
        const std::string text = category_text(category);
        EXPECT_FALSE(text.empty()) << testing::PrintToString(category);
        EXPECT_NE(text, unknown_category_text) << testing::PrintToString(category);
        EXPECT_TRUE(texts.insert(text).second) << "\"" << text << "\" is shared";
    }
    std::set<Category> reached;
    for (const Reason reason : every_reason()) {
        const Category category = category_of(reason);
        EXPECT_LE(static_cast<int>(category), static_cast<int>(Category::no_pixels)) << testing::PrintToString(reason);
        reached.insert(category);
    }
    // Only ok is done; every category is some reason's.
    EXPECT_EQ(category_of(Reason::ok), Category::ok);
    EXPECT_EQ(reached.size(), every_category().size());
}

// load_bmp's status: one for each category of loading; every other category
// (the checks of a CBM file with categories of their own, saving, making a
// picture) is LOAD_CORRUPT.
TEST(Reasons, LoadStatusFollowsTheCategory)
{
    const std::map<Category, LoadStatus> load_status_of_category{
        {Category::ok, LOAD_OK},
        {Category::open_failed, LOAD_OPEN_FAILED},
        {Category::unknown_kind, LOAD_UNKNOWN_KIND},
        {Category::no_memory, LOAD_NO_MEMORY},
        {Category::truncated, LOAD_TRUNCATED},
        {Category::unsupported, LOAD_UNSUPPORTED},
        {Category::too_large, LOAD_TOO_LARGE},
        {Category::corrupt, LOAD_CORRUPT},
        {Category::too_many_colours, LOAD_TOO_MANY_COLOURS},
    };
    for (const Reason reason : every_reason()) {
        const auto found = load_status_of_category.find(category_of(reason));
        const LoadStatus expected = found == load_status_of_category.end() ? LOAD_CORRUPT : found->second;
        EXPECT_EQ(load_status_of(reason), expected) << testing::PrintToString(reason);
    }
}

}  // namespace

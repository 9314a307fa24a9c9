// The texts and categories of the reasons, which the programs print and
// turn into exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/bmp2cbm.h"
#include "support/print_reason.h"

using namespace bmp2cbm;

namespace {

std::vector<Reason> every_reason()
{
    std::vector<Reason> reasons;
    for (int r = static_cast<int>(Reason::ok); r <= static_cast<int>(last_reason); ++r) {
        reasons.push_back(static_cast<Reason>(r));
    }
    return reasons;
}

std::vector<Category> every_category()
{
    std::vector<Category> categories;
    for (int c = static_cast<int>(Category::ok); c <= static_cast<int>(last_category); ++c) {
        categories.push_back(static_cast<Category>(c));
    }
    return categories;
}

// What a value past the last one gets: the text no listed value may have.
const std::string unknown_reason_text =
    reason_text(static_cast<Reason>(static_cast<int>(last_reason) + 1));
const std::string unknown_category_text =
    category_text(static_cast<Category>(static_cast<int>(last_category) + 1));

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
        EXPECT_LE(static_cast<int>(category), static_cast<int>(last_category)) << testing::PrintToString(reason);
        reached.insert(category);
    }
    // Only ok is done; every category is some reason's.
    EXPECT_EQ(category_of(Reason::ok), Category::ok);
    EXPECT_EQ(reached.size(), every_category().size());
}

// load_bmp's status: one for each category of loading; every other category
// (saving, a record or argument refused) is LOAD_CORRUPT.
TEST(Reasons, LoadStatusFollowsTheCategory)
{
    const std::map<Category, LoadStatus> load_status_of_category{
        {Category::ok, LOAD_OK},
        {Category::cannot_read, LOAD_OPEN_FAILED},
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

std::string text_of(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every C enumerator of bmp2cbm.h with its explicit number, in order.
std::vector<std::pair<std::string, int>> c_reasons()
{
    const std::string header = text_of(SOURCE_DIR "/bmp2cbm/bmp2cbm.h");
    std::vector<std::pair<std::string, int>> reasons;
    const std::regex enumerator(R"(\n\s*BMP2CBM_REASON_([A-Z0-9_]+)\s*(=\s*(\d+))?\s*,)");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), enumerator); it != std::sregex_iterator(); ++it) {
        reasons.emplace_back((*it)[1].str(), (*it)[3].matched ? std::stoi((*it)[3].str()) : -1);
    }
    return reasons;
}

// The C enum numbers every reason explicitly, each number once, from 0 up
// without a gap, and C++ gives each reason its C name's number: a reason
// added on one side only, or numbered by its place, shows here.
TEST(Reasons, TheCEnumNumbersEachReasonExplicitlyAndCppAgrees)
{
    const auto reasons = c_reasons();
    ASSERT_EQ(reasons.size(), every_reason().size());
    std::set<int> numbers;
    for (const auto& [name, number] : reasons) {
        EXPECT_GE(number, 0) << name << " has no explicit number";
        EXPECT_TRUE(numbers.insert(number).second) << name << " reuses " << number;
    }
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(last_reason));
    const std::string cpp = text_of(SOURCE_DIR "/bmp2cbm/bmp2cbm.hpp");
    for (const auto& [name, number] : reasons) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_NE(cpp.find("    " + lower + " = BMP2CBM_REASON_" + name + ","), std::string::npos)
            << "no C++ reason " << lower << " for BMP2CBM_REASON_" << name;
    }
}

// The C interface's text and category of each reason are the C++ ones.
TEST(Reasons, TheCInterfaceGivesTheSameTextAndCategory)
{
    for (const Reason reason : every_reason()) {
        const auto number = static_cast<bmp2cbm_reason>(reason);
        EXPECT_STREQ(bmp2cbm_reason_text(number), reason_text(reason));
        EXPECT_EQ(static_cast<int>(bmp2cbm_category(number)), static_cast<int>(category_of(reason)));
        EXPECT_STREQ(bmp2cbm_category_text(bmp2cbm_category(number)), category_text(category_of(reason)));
    }
}

}  // namespace

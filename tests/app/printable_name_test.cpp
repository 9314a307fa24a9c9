// File names as messages show them: control bytes escaped as `ls -b` does.
#include <gtest/gtest.h>

#include <string>

#include "app/printable_name.h"

namespace {

TEST(PrintableName, EscapesControlBytesAndLeavesTheRest)
{
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain.bmp", "plain.bmp"},
        {"with space and 'quotes'.bmp", "with space and 'quotes'.bmp"},
        {"\033[2J", "\\033[2J"},
        {"a\nb", "a\\nb"},
        {"\a\b\f\r\t\v", "\\a\\b\\f\\r\\t\\v"},
        {"back\\slash", "back\\\\slash"},
        {std::string("nul\0byte", 8), "nul\\000byte"},
        {"\x01\x1f\x7f", "\\001\\037\\177"},
        // UTF-8 stays; its C1 controls (a CSI here) do not.
        {"gr\xc3\xbc\xc3\x9f.bmp", "gr\xc3\xbc\xc3\x9f.bmp"},
        {"\xc2\x9b" "31m", "\\302\\23331m"},
        {"\xc2\xa0", "\xc2\xa0"},
        {"end\xc2", "end\xc2"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable_name(c.name), c.shown) << c.shown;
    }
}

}  // namespace

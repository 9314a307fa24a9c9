/*
 * Runs the program without arguments, expecting status 1 and empty standard output.
 */
#include <gtest/gtest.h>

#include "process.h"

TEST(Cli, NoArgumentEndsWithStatusOne)
{
    const ProcessResult result = run_process({BMP2CBM_PATH});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, "");
}

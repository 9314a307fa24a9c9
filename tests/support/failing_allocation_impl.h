// The template of failing_allocation.h.
#pragma once

#include <gtest/gtest.h>

#include "support/print_reason.h"

template <class Attempt>
std::size_t expect_every_allocation_failure_handled(Attempt attempt, bmp2cbm::Reason expected_reason)
{
    if (!allocations_can_fail()) {
        // GTEST_SKIP returns without a value, so it needs a void function around it; the lambda is
        // one.
        [] { GTEST_SKIP() << "operator new is not the tests' own here (under valgrind, add "
                             "--soname-synonyms=somalloc=nouserintercepts)"; }();
        return 0;
    }
    for (std::size_t allowed = 0;; ++allowed) {
        fail_allocations_from(allowed);
        const bmp2cbm::Reason reason = attempt();
        // Read before the checks below, whose messages may allocate and be counted too.
        const std::size_t attempted = allocations_attempted();
        stop_failing_allocations();
        // An attempt making 3 allocations fails with 0, 1 and 2 allowed and ends the loop at 3.
        if (attempted <= allowed) {
            EXPECT_EQ(reason, expected_reason) << "with every allocation let through";
            return attempted;
        }
        EXPECT_EQ(reason, bmp2cbm::Reason::no_memory) << "allocation " << allowed << " failed";
        if (reason != bmp2cbm::Reason::no_memory) {
            return attempted;
        }
    }
}

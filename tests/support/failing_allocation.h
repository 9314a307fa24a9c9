// Allocations that fail on demand, so that the tests reach the paths that
// handle running out of memory. A test binary that links this file has its
// operator new replaced: it allocates with malloc as usual until told to
// fail.
#pragma once

#include <cstddef>

#include "bmp2cbm/base/reason.h"

// From the count-th allocation on (0: the next one), every allocation
// through operator new fails, until stop_failing_allocations.
void fail_allocations_from(std::size_t count);
void stop_failing_allocations();

// The allocations made since fail_allocations_from, failed ones included.
std::size_t allocations_attempted();

// Whether an allocation can be made to fail here: not when a tool has put
// its own operator new in place (valgrind does, unless run with
// --soname-synonyms=somalloc=nouserintercepts).
bool allocations_can_fail();

// Runs attempt() (which returns a Reason) with the first allocation
// failing, then the second, and so on, until it makes no more allocations
// than are let through. Each run that met a failure must end with
// Reason::no_memory; the last one must end with expected_reason. Returns
// how many allocations a whole run makes. Where allocations cannot fail, the
// test is marked skipped and 0 is returned.
template <class Attempt>
std::size_t expect_every_allocation_failure_handled(Attempt attempt, bmp2cbm::Reason expected_reason);

#include "support/failing_allocation_impl.h"

/*
 * Replaces the global operator new and delete with versions built on malloc and free. Both plain
 * and nothrow forms go through allocate, which counts each attempt and refuses it once the
 * allowance is used up; the throwing form turns that null into bad_alloc.
 */
#include "support/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// Stands for no limit, so allocate must not count it down.
constexpr std::size_t never = static_cast<std::size_t>(-1);
std::size_t allowed_allocations = never;
std::size_t attempted_allocations = 0;

void* allocate(std::size_t size)
{
    ++attempted_allocations;
    if (allowed_allocations != never) {
        // Stays at 0 once reached, so after a count of 2 the third allocation and all later ones
        // fail.
        if (allowed_allocations == 0) {
            return nullptr;
        }
        --allowed_allocations;
    }
    // malloc(0) may return null, which would look like a failure.
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void fail_allocations_from(std::size_t count)
{
    allowed_allocations = count;
    attempted_allocations = 0;
}

void stop_failing_allocations() { allowed_allocations = never; }

std::size_t allocations_attempted() { return attempted_allocations; }

bool allocations_can_fail()
{
    fail_allocations_from(0);
    // The nothrow form reports failure as null, without an exception to catch.
    void* block = ::operator new(16, std::nothrow);
    stop_failing_allocations();
    ::operator delete(block);
    return block == nullptr;
}

void* operator new(std::size_t size)
{
    if (void* block = allocate(size)) {
        return block;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

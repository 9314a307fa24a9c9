/*
 * Keeps a fixed table of temporary files that a signal handler can walk without taking a lock. A
 * writer moves a place from free to filling, writes the directory and name, and only then arms it;
 * the handler unlinks what it finds armed and skips the rest. Forgetting a place makes it free for
 * the next writer.
 */
#include <array>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "bmp2cbm/file/pending_temporary.h"
#include "bmp2cbm/file/pending_temporary_internal.h"

namespace bmp2cbm {

namespace {

enum PlaceState : int {
    place_free = 0,
    place_filling = 1,  // taken, the name not yet complete
    place_armed = 2,    // the handler may remove the file
};

struct Place {
    std::atomic<int> state{place_free};
    int directory = -1;
    char name[pending_temporary_name_size] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the record's atomics");

std::array<Place, pending_temporary_places> places;

}  // namespace

int record_temporary(int directory, const char* name) noexcept
{
    for (int at = 0; at < pending_temporary_places; ++at) {
        Place& place = places[static_cast<std::size_t>(at)];
        int expected = place_free;
        // When two writers try the same place, one wins the exchange and the other moves on to the
        // next.
        if (!place.state.compare_exchange_strong(expected, place_filling, std::memory_order_acquire)) {
            continue;
        }
        place.directory = directory;
        std::strncpy(place.name, name, pending_temporary_name_size - 1);
        place.name[pending_temporary_name_size - 1] = '\0';
        // Arming comes last, with release order, so a reader that sees place_armed also sees the
        // whole name.
        place.state.store(place_armed, std::memory_order_release);
        return at;
    }
    return -1;
}

void forget_temporary(int place) noexcept
{
    if (place >= 0 && place < pending_temporary_places) {
        places[static_cast<std::size_t>(place)].state.store(place_free, std::memory_order_release);
    }
}

void remove_pending_temporaries() noexcept
{
    for (Place& place : places) {
        if (place.state.load(std::memory_order_acquire) == place_armed) {
            unlinkat(place.directory, place.name, 0);
        }
    }
}

}  // namespace bmp2cbm

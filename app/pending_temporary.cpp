/*
 * Keeps a fixed table of temporary file names that a signal handler can read at any moment without
 * locks or allocation. Recording takes a free place, fills it and arms it; forgetting frees the
 * armed place that matches, and removal unlinks what is armed. Each place's atomic state decides
 * who may touch its other fields.
 */
#include "app/pending_temporary.h"

#include <array>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "bmp2cbm/file/file_write_internal.h"

namespace {

enum PlaceState : int {
    place_free = 0,
    place_filling = 1,  // taken, the name not yet complete
    place_armed = 2,    // the handler may remove the file
};

// The directory and name are plain fields, written while the state is place_filling and read once
// place_armed is seen.
struct Place {
    std::atomic<int> state{place_free};
    int directory = -1;
    char name[pending_temporary_name_size] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the record's atomics");

std::array<Place, pending_temporary_places> places;

}  // namespace

void record_temporary(int directory, const char* name) noexcept
{
    for (Place& place : places) {
        // Reset for each place, because a failed exchange overwrites expected with the state it
        // found.
        int expected = place_free;
        if (!place.state.compare_exchange_strong(expected, place_filling, std::memory_order_acquire)) {
            continue;
        }
        place.directory = directory;
        std::strncpy(place.name, name, pending_temporary_name_size - 1);
        place.name[pending_temporary_name_size - 1] = '\0';
        // The release store comes last, so a handler that sees place_armed also sees the complete
        // name.
        place.state.store(place_armed, std::memory_order_release);
        return;
    }
}

void forget_temporary(int directory, const char* name) noexcept
{
    for (Place& place : places) {
        if (place.state.load(std::memory_order_acquire) == place_armed && place.directory == directory &&
            std::strncmp(place.name, name, pending_temporary_name_size) == 0) {
            place.state.store(place_free, std::memory_order_release);
            return;
        }
    }
}

void record_pending_temporaries() { bmp2cbm::watch_temporaries({record_temporary, forget_temporary}); }

void remove_pending_temporaries() noexcept
{
    for (Place& place : places) {
        if (place.state.load(std::memory_order_acquire) == place_armed) {
            unlinkat(place.directory, place.name, 0);
        }
    }
}

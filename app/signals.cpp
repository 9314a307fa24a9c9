#include "app/signals.h"

#include <csignal>
#include <signal.h>

#include "app/pending_temporary.h"

namespace {

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe work only: the removal, then the signal's default
// action. The signal stays blocked while the handler runs, so raise()
// leaves it pending until the handler returns, and then it ends the run.
extern "C" void remove_temporaries_and_end(int signal_number)
{
    remove_pending_temporaries();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);
}

}  // namespace

void ignore_write_signals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

void remove_temporaries_on_ending_signals()
{
    record_pending_temporaries();
    struct sigaction handler {};
    handler.sa_handler = remove_temporaries_and_end;
    // One ending signal at a time: another one waits until the first has
    // ended the run.
    sigemptyset(&handler.sa_mask);
    for (const int signal_number : ending_signals) {
        sigaddset(&handler.sa_mask, signal_number);
    }
    for (const int signal_number : ending_signals) {
        struct sigaction current {};
        if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaction(signal_number, &handler, nullptr);
        }
    }
}

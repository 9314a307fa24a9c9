#include "app/signals.h"

#include <csignal>

void ignore_write_signals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

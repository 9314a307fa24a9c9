// Signals that would end a run midway.
#pragma once

// Makes a file-size limit and a closed output pipe write errors instead of
// signals that end the process midway (and would leave a temporary file).
void ignore_write_signals();

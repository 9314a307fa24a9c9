// Signals that would end a run midway.
#pragma once

// Makes a file-size limit and a closed output pipe write errors instead of
// signals that end the process midway (and would leave a temporary file).
void ignore_write_signals();

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary file a write is
// making, if there is one, and then end the run as the signal's default
// action does, so that the shell sees the signal. A signal the program was
// started with ignored stays ignored.
void remove_temporaries_on_ending_signals();

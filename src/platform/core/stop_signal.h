// A stop asked of the game from outside: SIGINT (Ctrl+C), SIGTERM, SIGHUP (the
// terminal closed). The handler only notes the signal; the loops that run
// frames finish the frame they are in and end as if the game had quit, so what
// a run writes at its end (a recording) is written then too.
#pragma once

#include <csignal>

namespace bw {

inline volatile std::sig_atomic_t stopSignal = 0;  // the signal's number; 0 while none came

// A second signal, while the first is still being seen to, is obeyed at once
// (a game stuck in a frame still stops on a second Ctrl+C). Only calls safe in
// a signal handler.
inline void NoteStopSignal(int signal) {
    if (stopSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    stopSignal = signal;
}

// Catches the three from now on. Before the window opens, so SDL (which takes
// SIGINT and SIGTERM only where nobody else has) leaves them to us.
inline void CatchStopSignals() {
#if !defined(__EMSCRIPTEN__)
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    action.sa_flags = SA_RESTART;  // the libraries' system calls go on rather than fail
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
#endif
}

inline bool StopRequested() { return stopSignal != 0; }

}  // namespace bw

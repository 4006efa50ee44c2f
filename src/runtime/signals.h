// Signals while the game runs. SIGINT acts as Ctrl+Break; SIGTERM and SIGHUP
// put the terminal back and end the program at once (every save has already
// reached the disk, so nothing is lost); SIGWINCH redraws; SIGCONT re-enters
// raw mode after a stop. Handlers only set flags, write to the wake pipe and
// restore the terminal with async-signal-safe calls.
#pragma once

#include "runtime/key_watcher.h"

namespace korvale {

void install_signal_handlers(KeyWatcher& watcher);

}  // namespace korvale

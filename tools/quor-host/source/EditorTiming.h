#pragma once

#include "HostedPlugin.h"

#include <ostream>

namespace quor::host
{
/** What the editor command measures and how. */
struct EditorTimingOptions
{
    double idleSeconds = 10.0;
    /** Plays the built-in signal through the module in real time on an audio thread, so that
        its meters move while the idle time is measured. */
    bool withAudio = false;
};

/** Opens the module's editor in a window on the current X display, times it from construction
    to the first paint, closes it and opens it again 8 s later (a second editor in the same
    process), then
    leaves it open for the idle time and prints the process's user+system CPU over it as a share
    of one core. Needs a display and a window manager (tests/support/run-in-display.sh). */
int timeEditor (HostedPlugin& plugin, const EditorTimingOptions& options, std::ostream& out, std::ostream& err);
} // namespace quor::host

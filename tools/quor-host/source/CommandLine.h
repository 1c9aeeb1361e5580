#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace quor::host
{
/** Exit codes of the tool. */
enum ExitCode
{
    exitOk = 0,
    exitFailed = 1, // a bad module, file, parameter or layout
    exitBadUsage = 2, // the command line itself is wrong
};

/** Runs quor-host with its arguments (without the program name), printing what it did to `out`
    and errors to `err`. Needs JUCE's message manager on the calling thread. */
int runCommandLine (const juce::StringArray& arguments, std::ostream& out, std::ostream& err);
} // namespace quor::host

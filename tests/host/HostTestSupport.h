#pragma once

#include "AudioFiles.h"
#include "CommandLine.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quor::host::test
{
/** The Quor.vst3 bundle this build produced. */
inline juce::File quorBundle() { return juce::File (QUOR_TEST_VST3_BUNDLE); }

/** A fresh, empty folder below the test program's private home folder. */
inline juce::File scratchFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto name = juce::String (info->test_suite_name()) + "-" + info->name();
    const auto folder = juce::File (juce::String::fromUTF8 (std::getenv ("HOME")))
                            .getChildFile ("scratch")
                            .getChildFile (name.replaceCharacters ("/", "_"));
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

inline std::unique_ptr<HostedPlugin> loadQuor()
{
    juce::String error;
    auto plugin = HostedPlugin::load (quorBundle(), error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

struct ToolResult
{
    int exitCode = -1;
    std::string out, err;
};

/** Runs the tool's command line in this process. */
inline ToolResult runTool (const std::vector<juce::String>& arguments)
{
    juce::StringArray args;
    for (const auto& a : arguments)
        args.add (a);
    std::ostringstream out, err;
    ToolResult result;
    result.exitCode = runCommandLine (args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

/** The cells of one parameter row of `list` output (columns are at least two spaces apart). */
inline std::vector<std::string> listedRow (const std::string& listOutput, const std::string& id)
{
    std::istringstream lines (listOutput);
    std::string line;
    static const std::regex gap (" {2,}");
    while (std::getline (lines, line))
    {
        std::vector<std::string> cells;
        for (std::sregex_token_iterator it (line.begin(), line.end(), gap, -1), end; it != end; ++it)
            if (! it->str().empty())
                cells.push_back (it->str());
        if (cells.size() >= 7 && cells[1] == id)
            return cells;
    }
    return {};
}

/** The text column of a parameter in `list` output. */
inline std::string listedText (const std::string& listOutput, const std::string& id)
{
    const auto cells = listedRow (listOutput, id);
    return cells.size() >= 7 ? cells[6] : "<no row for " + id + ">";
}
} // namespace quor::host::test

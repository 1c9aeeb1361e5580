// The factory installation happens once per process, so each case here runs its own copy of this
// test program (a child case below) and checks what that process left on disk.
#include "PresetTestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>

// The parent's environment is copied into each child so the child runs under the same settings
// plus its two case variables.
extern char** environ;

using quor::PresetManager;
using quor::PresetSaveStatus;

namespace
{
// Names the one child case a process may run; every other child case skips.
constexpr const char* childCaseVariable = "QUOR_PRESET_CHILD_CASE";
// The folder the child uses as XDG_CONFIG_HOME.
constexpr const char* childConfigVariable = "QUOR_PRESET_CHILD_CONFIG";

/** Runs one `FactoryInstallChild` case in a new process with XDG_CONFIG_HOME at `configHome`,
    optionally under a file-size limit; returns its exit code, or -1 when it did not exit. */
int runChildCase (const std::string& caseName, const juce::File& configHome, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    // The child is this same test program, run again.
    const auto self =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    // The filter runs only the named child case in the new process.
    const std::string filter = "--gtest_filter=FactoryInstallChild." + caseName;

    // The parent's environment is not changed; the child gets a copy with the two variables added
    // at the end.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back (*e);
    env.push_back (std::string (childCaseVariable) + "=" + caseName);
    env.push_back (std::string (childConfigVariable) + "=" + configHome.getFullPathName().toStdString());

    // Both argument lists are built before fork and point into strings that live until execve, so
    // the child only sets its limit and calls execve.
    std::vector<char*> argv { const_cast<char*> (self.c_str()), const_cast<char*> (filter.c_str()), nullptr };
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    // Flushed so this process's pending output appears before the child's.
    std::fflush (stdout);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Soft and hard limits are set alike, so the child cannot raise its own limit.
        if (fileSizeLimit != RLIM_INFINITY)
        {
            const rlimit limit { fileSizeLimit, fileSizeLimit };
            setrlimit (RLIMIT_FSIZE, &limit);
            // Ignored, a write past the limit comes back short instead of killing the process.
            signal (SIGXFSZ, SIG_IGN);
        }
        // execve returns only on failure; exit code 127 then reaches the parent as a nonzero
        // result.
        execve (self.c_str(), argv.data(), envp.data());
        _exit (127);
    }
    if (pid < 0)
        return -1;

    int status = 0;
    // waitpid is retried while a signal interrupts it.
    while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A child killed by a signal gives -1, so a case that expects 0 fails.
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

/** In a child case: the configured folder, or a skip when this is not a child run. */
bool enterChildCase (const char* caseName)
{
    // False unless both variables are set and name this case; a normal run of the suite then skips
    // every child case.
    const char* expected = std::getenv (childCaseVariable);
    const char* config = std::getenv (childConfigVariable);
    if (expected == nullptr || std::string (expected) != caseName || config == nullptr)
        return false;
    // Overwrites XDG_CONFIG_HOME before any PresetManager is built, so all preset folders land
    // under the parent's scratch home.
    setenv ("XDG_CONFIG_HOME", config, 1);
    return true;
}

std::string read (const juce::File& f) { return f.loadFileAsString().toStdString(); }

void writeBytes (const juce::File& f, const std::string& bytes)
{
    ASSERT_TRUE (f.replaceWithData (bytes.data(), bytes.size()));
}

/** Every file name in the folder, hidden ones included. */
juce::StringArray namesIn (const juce::File& folder)
{
    // Hidden files are included so a leftover temporary file shows up in the comparisons.
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());
    // Sorted case-sensitively, the same way expected lists are sorted before comparison.
    names.sort (false);
    return names;
}
} // namespace

//==============================================================================
// Child cases: each does its part only when started by runChildCase.

TEST (FactoryInstallChild, Construct)
{
    if (! enterChildCase ("Construct"))
        GTEST_SKIP() << "runs only as a child process";
    // Building the manager is what installs the factory presets; the parent then checks the disk.
    quor::test::ParameterHost host;
    PresetManager manager (host.apvts, "Quor");
}

TEST (FactoryInstallChild, SecondInstanceWritesNothing)
{
    if (! enterChildCase ("SecondInstanceWritesNothing"))
        GTEST_SKIP() << "runs only as a child process";

    quor::test::ParameterHost host;
    // The first manager in this process installs all 20 factory files.
    auto first = std::make_unique<PresetManager> (host.apvts, "Quor");
    const auto factory = first->factoryFolder;
    ASSERT_EQ (namesIn (factory).size(), 20);

    // One file is deleted and one edited; the second manager must leave both as they are, leaving
    // 19 files.
    ASSERT_TRUE (factory.getChildFile ("Smooth.zav").deleteFile());
    ASSERT_TRUE (factory.getChildFile ("Default.zav").replaceWithText ("edited"));
    first.reset();

    quor::test::ParameterHost otherHost;
    PresetManager second (otherHost.apvts, "Quor");
    EXPECT_FALSE (factory.getChildFile ("Smooth.zav").exists());
    EXPECT_EQ (factory.getChildFile ("Default.zav").loadFileAsString(), "edited");
    EXPECT_EQ (namesIn (factory).size(), 19);
}

TEST (FactoryInstallChild, SaveUnderSizeLimit)
{
    if (! enterChildCase ("SaveUnderSizeLimit"))
        GTEST_SKIP() << "runs only as a child process";

    quor::test::ParameterHost host;
    PresetManager manager (host.apvts, "Quor");
    // Starts non-empty so the case can check that a failed save clears the id.
    juce::String id = "stale";
    const auto result = manager.savePreset ("My Mix", id);
    // Under the parent's 512-byte limit the temporary file's write comes back short, and this must
    // be reported as a write error.
    EXPECT_EQ (result.status, PresetSaveStatus::writeError);
    EXPECT_EQ (result.message, "Failed while writing temporary preset file.");
    EXPECT_TRUE (id.isEmpty());
}

//==============================================================================

TEST (FactoryInstall, FirstInstanceWritesFoldersAndExactFiles)
{
    quor::test::ScopedConfigHome home;
    // Exit code 0 means the child case ran and all its assertions passed.
    ASSERT_EQ (runChildCase ("Construct", home.folder), 0);

    for (const char* folder :
         { "Zavrin", "Zavrin/Quor", "Zavrin/Quor/Presets", "Zavrin/Quor/Presets/Factory", "Zavrin/Quor/Presets/User" })
        EXPECT_TRUE (home.folder.getChildFile (folder).isDirectory()) << folder;

    // Each factory file must hold exactly the expected text for its preset.
    const auto factory = home.presetRoot().getChildFile ("Factory");
    juce::StringArray expectedNames;
    for (const char* name : quor::test::factoryPresetNames())
    {
        SCOPED_TRACE (name);
        expectedNames.add (juce::String (name) + ".zav");
        const auto file = factory.getChildFile (juce::String (name) + ".zav");
        EXPECT_EQ (read (file), quor::test::expectedFactoryPresetText (name));
    }
    expectedNames.sort (false);
    // The factory folder must hold those files and nothing else, no temporary files.
    EXPECT_EQ (namesIn (factory), expectedNames) << "nothing else, no temporary files";
    EXPECT_TRUE (namesIn (home.presetRoot().getChildFile ("User")).isEmpty());
}

TEST (FactoryInstall, SecondInstanceInTheSameProcessWritesNothing)
{
    quor::test::ScopedConfigHome home;
    EXPECT_EQ (runChildCase ("SecondInstanceWritesNothing", home.folder), 0);
}

TEST (FactoryInstall, NewProcessRestoresDefaultAndDeletedButKeepsEdits)
{
    quor::test::ScopedConfigHome home;
    // After the first install, Default and Smooth are changed or removed while Sticky and a
    // read-only file get edits.
    ASSERT_EQ (runChildCase ("Construct", home.folder), 0);

    const auto factory = home.presetRoot().getChildFile ("Factory");
    writeBytes (factory.getChildFile ("Default.zav"), "edited default");
    writeBytes (factory.getChildFile ("Sticky.zav"), "edited sticky");
    ASSERT_TRUE (factory.getChildFile ("Smooth.zav").deleteFile());
    const auto readOnly = factory.getChildFile ("The One.zav");
    writeBytes (readOnly, "read-only edit");
    ASSERT_TRUE (readOnly.setReadOnly (true));

    // A new process restores Default and the deleted Smooth but keeps the other edits, read-only
    // included, leaving 20 files.
    ASSERT_EQ (runChildCase ("Construct", home.folder), 0);
    EXPECT_EQ (read (factory.getChildFile ("Default.zav")), quor::test::expectedFactoryPresetText ("Default"));
    EXPECT_EQ (read (factory.getChildFile ("Smooth.zav")), quor::test::expectedFactoryPresetText ("Smooth"));
    EXPECT_EQ (read (factory.getChildFile ("Sticky.zav")), "edited sticky");
    EXPECT_EQ (read (readOnly), "read-only edit");
    EXPECT_EQ (namesIn (factory).size(), 20);
}

TEST (FactoryInstall, ShortWritesAreNeverCommitted)
{
    // Regression: the framework's streams do not report a short write, so a full disk committed
    // truncated files over good ones and reported success.
    quor::test::ScopedConfigHome home;
    // Good files already on disk, a factory default and a 2000-byte user preset, which the failed
    // writes must not replace.
    const auto factory = home.presetRoot().getChildFile ("Factory");
    const auto user = home.presetRoot().getChildFile ("User");
    ASSERT_TRUE (factory.createDirectory());
    ASSERT_TRUE (user.createDirectory());
    const std::string goodDefault = "a good default, edited\n";
    const std::string goodMix (2000, 'm');
    writeBytes (factory.getChildFile ("Default.zav"), goodDefault);
    writeBytes (user.getChildFile ("My Mix.zav"), goodMix);

    // Every preset is larger than 512 bytes, so every write in the child comes back short.
    ASSERT_EQ (runChildCase ("SaveUnderSizeLimit", home.folder, 512), 0);

    // After the child, both good files must be unchanged and be the only files in their folders.
    EXPECT_EQ (read (factory.getChildFile ("Default.zav")), goodDefault);
    EXPECT_EQ (namesIn (factory), juce::StringArray ("Default.zav")) << "no truncated or temporary files";
    EXPECT_EQ (read (user.getChildFile ("My Mix.zav")), goodMix);
    EXPECT_EQ (namesIn (user), juce::StringArray ("My Mix.zav"));
}

// Every test program runs with HOME and XDG_CONFIG_HOME inside a fresh temporary folder,
// so nothing a test does can reach the real home folder.
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace
{
#if JUCE_WINDOWS
/** True under Wine, whose ntdll exports its version. */
bool runningUnderWine()
{
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}

std::string makePrivateHome()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quor-test-home", {}, false);
    if (! folder.createDirectory())
        std::abort();
    return folder.getFullPathName().toStdString();
}

void setVariable (const char* name, const std::string& value) { _putenv_s (name, value.c_str()); }
#else
std::string makePrivateHome()
{
    const char* tmp = std::getenv ("TMPDIR");
    std::string pattern = std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quor-test-home-XXXXXX";
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

void setVariable (const char* name, const std::string& value) { setenv (name, value.c_str(), 1); }

/** The plug-in's JUCE leaves X errors to its host, whose handler notes them and carries on;
    Xlib's own handler ends the process. The window tests meet such errors when the window
    manager destroys a window of its own while JUCE walks the window tree, so they handle them
    as a host does. */
void handleXErrorsAsAHostDoes()
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;

    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
        setHandler ([] (void*, void*) { return 0; });
}
#endif
} // namespace

int main (int argc, char** argv)
{
#if JUCE_WINDOWS
    // The Windows preset folders follow the shell's application-data folder, which no variable
    // moves: these programs run only in a Wine prefix made for them.
    if (! runningUnderWine())
    {
        std::fputs ("These tests write to the user's application-data folder: run them under Wine "
                    "(tests/windows/run-under-wine.sh).\n",
                    stderr);
        return 1;
    }
#else
    handleXErrorsAsAHostDoes();
#endif
    const auto home = makePrivateHome();
    setVariable ("HOME", home);
    setVariable ("XDG_CONFIG_HOME", home + "/.config");

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();

#ifndef QUOR_TEST_VST3_BUNDLE
    // Let one-shot delayed calls that the last test started (menu fades, settle delays of a few
    // hundred milliseconds at most) run, so they are freed before the leak check at exit. Tests
    // of the built module through a host run none of the product's code in this process.
    quor::test::pumpMessages (400);
#endif

    juce::File (home).deleteRecursively();
    return result;
}

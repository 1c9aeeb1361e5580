/*
 * Reference-counts the editors that want the shared look-and-feel as JUCE's default. The first
 * constructor saves the old default and installs a new shared instance. The last destructor puts
 * the old default back, but only if the shared instance is still current, then frees it. All state
 * lives in one function-local static that only the message thread touches.
 */
#include "ScopedGlobalLookAndFeel.h"

#include <memory>

namespace quor::ui
{
namespace
{
    struct SharedDefault
    {
        int users = 0;
        std::unique_ptr<ZavGlobalLNF> lookAndFeel;
        // A weak reference, so a previous default deleted in the meantime reads as null rather
        // than dangling.
        juce::WeakReference<juce::LookAndFeel> previous;
    };

    SharedDefault& sharedDefault()
    {
        static SharedDefault shared;
        return shared;
    }
} // namespace

ScopedGlobalLookAndFeel::ScopedGlobalLookAndFeel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& shared = sharedDefault();

    // The post-increment makes only the step from 0 to 1 user install anything; later instances
    // only count.
    if (shared.users++ > 0)
        return;

    shared.previous = &juce::LookAndFeel::getDefaultLookAndFeel();
    shared.lookAndFeel = std::make_unique<ZavGlobalLNF>();
    juce::LookAndFeel::setDefaultLookAndFeel (shared.lookAndFeel.get());
    juce::Typeface::clearTypefaceCache();
}

ScopedGlobalLookAndFeel::~ScopedGlobalLookAndFeel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& shared = sharedDefault();

    // The default is switched away before the reset below, so JUCE is never left holding the freed
    // look-and-feel as its default.
    if (--shared.users > 0)
        return;

    // Someone else may have replaced the default meanwhile: leave theirs in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == shared.lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (shared.previous.get());

    juce::Typeface::clearTypefaceCache();
    shared.lookAndFeel.reset();
    shared.previous = nullptr;
}

ZavGlobalLNF* ScopedGlobalLookAndFeel::getInstalled() noexcept { return sharedDefault().lookAndFeel.get(); }
} // namespace quor::ui

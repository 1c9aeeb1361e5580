// The module's editor in a real window, as a Windows host shows it. Runs only with a display
// (xvfb-run under Wine): Wine's display code needs one.
#include "HostTestSupport.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

using namespace quor::host::test;

namespace
{
/** Runs the Windows message loop for a while: paints, timers and JUCE's posted messages. */
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        juce::Thread::sleep (5);
    }
}
} // namespace

TEST (HostedQuorEditor, OpensInAWindowAndCloses)
{
    const auto plugin = loadQuor();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    ASSERT_TRUE (instance.hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_GT (editor->getHeight(), 0);

    {
        juce::DocumentWindow window ("Quor", juce::Colours::black, juce::DocumentWindow::closeButton, true);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        ASSERT_TRUE (window.isOnDesktop());
        EXPECT_EQ (window.getContentComponent(), editor.get());

        // Let the window paint and run its timers for a moment.
        pumpMessages (500);
        EXPECT_TRUE (editor->isShowing());
        window.clearContentComponent();
    }
    instance.editorBeingDeleted (editor.get());
    editor.reset();
    pumpMessages (50);
}

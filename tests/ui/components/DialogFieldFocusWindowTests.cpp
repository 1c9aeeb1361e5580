// A dialog text field's outline follows the keyboard focus, which needs a real window.
#include "support/MessagePump.h"
#include "support/WindowFocus.h"
#include "ui/components/ZavDialogLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// DialogStandIn is a focusable parent with two text fields, both drawn by one
// ZavDialogLookAndFeel. The destructor detaches both fields from that look-and-feel before the
// members are destroyed.
struct DialogStandIn : juce::Component
{
    DialogStandIn()
    {
        setSize (300, 120);
        // The dialog itself must accept focus so the test can hold the focus in neither field.
        setWantsKeyboardFocus (true);
        for (auto* field : { &first, &second })
        {
            field->setLookAndFeel (&lookAndFeel);
            addAndMakeVisible (*field);
        }
        first.setBounds (10, 10, 200, 32);
        second.setBounds (10, 60, 200, 32);
    }

    ~DialogStandIn() override
    {
        first.setLookAndFeel (nullptr);
        second.setLookAndFeel (nullptr);
    }

    quor::ui::ZavDialogLookAndFeel lookAndFeel;
    juce::TextEditor first, second;
};

/** True when the outline drawn for `field` is white along its top edge. */
bool outlineShown (DialogStandIn& dialog, juce::TextEditor& field)
{
    // Only the outline is drawn, through the look-and-feel, into a cleared transparent image the
    // size of the field. Whatever the outline draws is therefore all that is in the image.
    juce::Image image (juce::Image::ARGB, field.getWidth(), field.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        dialog.lookAndFeel.drawTextEditorOutline (g, field.getWidth(), field.getHeight(), field);
    }
    const auto top = image.getPixelAt (field.getWidth() / 2, 0);
    // The top-middle pixel counts as white outline only if alpha is above 200 and each colour
    // channel is above 240.
    const bool shown = top.getAlpha() > 200 && top.getRed() > 240 && top.getGreen() > 240 && top.getBlue() > 240;
    // The pixel one row down must also have some coverage, so a lone stray top row alone does not
    // count as an outline.
    const bool anything = image.getPixelAt (field.getWidth() / 2, 1).getAlpha() > 0;
    return shown && anything;
}
} // namespace

TEST (DialogTextField, OutlineShowsOnlyWhileTheFieldHasTheKeyboardFocus)
{
    DialogStandIn dialog;
    ASSERT_TRUE (quor::test::showWithFocus (dialog, juce::ComponentPeer::windowHasTitleBar));

    // The focus on the dialog itself, in neither field.
    ASSERT_TRUE (quor::test::takeKeyboardFocus (dialog));

    EXPECT_FALSE (outlineShown (dialog, dialog.first));
    EXPECT_FALSE (outlineShown (dialog, dialog.second));

    // Each field takes the focus in turn, and only the focused one may show the outline. The
    // second pass also checks that the outline leaves the first field when the focus moves.
    for (auto* focused : { &dialog.first, &dialog.second })
    {
        auto* other = focused == &dialog.first ? &dialog.second : &dialog.first;
        ASSERT_TRUE (quor::test::takeKeyboardFocus (*focused, true));

        EXPECT_TRUE (outlineShown (dialog, *focused));
        EXPECT_FALSE (outlineShown (dialog, *other));
    }
}

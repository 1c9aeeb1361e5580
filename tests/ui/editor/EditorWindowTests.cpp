/*
 * Tests the editor window's construction from stored processor state, its layout, its stacking
 * order and its hosting of embedded dialogs. It covers parameterised openings from different
 * states, the plugin entry point's editor, two-way binding of controls to parameters, every
 * control's placement, the z-order that each refresh rebuilds, the painted background, and the
 * life cycle of dialogs, including closing from a result handler. placeOf gives positions relative
 * to the editor or the info panel, so section components in between do not change the expected
 * numbers. makeHost builds a small dialog host for the dialog tests.
 */
#include "EditorFixture.h"

#include "ui/components/UiClock.h"
#include "ui/components/WindowBackground.h"
#include "ui/dialogs/EmbeddedDialogHost.h"

#include <BinaryData.h>

#include <functional>

using quor::test::EditorFixture;
using quor::test::partOf;
namespace ids = quor::ParamIds;

namespace
{
using Editor = QuorAudioProcessorEditor;

/** Where `c` lies in the window, or in the panel it sits in: sections in between don't count. */
juce::Rectangle<int> placeOf (juce::Component& c)
{
    // Adds each ancestor's position until it reaches the editor or an info panel, whose own
    // position is left out. For example, a knob at (10, 20) in a section at (38, 108) inside the
    // editor gives (48, 128).
    auto bounds = c.getBounds();
    for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
    {
        if (dynamic_cast<Editor*> (p) != nullptr || dynamic_cast<quor::ui::InfoPanel*> (p) != nullptr)
            break;
        bounds += p->getPosition();
    }
    return bounds;
}

std::unique_ptr<juce::Component> makeHost()
{
    // The content's size is set before it is handed over, so the dialog host receives a content of
    // non-zero size.
    auto content = std::make_unique<juce::Component>();
    content->setSize (200, 100);
    // release hands over the raw pointer, so this unique_ptr no longer deletes the content.
    return ZavDialog::makeEmbeddedDialogHost (content.release());
}
} // namespace

//==============================================================================
// Construction against the processor's state.

struct OpeningCase
{
    const char* name;
    // Runs on the fixture before open(), so the editor is built from state that has already
    // changed. It is empty for the defaults.
    std::function<void (EditorFixture&)> prepare;
    bool slotB = false;
    bool infoPanel = false;
    bool bypassed = false;
    int modeBackground = -1; // entry shown fully, -1 for none
    const char* safeText = "SAFE"; // the limiter's default
    // The modeIndex property expected on the safe button, matching safeText's position among OFF,
    // SAFE and AGGRO.
    int safeIndex = 1;
};

struct EditorOpening : EditorFixture, ::testing::WithParamInterface<OpeningCase>
{
};

TEST_P (EditorOpening, ShowsTheProcessorsState)
{
    const auto& c = GetParam();
    if (c.prepare)
        c.prepare (*this);
    open();

    // The window is a fixed 832 by 480 and cannot be resized.
    EXPECT_EQ (editor->getWidth(), 832);
    EXPECT_EQ (editor->getHeight(), 480);
    EXPECT_FALSE (editor->isResizable());

    EXPECT_EQ (part<quor::ui::BarButton> ("slotAButton").isSelected(), ! c.slotB);
    EXPECT_EQ (part<quor::ui::BarButton> ("slotBButton").isSelected(), c.slotB);

    EXPECT_EQ (part ("infoPanel").isVisible(), c.infoPanel);
    EXPECT_EQ (part<quor::ui::BarButton> ("infoButton").getToggleState(), c.infoPanel);
    EXPECT_EQ (part<quor::ui::BarButton> ("infoButton").getButtonText(), "+");
    EXPECT_FALSE (part ("helpPanel").isVisible());
    EXPECT_FALSE (part ("v3Panel").isVisible());

    auto& bypassCover = part ("bypassCover");
    EXPECT_EQ (bypassCover.isVisible(), c.bypassed);
    // When not bypassed the cover is hidden at alpha 0; when bypassed it shows at 0.8. In both
    // cases it spans the area below the 64-pixel header.
    EXPECT_FLOAT_EQ (bypassCover.getAlpha(), c.bypassed ? 0.8f : 0.0f);
    EXPECT_EQ (bypassCover.getBounds(), juce::Rectangle<int> (0, 64, 832, 416));

    // Only the chosen mode's background is fully opaque. With -1, all three are at 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (part<quor::ui::ImageFadeOverlay> ("modeBackground" + juce::String (i + 1)).opacity,
                         i == c.modeBackground ? 1.0f : 0.0f)
            << "entry " << i;

    EXPECT_EQ (part<quor::ui::BarButton> ("safeButton").getButtonText(), c.safeText);
    EXPECT_EQ (static_cast<int> (part<quor::ui::BarButton> ("safeButton").getProperties()["modeIndex"]), c.safeIndex);
}

// After name and prepare, the cases fill slotB, infoPanel, bypassed, modeBackground, safeText and
// safeIndex in that order. So Mode2 shows entry 1 and Mode3 shows entry 2.
INSTANTIATE_TEST_SUITE_P (
    States, EditorOpening,
    ::testing::Values (
        OpeningCase { "Defaults", {} },
        OpeningCase { "SlotB", [] (EditorFixture& f) { f.processor->switchToSlotB(); }, true },
        OpeningCase { "InfoPanelStored",
                      [] (EditorFixture& f)
                      { f.processor->apvts.state.setProperty ("uiInfoPanelVisible", true, nullptr); },
                      false, true },
        OpeningCase { "Bypassed", [] (EditorFixture& f) { f.setPlain (ids::bypassOn, 1.0f); }, false, false, true },
        OpeningCase { "Mode2", [] (EditorFixture& f) { f.setPlain (ids::mode, 2.0f); }, false, false, false, 1 },
        OpeningCase { "Mode3", [] (EditorFixture& f) { f.setPlain (ids::mode, 3.0f); }, false, false, false, 2 },
        // The limiter's switch shows its mode's text.
        OpeningCase { "LimiterOff", [] (EditorFixture& f) { f.setPlain (ids::safeMode, 0.0f); }, false, false, false,
                      -1, "OFF", 0 },
        OpeningCase { "LimiterAggro", [] (EditorFixture& f) { f.setPlain (ids::safeMode, 2.0f); }, false, false, false,
                      -1, "AGGRO", 2 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (EditorFixture, CreateEditorGivesTheModulesOwnEditor)
{
    // The module's entry point (source/PluginEntry.cpp), as the VST3 wrapper calls it.
    const std::unique_ptr<juce::AudioProcessor> instance (createPluginFilter());
    // The editor comes from a separate processor built by the entry point. It must be this editor
    // type at the full window size.
    std::unique_ptr<juce::AudioProcessorEditor> created (instance->createEditor());
    ASSERT_NE (dynamic_cast<QuorAudioProcessorEditor*> (created.get()), nullptr);
    EXPECT_EQ (created->getBounds(), juce::Rectangle<int> (0, 0, 832, 480));
}

TEST_F (EditorFixture, EveryBoundControlFollowsItsParameterBothWays)
{
    open();
    struct Row
    {
        const char* id;
        float plain;
        std::function<double (Editor&)> shown;
    };
    // Each row gives a parameter, a plain value and a way to read the bound control back as a
    // number. Buttons read as 1 or 0, so one tolerance check covers knobs and switches.
    const Row rows[] = {
        // Knobs: the gains and the threshold...
        { ids::inputGain, 6.0f, [] (Editor& e) { return partOf<juce::Slider> (e, "inputKnob").getValue(); } },
        { ids::outputGain, -3.0f, [] (Editor& e) { return partOf<juce::Slider> (e, "outputKnob").getValue(); } },
        { ids::threshold, -30.0f, [] (Editor& e) { return partOf<juce::Slider> (e, "thresholdKnob").getValue(); } },
        // ...the release and the mix.
        { ids::releaseMs, 400.0f, [] (Editor& e) { return partOf<juce::Slider> (e, "releaseKnob").getValue(); } },
        { ids::mix, 0.5f, [] (Editor& e) { return partOf<juce::Slider> (e, "mixKnob").getValue(); } },
        // Buttons bound to their switches.
        { ids::bypassOn, 1.0f,
          [] (Editor& e)
          { return quor::test::partOf<juce::Button> (e, "bypassButton").getToggleState() ? 1.0 : 0.0; } },
        { ids::kneeHard, 1.0f,
          [] (Editor& e) { return quor::test::partOf<juce::Button> (e, "kneeButton").getToggleState() ? 1.0 : 0.0; } },
        { ids::autoGainOn, 1.0f,
          [] (Editor& e)
          { return quor::test::partOf<quor::ui::BarButton> (e, "autoGainButton").getToggleState() ? 1.0 : 0.0; } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        setPlain (row.id, row.plain);
        settle();
        EXPECT_NEAR (row.shown (*editor), row.plain, 1.0e-3);
    }

    // And from the control to the parameter.
    partOf<juce::Slider> (*editor, "thresholdKnob").setValue (-12.0, juce::sendNotificationSync);
    EXPECT_NEAR (raw (ids::threshold), -12.0f, 1.0e-3f);
}

//==============================================================================
// Layout and stacking.

TEST_F (EditorFixture, LaysOutEveryControl)
{
    open();
    struct Row
    {
        const char* id;
        juce::Rectangle<int> bounds;
    };
    // Positions are in window coordinates. Children of the info panel, such as dualMonoButton and
    // the hpf, mix and lpf knobs, are given relative to that panel, because placeOf stops there.
    const Row rows[] = {
        { "previousPresetButton", { 172, 15, 34, 34 } },
        { "presetDisplay", { 206, 15, 356, 34 } },
        { "nextPresetButton", { 562, 15, 34, 34 } },
        { "slotAButton", { 608, 15, 34, 34 } },
        { "slotBButton", { 642, 15, 34, 34 } },
        { "infoButton", { 688, 15, 34, 34 } },
        { "bypassButton", { 734, 15, 50, 34 } },
        { "thresholdKnob", { 48, 128, 112, 112 } },
        { "releaseKnob", { 176, 128, 112, 112 } },
        { "releaseCover", { 176, 128, 112, 112 } },
        { "inputKnob", { 48, 288, 112, 112 } },
        { "outputKnob", { 176, 288, 112, 112 } },
        { "clarityKnob", { 336, 128, 64, 64 } },
        { "toneKnob", { 336, 232, 64, 64 } },
        { "depthKnob", { 336, 336, 64, 64 } },
        { "detailSlider", { 430, 120, 35, 171 } },
        { "driveSlider", { 478, 120, 35, 171 } },
        { "detailValueLabel", { 416, 288, 64, 20 } },
        { "driveValueLabel", { 464, 288, 64, 20 } },
        { "kneeButton", { 544, 128, 64, 32 } },
        { "detectorButton", { 544, 176, 64, 32 } },
        { "modeButton", { 544, 224, 64, 32 } },
        { "autoReleaseButton", { 544, 272, 64, 32 } },
        { "gainReductionMeter", { 648, 128, 48, 272 } },
        { "levelMeter", { 728, 128, 48, 272 } },
        { "bypassCover", { 0, 64, 832, 416 } },
        { "helpDismissOverlay", { 0, 0, 832, 480 } },
        { "modeBackground3", { 0, 0, 832, 480 } },
        { "helpPanelToggle", { 32, 0, 128, 64 } },
        { "helpPanel", { 8, 72, 240, 288 } },
        { "manualButton", { 56, 152, 128, 32 } },
        { "websiteButton", { 56, 192, 128, 32 } },
        { "shortcutsButton", { 56, 232, 128, 32 } },
        { "infoPanel", { 584, 72, 240, 360 } },
        { "dualMonoButton", { 56, 24, 128, 32 } },
        { "safeButton", { 56, 64, 128, 32 } },
        { "trafoButton", { 56, 104, 128, 32 } },
        { "scHpfControl", { 56, 144, 128, 32 } },
        { "autoGainButton", { 56, 184, 128, 32 } },
        { "hpfKnob", { 16, 224, 64, 64 } },
        { "mixKnob", { 88, 224, 64, 64 } },
        { "lpfKnob", { 160, 224, 64, 64 } },
        { "hpfCaption", { 16, 296, 64, 16 } },
        { "mixCaption", { 88, 296, 64, 16 } },
        { "lpfCaption", { 160, 296, 64, 16 } },
        { "versionLabel", { 16, 312, 192, 32 } },
        { "v3Panel", { 392, 192, 160, 144 } },
        { "v3Button", { 16, 20, 128, 32 } },
        { "autoGainDebugLabel", { 12, 57, 137, 80 } },
    };
    for (const auto& row : rows)
        EXPECT_EQ (placeOf (part (row.id)), row.bounds) << row.id;

    // Panel children sit in their panels.
    EXPECT_TRUE (part ("infoPanel").isParentOf (&partOf (*editor, "mixKnob")));
    EXPECT_EQ (part<quor::ui::BarButton> ("manualButton").getParentComponent(), &part ("helpPanel"));
    EXPECT_EQ (part<quor::ui::BarButton> ("v3Button").getParentComponent(), &part ("v3Panel"));
}

TEST_F (EditorFixture, StacksBackgroundsCoversHeaderAndPanels)
{
    // The info panel is stored visible and auto release is on, so the release cover is shown while
    // the stacking is read.
    processor->apvts.state.setProperty ("uiInfoPanelVisible", true, nullptr);
    setPlain (ids::autoRelease, 1.0f);
    open();

    // The three mode backgrounds take the lowest child indices, 0 to 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT (indexOf (part ("modeBackground" + juce::String (i + 1))), 3)
            << "mode backgrounds lie below everything";

    // From the bottom up, the body section lies below the bypass cover and the header bar lies
    // above it. Inside the body, the release cover sits above its knob.
    const int cover = indexOf (part ("bypassCover"));
    auto& body = partOf (*editor, "compressorSection");
    EXPECT_LT (indexOf (body), cover);
    EXPECT_LT (body.getIndexOfChildComponent (&partOf (*editor, "releaseKnob")),
               body.getIndexOfChildComponent (&partOf (*editor, "releaseCover")));
    const int header = indexOf (part<juce::Component> ("headerBar"));
    EXPECT_GT (header, cover);

    // Meters right behind the shown info panel, which lies above the cover.
    const int info = indexOf (part ("infoPanel"));
    EXPECT_GT (info, cover);
    auto& meters = partOf (*editor, "meterSection");
    for (auto* id : { "gainReductionMeter", "levelMeter" })
        EXPECT_TRUE (meters.isParentOf (&partOf (*editor, id))) << id;
    // The meter section sits directly below the visible info panel, and the header bar is the very
    // last child.
    EXPECT_EQ (indexOf (meters), info - 1);
    EXPECT_EQ (header, editor->getNumChildComponents() - 1);
    // Inside the bar the preset flash lies above every button.
    auto& bar = part<juce::Component> ("headerBar");
    auto& presetFlash = part<quor::ui::EphemeralOverlay> ("presetFlash");
    for (auto* child : bar.getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr)
            EXPECT_LT (bar.getIndexOfChildComponent (child), bar.getIndexOfChildComponent (&presetFlash))
                << child->getComponentID();

    // Info panel hidden, help panel shown: the meters move behind the help panel.
    part ("infoPanel").setVisible (false);
    part ("helpPanel").setVisible (true);
    setPlain (ids::threshold, -20.0f); // every refresh restacks the window
    settle();
    const int help = indexOf (part ("helpPanel"));
    EXPECT_EQ (indexOf (meters), help - 1);
}

// The G key puts the v3 panel in front; refreshes then restack everything else around it and leave
// it where it lies, so the bypass cover comes back over it.
TEST_F (EditorFixture, TheV3PanelStaysWhereItWasShownAndTheNextRestackCoversIt)
{
    // With bypass on, the cover is visible, so the test can see it come back above the v3 panel.
    setPlain (ids::bypassOn, 1.0f);
    open();
    auto& v3 = part ("v3Panel");
    auto& cover = part ("bypassCover");
    auto& body = partOf (*editor, "compressorSection");
    ASSERT_TRUE (cover.isVisible());

    editor->handleCommandMessage (ZavDialog::cmdToggleV3Panel);
    ASSERT_TRUE (v3.isVisible());
    EXPECT_EQ (indexOf (v3), editor->getNumChildComponents() - 1) << "shown in front of everything";

    // Every refresh restacks the window.
    setPlain (ids::threshold, -20.0f);
    settle();
    EXPECT_LT (indexOf (v3), indexOf (cover)) << "the cover lies over the shown panel again";
    EXPECT_GT (indexOf (v3), indexOf (body)) << "the panel stays above the body";
    EXPECT_GT (indexOf (part ("headerBar")), indexOf (cover)) << "the header stays on top";
    // The index after the first restack is kept, and a second refresh must leave the panel at that
    // same index.
    const int restacked = indexOf (v3);
    setPlain (ids::threshold, -24.0f);
    settle();
    EXPECT_EQ (indexOf (v3), restacked) << "later refreshes leave it alone";

    // Hidden and shown again, it comes to the front again.
    editor->handleCommandMessage (ZavDialog::cmdToggleV3Panel);
    editor->handleCommandMessage (ZavDialog::cmdToggleV3Panel);
    ASSERT_TRUE (v3.isVisible());
    EXPECT_EQ (indexOf (v3), editor->getNumChildComponents() - 1);
}

TEST_F (EditorFixture, PaintsTheBackgroundImageOverTheWholeWindow)
{
    open();
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("Quor_BG_png", size);
    ASSERT_NE (data, nullptr);
    const auto backgroundImage = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
    ASSERT_TRUE (backgroundImage.isValid());
    // The image is 1664 by 960, twice the window's 832 by 480 in each direction.
    EXPECT_EQ (backgroundImage.getWidth(), 1664);
    EXPECT_EQ (backgroundImage.getHeight(), 960);

    // A cleared ARGB image starts fully transparent, so any pixel left unpainted keeps alpha 0.
    juce::Image picture (juce::Image::ARGB, 832, 480, true);
    {
        juce::Graphics g (picture);
        editor->paint (g);
    }
    // Every corner is drawn from the image: nothing stays transparent.
    for (auto [x, y] : { std::pair { 0, 0 }, { 830, 1 }, { 0, 478 }, { 830, 478 }, { 416, 240 } })
        EXPECT_EQ (picture.getPixelAt (x, y).getAlpha(), 255) << x << "," << y;

    // Without the image the darkened window colour fills the editor.
    const auto base = editor->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    juce::Image plain (juce::Image::ARGB, 832, 480, true);
    {
        juce::Graphics g (plain);
        // With a default-constructed image argument, the window colour is filled in, scaled per
        // channel. The uint8 cast truncates, so a channel of 100 gives 55.
        quor::ui::paintWindowBackground (g, {}, editor->getLookAndFeel());
    }
    const auto filled = plain.getPixelAt (400, 300);
    EXPECT_EQ (filled.getRed(), static_cast<juce::uint8> (base.getRed() * 0.5555556f));
    EXPECT_EQ (filled.getGreen(), static_cast<juce::uint8> (base.getGreen() * 0.5555556f));
    EXPECT_EQ (filled.getBlue(), static_cast<juce::uint8> (base.getBlue() * 0.5555556f));
}

//==============================================================================
// Dialog hosting.

TEST_F (EditorFixture, TheNewestDialogCoversEverythingAndOlderOnesTakeOverWhenItCloses)
{
    open();
    // A null host opens nothing and returns null.
    EXPECT_EQ (editor->showEmbeddedDialog (nullptr), nullptr);
    EXPECT_TRUE (openDialogs().empty());

    auto* first = editor->showEmbeddedDialog (makeHost());
    auto* second = editor->showEmbeddedDialog (makeHost());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (openDialogs().size(), 2u);
    EXPECT_EQ (frontDialog(), second);

    // The preset flash is shown so the restack has another overlay in play. The newest dialog must
    // still end up last and fill the window.
    part<quor::ui::EphemeralOverlay> ("presetFlash").setVisible (true);
    setPlain (ids::threshold, -20.0f); // every refresh restacks the window
    settle();
    EXPECT_EQ (indexOf (*second), editor->getNumChildComponents() - 1);
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (0, 0, 832, 480));

    // A SafePointer shows later whether the closed host has been deleted.
    juce::Component::SafePointer<juce::Component> firstAlive (first);
    // Closing the older dialog takes it out of the editor's children at once (index -1), while the
    // newer one stays in front.
    editor->closeEmbeddedDialog (first);
    EXPECT_EQ (openDialogs().size(), 1u);
    EXPECT_EQ (frontDialog(), second);
    EXPECT_EQ (indexOf (*second), editor->getNumChildComponents() - 1);
    EXPECT_EQ (indexOf (*first), -1);

    // Null, a host already closed and a foreign component change nothing.
    juce::Component foreign;
    editor->closeEmbeddedDialog (nullptr);
    editor->closeEmbeddedDialog (first);
    editor->closeEmbeddedDialog (&foreign);
    EXPECT_EQ (openDialogs().size(), 1u);

    editor->closeEmbeddedDialog (second);
    EXPECT_TRUE (openDialogs().empty());
    EXPECT_EQ (frontDialog(), nullptr);

    // Deletion waits for the message loop: only after pumping does the SafePointer read null.
    quor::test::pumpMessages (20);
    EXPECT_EQ (firstAlive.getComponent(), nullptr) << "closed hosts are deleted once the event is over";
}

TEST_F (EditorFixture, DialogClosedFromItsOwnResultHandlerOutlivesTheHandler)
{
    open();
    auto host = makeHost();
    auto* embedded = dynamic_cast<ZavDialog::EmbeddedDialogHost*> (host.get());
    ASSERT_NE (embedded, nullptr);
    int results = 0;
    // The handler closes its own host from inside the callback. The host must outlive the
    // handler's return, and inside the handler it is hidden but still valid.
    embedded->setResultCallback (
        [this, embedded, &results] (int result)
        {
            ++results;
            EXPECT_EQ (result, 1);
            editor->closeEmbeddedDialog (embedded);
            // Still alive here: the handler and its captures must not have been destroyed.
            EXPECT_FALSE (embedded->isVisible());
        });
    editor->showEmbeddedDialog (std::move (host));

    juce::Component::SafePointer<juce::Component> alive (embedded);
    // Return on the host delivers result 1 before keyPressed returns, so the count is already 1 on
    // the next line.
    EXPECT_TRUE (embedded->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (results, 1);
    EXPECT_TRUE (openDialogs().empty());
    quor::test::pumpMessages (20);
    EXPECT_EQ (alive.getComponent(), nullptr);
}

TEST_F (EditorFixture, ClosingTheViewWithADialogOpenDeliversNoResult)
{
    open();
    auto host = makeHost();
    auto* embedded = dynamic_cast<ZavDialog::EmbeddedDialogHost*> (host.get());
    ASSERT_NE (embedded, nullptr);
    bool called = false;
    embedded->setResultCallback ([&called] (int) { called = true; });
    editor->showEmbeddedDialog (std::move (host));
    // Destroying the editor with a dialog open must not call the result callback, neither during
    // destruction nor in the messages pumped afterwards.
    editor.reset();
    quor::test::pumpMessages (20);
    EXPECT_FALSE (called);
}

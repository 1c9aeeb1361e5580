// The A/B state menu and clipboard, clicks on the editor's buttons and the keyboard commands,
// driven through the editor without a window.
#include "ui/components/MouseEvents.h"
#include "ui/components/TransparentCalloutLaf.h"
#include "ui/components/UiClock.h"
#include "ui/dialogs/ZavStateMenu.h"
#include "ui/editor/StateClipboard.h"

#include "EditorFixture.h"

#include <functional>
#include <map>
#include <utility>

using quor::test::EditorFixture;
using quor::test::partOf;
using quor::test::pumpMessages;
namespace ids = quor::ParamIds;

namespace
{
// Puts an empty entry into the clipboard that all editors share, so paste starts out disabled. It
// is called both before and after each test because the clipboard outlives the fixture.
void clearStateClipboard() { getStateClipboard().put ({}); }

/** The A/B menu's box that shows in `editor`, or null; a closed box fading out is hidden. */
juce::CallOutBox* shownStateMenuBox (juce::Component& editor)
{
    // Searches only the editor's direct children. The visibility check skips a box that was closed
    // but is still fading, so a second menu opened meanwhile is the one found.
    for (auto* child : editor.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            if (box->getComponentID() == "stateMenu" && box->isVisible())
                return box;
    return nullptr;
}

/** Right-clicks "A" (0) or "B" (1) in `editor`; the menu that opened, or null. */
ZavDialog::ZavStateMenu* rightClickSlot (juce::Component& editor, int slot)
{
    // Slot 0 maps to slotAButton; any other value maps to slotBButton.
    auto& button = quor::test::partOf (editor, slot == 0 ? "slotAButton" : "slotBButton");
    const auto press =
        quor::test::mouseEvent (button, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier, { 5.0f, 5.0f });
    // Calls mouseDown and mouseUp directly on the button with the right-button modifier, so no
    // window or real mouse is needed. The menu must open synchronously, because it is looked up
    // right after.
    button.mouseDown (press);
    button.mouseUp (press);

    auto* box = shownStateMenuBox (editor);
    if (box == nullptr)
        return nullptr;
    // The menu is a direct child of the call-out box.
    for (auto* child : box->getChildren())
        if (auto* menu = dynamic_cast<ZavDialog::ZavStateMenu*> (child))
            return menu;
    return nullptr;
}

/** Counts the change gestures of one parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        // Registered for the counter's whole lifetime and removed in the destructor, so a counter
        // must not outlive its parameter.
        parameter.addListener (this);
    }
    ~GestureCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { }
    // A gesture start increments begins and an end increments ends; one click should produce
    // exactly one of each.
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
    juce::AudioProcessorParameter& parameter;
    int begins = 0;
    int ends = 0;
};

/** All parameter values by id. */
std::map<juce::String, float> snapshot (QuorAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            values[ranged->getParameterID()] = ranged->getValue();
    return values;
}

struct Commands : EditorFixture
{
    void SetUp() override
    {
        // Cleared before the editor opens, so paste starts disabled whatever an earlier test
        // copied.
        clearStateClipboard();
        open();
        settle();
        // Records each URL the help panel is asked to open, so a test can check them.
        part<quor::HelpPanel> ("helpPanel").openUrl = [this] (const juce::URL& url)
        { openedUrls.add (url.toString (false)); };
    }

    void TearDown() override
    {
        // The fixture tears the editor down first; clearing afterwards leaves an empty clipboard
        // for the next test.
        EditorFixture::TearDown();
        clearStateClipboard();
    }

    /** Right-clicks "A" (0) or "B" (1); the menu that opened, or null. */
    ZavDialog::ZavStateMenu* openMenu (int slot) { return rightClickSlot (*editor, slot); }

    void click (juce::Button& button)
    {
        button.triggerClick();
        // triggerClick only posts the click. The handler, and any refresh it queues, run while the
        // pump delivers messages.
        pumpMessages (30);
    }

    // Runs a command id directly, without going through a key press.
    void command (int id) { editor->handleCommandMessage (id); }

    /** The white click flash; it enters the window with the first click that flashes. */
    quor::ui::EphemeralOverlay& clickFlash() const { return part<quor::ui::EphemeralOverlay> ("clickFlash"); }
    [[nodiscard]] bool clickFlashShows() const
    {
        // Uses findById instead of part, because the flash may not be in the window before the
        // first click that flashes.
        auto* flash = quor::test::findById<quor::ui::EphemeralOverlay> (*editor, "clickFlash");
        return flash != nullptr && flash->isVisible();
    }
    void quenchClickFlash() const;

    juce::StringArray openedUrls;
};

//==============================================================================
// The state menu and the clipboard.

TEST_F (Commands, RightClickOnAOpensItsMenuWithPasteDisabledBeforeAnyCopy)
{
    auto* menu = openMenu (0);
    ASSERT_NE (menu, nullptr);

    EXPECT_EQ (menu->copyToOtherButton.getButtonText(), "Copy A to B");
    EXPECT_FALSE (menu->pasteStateButton.isEnabled());
    // One row width of 160, and four rows of 32 each for the height.
    EXPECT_EQ (menu->getBounds().getWidth(), 160);
    EXPECT_EQ (menu->getHeight(), 128);

    auto* box = shownStateMenuBox (*editor);
    EXPECT_EQ (box->getParentComponent(), editor.get());
    EXPECT_NE (dynamic_cast<ZavDialog::TransparentCalloutLaf*> (&box->getLookAndFeel()), nullptr);
    // No border and no arrow: the box is exactly the menu.
    EXPECT_EQ (box->getWidth(), 160);
    EXPECT_EQ (box->getHeight(), 128);

    // "B" replaces the open menu with its own.
    const juce::Component::SafePointer<juce::CallOutBox> boxA (box);
    auto* menuB = openMenu (1);
    ASSERT_NE (menuB, nullptr);
    EXPECT_EQ (menuB->copyToOtherButton.getButtonText(), "Copy B to A");
    // Box A still exists while it fades out, but it is hidden and is no longer the shown box.
    ASSERT_NE (boxA, nullptr);
    EXPECT_NE (shownStateMenuBox (*editor), boxA.getComponent());
    EXPECT_FALSE (boxA->isVisible());
    bool clicks = true, childClicks = true;
    boxA->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks) << "a fading menu cannot be clicked";
}

TEST_F (Commands, CopyAToBCopiesRefreshesFlashesBTwiceAndCloses)
{
    // Gives slot A a preset path and a moved threshold, so B visibly takes both from the copy.
    processor->setSlotPresetInfo (0, "Factory/Smooth", true, false, {});
    setPlain (ids::threshold, -30.0f);
    settle();

    auto* menu = openMenu (0);
    ASSERT_NE (menu, nullptr);
    click (menu->copyToOtherButton);

    // Copying carries A's path and A's dirty flag over to B.
    EXPECT_EQ (processor->getSlotPresetPath (1), "Factory/Smooth");
    EXPECT_EQ (processor->isSlotDirty (1), processor->isSlotDirty (0));

    auto& flash = part<quor::ui::EphemeralOverlay> ("slotFlash");
    EXPECT_TRUE (flash.isVisible());
    EXPECT_EQ (flash.getBounds(), part<quor::ui::BarButton> ("slotBButton").getBounds());
    // The red slot flash covers the target slot B, pulses twice at 40 percent opacity and copies
    // B's corner shape.
    EXPECT_EQ (flash.pulsesLeft, 2);
    EXPECT_EQ (flash.fillColour, juce::Colour (0xffb84444));
    EXPECT_EQ (flash.cornerRadii, part<quor::ui::BarButton> ("slotBButton").cornerRadii);
    EXPECT_FLOAT_EQ (flash.targetAlpha, 0.4f);

    // Choosing a row closes the menu.
    EXPECT_EQ (shownStateMenuBox (*editor), nullptr);

    // B shows what it took, dirty mark included.
    click (part<quor::ui::BarButton> ("slotBButton"));
    // The display shows the preset name without its folder, padded with a space on each side; a
    // dirty slot adds a star before the closing space.
    EXPECT_EQ (part<quor::ui::BarButton> ("presetDisplay").getButtonText(),
               processor->isSlotDirty (1) ? " Smooth * " : " Smooth ");
}

TEST_F (Commands, CopyOnBAndPasteOnATakesBsPresetDirtyFlagAndBaseline)
{
    // Switches to B first, so the threshold change and the preset info set below belong to B, the
    // active slot.
    click (part<quor::ui::BarButton> ("slotBButton"));
    setPlain (ids::threshold, -24.0f);
    settle();
    // A 0.25 baseline for every tracked parameter. It is read back below as the baseline A must
    // end up with.
    processor->setSlotPresetInfo (1, "Factory/Kick Attack", true, true,
                                  std::vector<float> (static_cast<size_t> (quor::numTrackedParameters), 0.25f));
    std::vector<float> baselineB;
    processor->getSlotBaseline (1, baselineB);

    auto* menuB = openMenu (1);
    ASSERT_NE (menuB, nullptr);
    click (menuB->copyStateButton);
    // Copying flashes the source slot, B.
    EXPECT_EQ (part<quor::ui::EphemeralOverlay> ("slotFlash").getBounds(),
               part<quor::ui::BarButton> ("slotBButton").getBounds());

    auto* menuA = openMenu (0);
    ASSERT_NE (menuA, nullptr);
    ASSERT_TRUE (menuA->pasteStateButton.isEnabled());
    click (menuA->pasteStateButton);

    EXPECT_EQ (processor->getSlotPresetPath (0), "Factory/Kick Attack");
    EXPECT_TRUE (processor->isSlotDirty (0));
    EXPECT_TRUE (processor->slotHasBaseline (0));
    std::vector<float> baselineA;
    processor->getSlotBaseline (0, baselineA);
    EXPECT_EQ (baselineA, baselineB);
    // Pasting flashes the target slot, A.
    EXPECT_EQ (part<quor::ui::EphemeralOverlay> ("slotFlash").getBounds(),
               part<quor::ui::BarButton> ("slotAButton").getBounds());

    // A is inactive: its stored state carries B's threshold, the live parameters stay B's.
    click (part<quor::ui::BarButton> ("slotAButton"));
    settle();
    EXPECT_FLOAT_EQ (raw (ids::threshold), -24.0f);
    // The preset display now names B's preset, with the dirty mark.
    EXPECT_EQ (part<quor::ui::BarButton> ("presetDisplay").getButtonText(), " Kick Attack * ");
}

TEST_F (Commands, PasteRefusesAClipboardThatIsNotAParameterState)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };

    juce::MemoryBlock foreign;
    // A valid binary XML blob whose root tag is not a parameter state.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHING_ELSE"), foreign);
    // 14 is the length of the text, so the block holds exactly those bytes with no terminator.
    const juce::MemoryBlock garbage ("not xml at all", 14);

    processor->setSlotPresetInfo (0, "Factory/Smooth", false, false, {});
    // Three unusable blobs: an empty one, bytes that are not XML, and XML with the wrong root.
    // Each must leave paste disabled and slot A untouched.
    for (const auto& c : { Case { "empty", {} }, Case { "garbage", garbage }, Case { "foreign tree", foreign } })
    {
        SCOPED_TRACE (c.name);
        // A clipboard entry holds the state blob and a preset path.
        getStateClipboard().put ({ juce::MemoryBlock (c.blob), "User/Other" });
        auto* menu = openMenu (0);
        ASSERT_NE (menu, nullptr);
        EXPECT_FALSE (menu->pasteStateButton.isEnabled());
        // Calling the clipboard's paste directly also refuses and returns false, so the check does
        // not depend only on the disabled button.
        EXPECT_FALSE (getStateClipboard().pasteStateFromClipboard (*processor, 0));
        EXPECT_EQ (processor->getSlotPresetPath (0), "Factory/Smooth");
    }
}

TEST_F (Commands, TwoEditorsOfTwoProcessorsShareTheClipboard)
{
    // A second processor and editor, created here and destroyed at the end of the test.
    auto otherProcessor = std::make_unique<QuorAudioProcessor>();
    auto otherEditor = std::make_unique<QuorAudioProcessorEditor> (*otherProcessor);
    // 0.1 is a normalised value. After a copy on the other editor and a paste on this one, this
    // processor's threshold must read the same.
    otherProcessor->apvts.getParameter (ids::threshold)->setValueNotifyingHost (0.1f);

    auto* otherMenu = rightClickSlot (*otherEditor, 0);
    ASSERT_NE (otherMenu, nullptr);
    click (otherMenu->copyStateButton);

    auto* menu = openMenu (0);
    ASSERT_NE (menu, nullptr);
    EXPECT_TRUE (menu->pasteStateButton.isEnabled());
    click (menu->pasteStateButton);
    EXPECT_FLOAT_EQ (processor->apvts.getParameter (ids::threshold)->getValue(), 0.1f);

    // The editor is reset before the processor it was built on.
    otherEditor.reset();
    otherProcessor.reset();
}

TEST_F (Commands, ResetOfTheActiveSlotRestoresEveryDefaultButBypass)
{
    processor->setSlotPresetInfo (0, "Factory/Smooth", false, true, {});
    // Moves each parameter to the far side of its default: defaults below 0.5 go to 1, the rest go
    // to 0, so every value ends at least 0.5 away from its default. Bypass moves too.
    for (auto* param : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            ranged->setValueNotifyingHost (ranged->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    settle();
    // Bypass is recorded after the change, because reset must leave it at this new value.
    const float bypassBefore = processor->apvts.getParameter (ids::bypassOn)->getValue();
    ASSERT_TRUE (processor->isSlotDirty (0));

    auto* menu = openMenu (0);
    ASSERT_NE (menu, nullptr);
    click (menu->resetButton);
    settle();

    for (auto* param : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        if (ranged == nullptr)
            continue;
        SCOPED_TRACE (ranged->getParameterID());
        // Bypass must keep the value it had before the reset. Every other parameter must return to
        // its default, within float rounding.
        if (ranged->getParameterID() == ids::bypassOn)
            EXPECT_EQ (ranged->getValue(), bypassBefore);
        else
            EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1.0e-6f);
    }
    // Reset also points the slot at Factory/Default and clears its dirty state, so the display
    // loses its star.
    EXPECT_EQ (processor->getSlotPresetPath (0), "Factory/Default");
    EXPECT_FALSE (processor->isSlotDirty (0));
    EXPECT_FALSE (part<quor::ui::BarButton> ("presetDisplay").getButtonText().contains ("*"));
    EXPECT_EQ (part<quor::ui::EphemeralOverlay> ("slotFlash").getBounds(),
               part<quor::ui::BarButton> ("slotAButton").getBounds());
}

TEST_F (Commands, ClosingTheEditorRightAfterClosingTheMenuTakesTheFadingBoxOutOfUse)
{
    auto* menu = openMenu (0);
    ASSERT_NE (menu, nullptr);
    juce::Component::SafePointer<juce::CallOutBox> box (shownStateMenuBox (*editor));

    // This pointer is only compared later, never dereferenced, because its object is destroyed
    // with the editor.
    const auto* calloutLookAndFeel = &box->getLookAndFeel(); // the editor's, which goes with it

    click (menu->copyStateButton); // a chosen row closes the menu
    ASSERT_NE (box, nullptr) << "the box fades out before it goes";
    EXPECT_FALSE (box->isVisible());

    // Destroys the editor while the box is still fading.
    editor.reset();

    if (box != nullptr)
    {
        // If the box still exists, it must have dropped the editor's look-and-feel and left modal
        // state; otherwise it would refer to objects already destroyed.
        EXPECT_NE (&box->getLookAndFeel(), calloutLookAndFeel);
        EXPECT_FALSE (box->isCurrentlyModal());
    }
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // After about 300 ms of messages the fade has run out and the box has deleted itself, which
    // the SafePointer reports as null.
    pumpMessages (300);
    EXPECT_EQ (box, nullptr);
}

TEST_F (Commands, AClosedMenuGoesAfterItsFade)
{
    auto* menu = openMenu (1);
    ASSERT_NE (menu, nullptr);
    juce::Component::SafePointer<juce::CallOutBox> box (shownStateMenuBox (*editor));
    click (menu->copyStateButton); // a chosen row closes the menu
    EXPECT_EQ (shownStateMenuBox (*editor), nullptr);
    // 400 ms of messages let the fade finish and the box go, which clears the SafePointer.
    pumpMessages (400);
    EXPECT_EQ (box, nullptr);
}

//==============================================================================
// Clicks.

TEST_F (Commands, LimiterModeCyclesBackToOffWithOneGesturePerClick)
{
    auto* safeMode = processor->apvts.getParameter (ids::safeMode);
    // Starts from choice 0 so the cycle below is known.
    setPlain (ids::safeMode, 0.0f);
    settle();
    ASSERT_EQ (part<quor::ui::BarButton> ("safeButton").getButtonText(), "OFF");
    GestureCounter gestures (*safeMode);

    // Expected index and label after each click: 0 to 1, 1 to 2, then back to 0.
    const std::vector<std::pair<int, juce::String>> expected { { 1, "SAFE" }, { 2, "AGGRO" }, { 0, "OFF" } };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].second);
        click (part<quor::ui::BarButton> ("safeButton"));
        // The counts grow by exactly one per click, so each click is a single begin-and-end pair.
        EXPECT_EQ (gestures.begins, static_cast<int> (i + 1));
        EXPECT_EQ (gestures.ends, static_cast<int> (i + 1));
        // The button also stores the choice index in its modeIndex property.
        EXPECT_EQ (static_cast<int> (part<quor::ui::BarButton> ("safeButton").getProperties()["modeIndex"]),
                   expected[i].first);
        EXPECT_EQ (part<quor::ui::BarButton> ("safeButton").getButtonText(), expected[i].second);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (safeMode)->getIndex(), expected[i].first);
    }
}

TEST_F (Commands, TransformerAndModeClicksAreOneGestureEach)
{
    GestureCounter trafo (*processor->apvts.getParameter (ids::trafoOn));
    const float before = raw (ids::trafoOn);
    click (part<quor::ui::BarButton> ("trafoButton"));
    EXPECT_EQ (trafo.begins, 1);
    EXPECT_EQ (trafo.ends, 1);
    // The switch ends on the other side of 0.5 from where it started.
    EXPECT_NE (raw (ids::trafoOn) > 0.5f, before > 0.5f);

    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (processor->apvts.getParameter (ids::mode));
    GestureCounter modeGestures (*mode);
    // Four choices: starting from 0, clicks step through 1, 2 and 3, then wrap to 0.
    for (int expected : { 1, 2, 3, 0 })
    {
        click (partOf<juce::Button> (*editor, "modeButton"));
        EXPECT_EQ (mode->getIndex(), expected);
    }
    EXPECT_EQ (modeGestures.begins, 4);
    EXPECT_EQ (modeGestures.ends, 4);
}

TEST_F (Commands, ClickingTheActiveSlotLeavesTheParametersAlone)
{
    setPlain (ids::threshold, -20.0f);
    settle();
    const auto before = snapshot (*processor);
    // Marks A with a preset after the snapshot. Clicking the already active A must neither reload
    // it nor move any parameter.
    processor->setSlotPresetInfo (0, "Factory/Smooth", true, true, {});

    click (part<quor::ui::BarButton> ("slotAButton"));

    EXPECT_EQ (snapshot (*processor), before);
    EXPECT_TRUE (part<quor::ui::BarButton> ("slotAButton").isSelected());
    EXPECT_FALSE (part<quor::ui::BarButton> ("slotBButton").isSelected());
    EXPECT_TRUE (part<quor::ui::BarButton> ("presetDisplay").getButtonText().startsWith (" Smooth"));
}

/** Puts a flash out, whatever showed it before. */
void quench (quor::ui::EphemeralOverlay& flash)
{
    flash.stopTimer();
    flash.setVisible (false);
}

void Commands::quenchClickFlash() const
{
    // Does nothing if no click has yet brought the flash into the window.
    if (auto* flash = quor::test::findById<quor::ui::EphemeralOverlay> (*editor, "clickFlash"))
        quench (*flash);
}

TEST_F (Commands, ClicksFlashTheControlExceptThePresetDisplay)
{
    quenchClickFlash();
    // The preset display is the one button that must not flash.
    click (part<quor::ui::BarButton> ("presetDisplay"));
    EXPECT_FALSE (clickFlashShows());

    // Gives bypass unusual corner radii, so the check below proves the flash copies the control's
    // own radii.
    part<quor::ui::BarButton> ("bypassButton").setCornerRadii (0.0f, 12.0f, 12.0f, 0.0f);
    click (part<quor::ui::BarButton> ("bypassButton"));
    auto& flash = clickFlash();
    EXPECT_TRUE (flash.isVisible());
    EXPECT_EQ (flash.getBounds(), part<quor::ui::BarButton> ("bypassButton").getBounds());
    EXPECT_EQ (flash.cornerRadii, part<quor::ui::BarButton> ("bypassButton").cornerRadii);
    EXPECT_EQ (flash.fillColour, juce::Colours::white);
    // A white click flash pulses once, unlike the red slot flash's two pulses.
    EXPECT_EQ (flash.pulsesLeft, 1);

    // The next click moves the same flash and starts it again, into the clicked control's parent.
    flash.elapsedSeconds = 0.2f;
    flash.fadingOut = true;
    // A compressor switch's flash lies in the window, as the header's does.
    auto& knee = partOf<juce::Button> (*editor, "kneeButton");
    click (knee);
    EXPECT_EQ (flash.getParentComponent(), editor.get());
    // The bounds are the knee button's area converted into editor coordinates, because the flash
    // now sits in the editor.
    EXPECT_EQ (flash.getBounds(), editor->getLocalArea (&knee, knee.getLocalBounds()));
    EXPECT_EQ (flash.cornerRadii, (quor::ui::EphemeralOverlay::CornerRadii { 12.0f, 12.0f, 12.0f, 12.0f }));
    EXPECT_FALSE (flash.fadingOut);
    // elapsedSeconds restarts near zero; the 0.1 limit leaves room for messages pumped during the
    // click.
    EXPECT_LT (flash.elapsedSeconds, 0.1f);

    click (part<quor::ui::BarButton> ("dualMonoButton"));
    // The same flash moves again, this time into the info panel, using that panel's coordinates.
    EXPECT_EQ (flash.getParentComponent(), &part ("infoPanel"));
    EXPECT_EQ (flash.getBounds(), part<quor::ui::BarButton> ("dualMonoButton").getBounds());
}

TEST_F (Commands, PanelSwitchesFlashInsideTheirPanel)
{
    // Each pair names the panel that must own the flash and the switch clicked inside it.
    const std::pair<const char*, const char*> panelSwitches[] = {
        { "infoPanel", "safeButton" },     { "infoPanel", "trafoButton" },     { "infoPanel", "dualMonoButton" },
        { "infoPanel", "autoGainButton" }, { "v3Panel", "v3Button" },          { "helpPanel", "manualButton" },
        { "helpPanel", "websiteButton" },  { "helpPanel", "shortcutsButton" },
    };
    for (const auto& [panel, id] : panelSwitches)
    {
        SCOPED_TRACE (id);
        // Quenching first makes the visibility check prove that this click showed the flash.
        quenchClickFlash();
        auto& button = part<quor::ui::BarButton> (id);
        click (button);
        auto& flash = clickFlash();
        EXPECT_TRUE (flash.isVisible());
        EXPECT_EQ (flash.getParentComponent(), &part (panel));
        // Compared in the panel's coordinates, which the button and the flash share.
        EXPECT_EQ (flash.getBounds(), button.getBounds());
    }
}

/** How far `flashed` has moved from `plain` towards `colour` over `area`: 0 for not at all, the
    flash's opacity when it lies on top. */
float shareOfColour (const juce::Image& plain, const juce::Image& flashed, juce::Rectangle<int> area,
                     juce::Colour colour)
{
    // Projects each pixel's colour change onto the direction from the plain colour towards the
    // flash colour and sums the results, then divides by the summed squared length of that
    // direction. Example: one channel going from 0 to 102, with target 255, gives 102 * 255 / (255
    // * 255) = 0.4.
    double moved = 0.0, distance = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto before = plain.getPixelAt (x, y);
            const auto after = flashed.getPixelAt (x, y);
            const int b[] = { before.getRed(), before.getGreen(), before.getBlue() };
            const int a[] = { after.getRed(), after.getGreen(), after.getBlue() };
            const int c[] = { colour.getRed(), colour.getGreen(), colour.getBlue() };
            for (int i = 0; i < 3; ++i)
            {
                moved += (a[i] - b[i]) * (c[i] - b[i]);
                distance += (c[i] - b[i]) * (c[i] - b[i]);
            }
        }
    }
    // If the flash colour equals the plain picture everywhere, the distance is zero and 0 is
    // returned instead of dividing.
    return distance > 0.0 ? static_cast<float> (moved / distance) : 0.0f;
}

TEST_F (Commands, AFlashShowsOverWhatItFlashesThroughTheRefreshesThatFollow)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::function<quor::ui::EphemeralOverlay&()> flash;
        juce::Component& control;
    };
    // Both flashes are looked up each time they are needed, because the white one only enters the
    // window with the first flashing click.
    const auto white = [this]() -> quor::ui::EphemeralOverlay& { return clickFlash(); };
    const auto red = [this]() -> quor::ui::EphemeralOverlay& { return part<quor::ui::EphemeralOverlay> ("slotFlash"); };
    // The cases run in order on one editor and depend on each other's state, as the notes inside
    // explain.
    const Case cases[] = {
        { "+", [&] { click (part<quor::ui::BarButton> ("infoButton")); }, white,
          part<quor::ui::BarButton> ("infoButton") },
        { "B", [&] { click (part<quor::ui::BarButton> ("slotBButton")); }, white,
          part<quor::ui::BarButton> ("slotBButton") },
        { "A", [&] { click (part<quor::ui::BarButton> ("slotAButton")); }, white,
          part<quor::ui::BarButton> ("slotAButton") },
        { ">", [&] { click (part<quor::ui::BarButton> ("nextPresetButton")); }, white,
          part<quor::ui::BarButton> ("nextPresetButton") },
        { "<", [&] { click (part<quor::ui::BarButton> ("previousPresetButton")); }, white,
          part<quor::ui::BarButton> ("previousPresetButton") },
        { "key I", [&] { command (ZavDialog::cmdToggleInfoPanel); }, white, part<quor::ui::BarButton> ("infoButton") },
        { "Shift+right", [&] { command (ZavDialog::cmdNextPreset); }, white,
          part<quor::ui::BarButton> ("nextPresetButton") },
        { "Shift+left", [&] { command (ZavDialog::cmdPreviousPreset); }, white,
          part<quor::ui::BarButton> ("previousPresetButton") },
        // After the preset steps: a click without a mouse leaves "BYP" pressed, and a preset load
        // would then take its putting back of the bypass for a click.
        { "BYP", [&] { click (part<quor::ui::BarButton> ("bypassButton")); }, white,
          part<quor::ui::BarButton> ("bypassButton") },
        // "A" left slot A active.
        { "Paste state on the active slot",
          [&]
          {
              // Copies at -30, moves to -10, then pastes on the same active slot, so the paste
              // really changes live parameters before the red flash is checked.
              setPlain (ids::threshold, -30.0f);
              click (openMenu (0)->copyStateButton);
              setPlain (ids::threshold, -10.0f);
              settle();
              click (openMenu (0)->pasteStateButton);
          },
          red, part<quor::ui::BarButton> ("slotAButton") },
        { "Reset to default on the active slot",
          [&]
          {
              setPlain (ids::threshold, -30.0f);
              settle();
              // Reset on the active slot after a change is also expected to flash A in red.
              click (openMenu (0)->resetButton);
          },
          red, part<quor::ui::BarButton> ("slotAButton") },
        // Bypass is on since "BYP": the switches' flashes show above the bypass cover.
        { "SOFT", [&] { click (partOf<juce::Button> (*editor, "kneeButton")); }, white,
          partOf<juce::Button> (*editor, "kneeButton") },
        { "3A", [&] { click (partOf<juce::Button> (*editor, "modeButton")); }, white,
          partOf<juce::Button> (*editor, "modeButton") },
        { "AUTO", [&] { click (partOf<juce::Button> (*editor, "autoReleaseButton")); }, white,
          partOf<juce::Button> (*editor, "autoReleaseButton") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both flashes are put out first, so the checks below see only what this case turned on.
        quenchClickFlash();
        quench (red());
        c.act();
        settle();
        // Host automation while the flash shows: the refresh it brings restacks the editor.
        setPlain (ids::trafoOn, raw (ids::trafoOn) > 0.5f ? 0.0f : 1.0f);
        ASSERT_TRUE (editor->isUpdatePending());
        settle();
        auto& flash = c.flash();
        ASSERT_TRUE (flash.isVisible());
        // The flash must still cover the control exactly, compared in the coordinates of the
        // flash's parent.
        ASSERT_EQ (flash.getBounds(),
                   flash.getParentComponent()->getLocalArea (&c.control, c.control.getLocalBounds()));

        // Held at its brightest, and compared with the same moment without it.
        flash.stopTimer();
        flash.setAlpha (flash.targetAlpha);
        const auto flashed = editor->createComponentSnapshot (editor->getLocalBounds());
        flash.setVisible (false);
        const auto plain = editor->createComponentSnapshot (editor->getLocalBounds());

        // Shrunk by 6 pixels so that rounded corners and edges, where the flash only partly
        // covers, do not dilute the measure.
        const auto area = editor->getLocalArea (&c.control, c.control.getLocalBounds()).reduced (6);
        // If the flash sat underneath other components, the measured share would fall well below
        // its opacity.
        EXPECT_NEAR (shareOfColour (plain, flashed, area, flash.fillColour), flash.targetAlpha, 0.1f);
    }
}

TEST_F (Commands, AutoReleaseOnAndOff)
{
    auto& button = partOf<juce::Button> (*editor, "autoReleaseButton");
    auto& knob = partOf<juce::Slider> (*editor, "releaseKnob");
    // The cover that dims the release knob while auto release is on.
    auto& cover = partOf<quor::ui::EphemeralOverlay> (*editor, "releaseCover");

    click (button);
    ASSERT_GT (raw (ids::autoRelease), 0.5f);
    EXPECT_EQ (button.getButtonText(), "auto");
    EXPECT_FALSE (knob.isEnabled());
    EXPECT_TRUE (cover.isVisible());
    // Switching auto release on disables the knob and fades in a cover at 40 percent opacity.
    EXPECT_FLOAT_EQ (cover.targetAlpha, 0.4f);
    EXPECT_TRUE (cover.isTimerRunning()) << "the click's own echo left the cover fading in";

    click (button);
    ASSERT_LT (raw (ids::autoRelease), 0.5f);
    EXPECT_EQ (button.getButtonText(), "man");
    EXPECT_TRUE (knob.isEnabled());
    // Switching it off sets the cover to hiding but keeps it visible while it fades.
    EXPECT_EQ (cover.mode, quor::ui::EphemeralOverlay::hiding);
    EXPECT_TRUE (cover.isVisible() && cover.isTimerRunning()) << "the click's own echo left the cover fading out";
}

TEST_F (Commands, AutomationOfABoundSwitchIsNotAClick)
{
    quenchClickFlash();
    std::vector<const char*> switches { ids::bypassOn, ids::autoGainOn };
    // Five switches bound to parameters, each flipped from the host side.
    switches.insert (switches.end(), { ids::dualMono, ids::autoRelease });
    switches.push_back (ids::kneeHard);
    for (const char* id : switches)
    {
        SCOPED_TRACE (id);
        auto* p = processor->apvts.getParameter (id);
        // Moves each switch to its opposite end: a value above 0.5 goes to 0, anything else goes
        // to 1.
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_FALSE (clickFlashShows());
    }
    // Automated auto release is shown at once by the refresh, not faded as after a click.
    settle();
    // No fade timer is left running, which is what distinguishes this from the click case in
    // AutoReleaseOnAndOff.
    EXPECT_FALSE (partOf<quor::ui::EphemeralOverlay> (*editor, "releaseCover").isTimerRunning());
}

TEST_F (Commands, HelpOverlayCatchesAClickOverAKnob)
{
    // Made visible because getComponentAt only finds components inside a visible one.
    editor->setVisible (true);
    click (part<juce::Button> ("helpPanelToggle"));
    ASSERT_TRUE (part ("helpPanel").isVisible());
    ASSERT_TRUE (part<quor::ui::ClickDismissOverlay> ("helpDismissOverlay").isVisible());

    // A knob that the help panel itself leaves uncovered.
    juce::Slider* knob = nullptr;
    juce::Rectangle<int> knobBounds;
    // Walks all candidates and keeps the last one whose centre lies outside the help panel.
    for (auto* id :
         { "thresholdKnob", "releaseKnob", "toneKnob", "clarityKnob", "depthKnob", "detailSlider", "driveSlider" })
    {
        auto& k = partOf<juce::Slider> (*editor, id);
        const auto bounds = editor->getLocalArea (k.getParentComponent(), k.getBounds());
        if (! part ("helpPanel").getBounds().contains (bounds.getCentre()))
        {
            knob = &k;
            knobBounds = bounds;
        }
    }
    ASSERT_NE (knob, nullptr);
    const auto knobCentre = knobBounds.getCentre();
    // Hit testing at the knob's centre lands on the catcher, so the overlay lies above the knob.
    EXPECT_EQ (editor->getComponentAt (knobCentre), &part<quor::ui::ClickDismissOverlay> ("helpDismissOverlay"));

    const double knobBefore = knob->getValue();
    ASSERT_TRUE (part<quor::ui::ClickDismissOverlay> ("helpDismissOverlay").onClick);
    // A left-button press built by hand at the knob's centre, with the overlay as both event and
    // original component, passed straight to the catcher's click callback.
    const juce::MouseEvent press (
        juce::Desktop::getInstance().getMainMouseSource(), knobCentre.toFloat(), juce::ModifierKeys::leftButtonModifier,
        1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &part<quor::ui::ClickDismissOverlay> ("helpDismissOverlay"),
        &part<quor::ui::ClickDismissOverlay> ("helpDismissOverlay"), juce::Time::getCurrentTime(), knobCentre.toFloat(),
        juce::Time::getCurrentTime(), 1, false);
    part<quor::ui::ClickDismissOverlay> ("helpDismissOverlay").onClick (press);
    EXPECT_FALSE (part ("helpPanel").isVisible());
    // The click only closes the help panel; it never reaches the knob underneath.
    EXPECT_EQ (knob->getValue(), knobBefore);

    // The catcher goes after the panel: after 300 ms of messages it is hidden too.
    pumpMessages (300);
    EXPECT_FALSE (part<quor::ui::ClickDismissOverlay> ("helpDismissOverlay").isVisible());
}

TEST_F (Commands, HelpOverlayCatchesAClickBetweenTheHeaderButtons)
{
    editor->setVisible (true);
    click (part<juce::Button> ("helpPanelToggle"));
    auto& catcher = part<quor::ui::ClickDismissOverlay> ("helpDismissOverlay");
    ASSERT_TRUE (catcher.isVisible());

    // The header bar spans the gaps but only its buttons take clicks.
    for (const auto x : { 600, 680, 726 }) // between ">" and "A", "B" and "+", "+" and "BYP"
        EXPECT_EQ (editor->getComponentAt (juce::Point<int> (x, 30)), &catcher) << x;
    for (const auto* id : { "previousPresetButton", "presetDisplay", "slotAButton", "bypassButton" })
    {
        auto& button = part (id);
        const auto centre = editor->getLocalArea (&button, button.getLocalBounds()).getCentre();
        // The centre of each header button, in editor coordinates, must hit that button and not
        // the catcher.
        EXPECT_EQ (editor->getComponentAt (centre), &button) << id;
    }
}

TEST_F (Commands, ReopeningTheHelpPanelRightAfterClosingKeepsItsCatcher)
{
    click (part<juce::Button> ("helpPanelToggle"));
    // Open, close and reopen in quick succession. Nothing the close scheduled may hide the
    // reopened panel or its catcher.
    click (part<juce::Button> ("helpPanelToggle"));
    click (part<juce::Button> ("helpPanelToggle"));
    // 300 ms lets any delayed work from the close run before the checks.
    pumpMessages (300);
    EXPECT_TRUE (part ("helpPanel").isVisible());
    EXPECT_TRUE (part<quor::ui::ClickDismissOverlay> ("helpDismissOverlay").isVisible());
}

TEST_F (Commands, PanelButtonsSwitchShortcutsV3AndOpenTheirPages)
{
    // uiShortcutsEnabled is an atomic on the processor, and the button's toggle state mirrors it
    // after each click.
    ASSERT_TRUE (processor->uiShortcutsEnabled.load());
    click (part<quor::ui::BarButton> ("shortcutsButton"));
    EXPECT_FALSE (processor->uiShortcutsEnabled.load());
    EXPECT_FALSE (part<quor::ui::BarButton> ("shortcutsButton").getToggleState());
    click (part<quor::ui::BarButton> ("shortcutsButton"));
    EXPECT_TRUE (processor->uiShortcutsEnabled.load());
    EXPECT_TRUE (part<quor::ui::BarButton> ("shortcutsButton").getToggleState());

    ASSERT_FALSE (processor->isV3Enabled());
    click (part<quor::ui::BarButton> ("v3Button"));
    EXPECT_TRUE (processor->isV3Enabled());
    // The v3 switch reaches both the processor and its engine.
    EXPECT_TRUE (processor->engine->isV3Enabled());
    click (part<quor::ui::BarButton> ("v3Button"));
    EXPECT_FALSE (processor->isV3Enabled());
    EXPECT_FALSE (processor->engine->isV3Enabled());

    click (part<quor::ui::BarButton> ("manualButton"));
    click (part<quor::ui::BarButton> ("websiteButton"));
    // Both page buttons went through the recorder set up in SetUp, each with a different address.
    ASSERT_EQ (openedUrls.size(), 2);
    for (const auto& url : openedUrls)
        EXPECT_TRUE (url.startsWith ("https://example.com/")) << url;
    EXPECT_NE (openedUrls[0], openedUrls[1]);
}

//==============================================================================
// Keyboard commands.

TEST_F (Commands, InfoCommandShowsAndHidesThePanelAndStoresIt)
{
    for (bool shown : { true, false })
    {
        SCOPED_TRACE (shown);
        // Each run of this command flips the info panel: the first run shows it, the second hides
        // it.
        command (65233);
        EXPECT_EQ (part<quor::ui::BarButton> ("infoButton").getToggleState(), shown);
        EXPECT_EQ (part<quor::ui::BarButton> ("infoButton").getButtonText(), shown ? "-" : "+");
        EXPECT_EQ (part ("infoPanel").isVisible(), shown);
        // The visibility is also written to the processor's state tree.
        EXPECT_EQ (static_cast<bool> (processor->apvts.state.getProperty ("uiInfoPanelVisible")), shown);
        // Toggling by command flashes the info button just as a click would.
        EXPECT_EQ (clickFlash().getBounds(), part<quor::ui::BarButton> ("infoButton").getBounds());
        EXPECT_TRUE (clickFlash().isVisible());
    }
}

TEST_F (Commands, SlotCommandsSwitchAndCopyWithoutTouchingTheActiveParameters)
{
    processor->setSlotPresetInfo (0, "Factory/Smooth", false, true, {});

    // This command swaps the active slot each time it runs.
    command (65234); // to B
    EXPECT_FALSE (processor->isActiveSlotA());
    EXPECT_TRUE (part<quor::ui::BarButton> ("slotBButton").isSelected());
    command (65234); // back to A
    EXPECT_TRUE (processor->isActiveSlotA());
    EXPECT_TRUE (part<quor::ui::BarButton> ("slotAButton").isSelected());
    EXPECT_FALSE (part<quor::ui::BarButton> ("slotBButton").isSelected());
    EXPECT_TRUE (part<quor::ui::BarButton> ("presetDisplay").getButtonText().startsWith (" Smooth"));
    EXPECT_FALSE (part<quor::ui::EphemeralOverlay> ("slotFlash").isVisible()) << "switching by key shows no red flash";

    setPlain (ids::threshold, -18.0f);
    settle();
    const auto before = snapshot (*processor);
    // This command copies the active slot to the other one: B takes A's preset path, while the
    // live parameter values stay exactly as they were.
    command (65236);
    EXPECT_EQ (snapshot (*processor), before);
    EXPECT_EQ (processor->getSlotPresetPath (1), "Factory/Smooth");
    EXPECT_TRUE (part<quor::ui::EphemeralOverlay> ("slotFlash").isVisible());
    EXPECT_EQ (part<quor::ui::EphemeralOverlay> ("slotFlash").getBounds(),
               part<quor::ui::BarButton> ("slotBButton").getBounds());
    // Copying by command shows the red flash on B with two pulses, as the menu's copy does.
    EXPECT_EQ (part<quor::ui::EphemeralOverlay> ("slotFlash").pulsesLeft, 2);
}

TEST_F (Commands, ParameterCommandsActAsOneGestureEach)
{
    struct Case
    {
        int command;
        const char* id;
        std::vector<float> rawValues; // after each press
    };

    // Expected plain values after each press: the two switches toggle to 1 then back to 0; the
    // mode choice steps 1, 2, 3 and wraps to 0.
    for (const auto& c : { Case { 65235, ids::bypassOn, { 1.0f, 0.0f } }, Case { 65237, ids::mode, { 1, 2, 3, 0 } },
                           Case { 65238, ids::dualMono, { 1.0f, 0.0f } } })
    {
        SCOPED_TRACE (c.id);
        GestureCounter gestures (*processor->apvts.getParameter (c.id));
        for (size_t i = 0; i < c.rawValues.size(); ++i)
        {
            command (c.command);
            EXPECT_FLOAT_EQ (raw (c.id), c.rawValues[i]);
        }
        // One begin and one end per press.
        EXPECT_EQ (gestures.begins, static_cast<int> (c.rawValues.size()));
        EXPECT_EQ (gestures.ends, static_cast<int> (c.rawValues.size()));
    }
}

TEST_F (Commands, DualMonoCommandDoesNothingOnAMonoLayout)
{
    // The editor is destroyed before the layout changes, and a new one opens on the mono layout.
    editor.reset();
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor->setBusesLayout (mono));
    open();
    settle();

    const float before = raw (ids::dualMono);
    quenchClickFlash();
    // On a mono layout the dual-mono command must be ignored: the value stays and no click flash
    // appears.
    command (65238);
    EXPECT_EQ (raw (ids::dualMono), before);
    EXPECT_FALSE (clickFlashShows());
}

TEST_F (Commands, V3CommandTogglesThePanelWhichANewEditorStartsHidden)
{
    EXPECT_FALSE (part ("v3Panel").isVisible());
    command (65245);
    EXPECT_TRUE (part ("v3Panel").isVisible());
    EXPECT_TRUE (part ("v3Panel").isVisible());
    command (65245);
    EXPECT_FALSE (part ("v3Panel").isVisible());
    // Left shown on purpose, so the new editor below proves the panel starts hidden whatever the
    // last state was.
    command (65245);

    editor.reset();
    open();
    EXPECT_FALSE (part ("v3Panel").isVisible());
    EXPECT_FALSE (part ("v3Panel").isVisible());
}

TEST_F (Commands, NoCommandActsOnceTheEditorIsClosing)
{
    // A dialog that sends every command while the closing editor takes it out of the window.
    struct Sender : juce::Component
    {
        std::function<void()> onRemoved;
        void parentHierarchyChanged() override
        {
            // Fires once, when the dialog loses its parent. std::exchange clears the callback
            // before it runs, so a further hierarchy change cannot fire it again.
            if (getParentComponent() == nullptr && onRemoved)
                std::exchange (onRemoved, nullptr)();
        }
    };
    auto sender = std::make_unique<Sender>();
    bool sent = false, v3Shown = true, infoOn = true;
    // The editor is captured as a raw pointer because unique_ptr::reset clears its stored pointer
    // before deleting the object, so editor.get() would be null inside this callback.
    sender->onRemoved = [&, e = editor.get()]
    {
        // Sends every command id while the editor is being destroyed.
        for (int id : { 65233, 65234, 65235, 65236, 65237, 65238, 65242, 65243, 65244, 65245 })
            e->handleCommandMessage (id);
        v3Shown = partOf (*e, "v3Panel").isVisible();
        infoOn = partOf<quor::ui::BarButton> (*e, "infoButton").getToggleState();
        sent = true;
    };
    editor->showEmbeddedDialog (std::move (sender));

    const auto before = snapshot (*processor);
    editor.reset();
    ASSERT_TRUE (sent);
    // No parameter moved and no panel or slot changed, so every command was ignored once closing
    // had begun.
    EXPECT_EQ (snapshot (*processor), before);
    EXPECT_FALSE (v3Shown);
    EXPECT_FALSE (infoOn);
    EXPECT_TRUE (processor->isActiveSlotA());
}

TEST_F (Commands, KeysReachTheCommandsOnlyWhileShortcutsAreOnAndNoDialogIsOpen)
{
    const juce::KeyPress lowerB ('b', {}, 'b');
    const juce::KeyPress upperB ('B', juce::ModifierKeys::shiftModifier, 'B');

    // Lowercase b and Shift+B both toggle bypass, and both presses are reported as handled.
    EXPECT_TRUE (editor->keyPressed (lowerB));
    EXPECT_GT (raw (ids::bypassOn), 0.5f);
    EXPECT_TRUE (editor->keyPressed (upperB));
    EXPECT_LT (raw (ids::bypassOn), 0.5f);

    // Right arrow without Shift and an unbound letter are reported as not handled.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('e', {}, 'e')));

    // With shortcuts off the key is not handled; the second click turns shortcuts back on.
    click (part<quor::ui::BarButton> ("shortcutsButton"));
    EXPECT_FALSE (editor->keyPressed (lowerB));
    click (part<quor::ui::BarButton> ("shortcutsButton"));

    // An empty component shown as an embedded dialog is enough to block keys.
    auto* dialog = editor->showEmbeddedDialog (std::make_unique<juce::Component>());
    EXPECT_FALSE (editor->keyPressed (lowerB));
    editor->closeEmbeddedDialog (dialog);
    // The key pressed while the dialog was open changed nothing.
    EXPECT_LT (raw (ids::bypassOn), 0.5f);
    EXPECT_TRUE (editor->keyPressed (lowerB)) << "the keys come back once the dialog closed";
    EXPECT_GT (raw (ids::bypassOn), 0.5f);
}
} // namespace

namespace
{
TEST_F (Commands, PresetListKeyClosesThenHoldsOffThenOpens)
{
    // The manual clock starts at 5000, so the hold-off is measured from a known time.
    quor::ui::ManualUiClock clock (5000);
    auto& presets = editor->getPresetBrowser();
    command (65242);
    ASSERT_NE (presets.getPresetCallout(), nullptr);
    command (65242);
    EXPECT_EQ (presets.getPresetCallout(), nullptr);
    // 100 ms after closing is inside the hold-off, so the next command does nothing; 300 ms after
    // closing, the command opens the list again.
    clock.advance (100.0);
    command (65242);
    EXPECT_EQ (presets.getPresetCallout(), nullptr) << "reopened within 220 ms";
    clock.advance (200.0);
    command (65242);
    EXPECT_NE (presets.getPresetCallout(), nullptr);
    // Closed before the fixture tears the editor down.
    presets.closePresetCallout();
}

TEST_F (Commands, ShiftRightOnTheLastPresetWrapsToTheFirst)
{
    auto& presets = editor->getPresetBrowser();
    // Rescans so the list is current before its last entry is picked.
    presets.rescanPresets();
    const auto list = presets.getPresetList();
    ASSERT_GE (list.size(), 2u);
    // Loads the last preset into the active slot, A.
    presets.loadPreset (list.back().id);
    settle();
    ASSERT_EQ (processor->getSlotPresetPath (0), list.back().id);

    // Shift+right on the last preset wraps to the first, and the key press is reported as handled.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    settle();
    EXPECT_EQ (processor->getSlotPresetPath (0), list.front().id);
}
} // namespace

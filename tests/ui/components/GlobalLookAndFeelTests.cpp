/*
 * Tests ScopedGlobalLookAndFeel, a guard that makes a shared look-and-feel the default while at
 * least one guard exists. One test paints labels under a guard to see which embedded typeface
 * their fonts resolve to, then checks that the system face returns once the guard is gone. The
 * other two create and destroy nested guards, reading getInstalled and the current default after
 * each step to check counting and what default is left at the end.
 */
#include "ui/components/ScopedGlobalLookAndFeel.h"
#include "ui/components/Typefaces.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quor::ui;

namespace
{
// Returns the typeface the label's font holds after one full paint into an off-screen software
// image the same size as the labels.
juce::Typeface::Ptr drawnTypefaceOf (juce::Label& label)
{
    // Painting resolves the font as the label draws it.
    juce::Image image (juce::Image::ARGB, 120, 30, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    label.paintEntireComponent (g, false);
    return label.getFont().getTypefacePtr();
}
} // namespace

TEST (ScopedGlobalLookAndFeel, PlainAndBoldRestyledFontsReachTheEmbeddedFaces)
{
    // A plain font resolved before any guard exists takes the system face and JUCE caches it.
    const auto systemFace = juce::Font (16.0f).getTypefacePtr();
    // Makes the later EXPECT_NE checks meaningful: if the system face already were the embedded
    // one, they would prove nothing.
    ASSERT_NE (systemFace, montserratMediumTypeface());

    {
        const ScopedGlobalLookAndFeel guard;

        juce::Label plain ("plain", "Threshold");
        plain.setBounds (0, 0, 120, 30);
        plain.setFont (juce::Font (16.0f));
        EXPECT_EQ (drawnTypefaceOf (plain), montserratMediumTypeface());

        // Re-styling to bold drops the typeface the helper attached.
        juce::Label bold ("bold", "RELEASE");
        bold.setBounds (0, 0, 120, 30);
        // boldened() on the helper's font is the re-styling case; the bold embedded face is
        // expected, not the medium one the helper set.
        bold.setFont (montserratFont (16.0f).boldened());
        EXPECT_EQ (drawnTypefaceOf (bold), montserratBoldTypeface());

        juce::Label jost ("jost", "3A");
        jost.setBounds (0, 0, 120, 30);
        jost.setFont (jostFont (20.0f).boldened());
        // Jost made bold is expected to resolve to its Black face.
        EXPECT_EQ (drawnTypefaceOf (jost), jostBlackTypeface());
    }

    // Gone with the last guard: the system face again, not a stale cached answer.
    EXPECT_NE (juce::Font (16.0f).getTypefacePtr(), montserratMediumTypeface());
    // The bold default font is checked as well, since bold fonts were remapped while the guard
    // lived.
    EXPECT_NE (juce::Font (16.0f, juce::Font::bold).getTypefacePtr(), montserratMediumTypeface());
}

TEST (ScopedGlobalLookAndFeel, CountsEditorsAndRestoresThePreviousDefault)
{
    juce::LookAndFeel_V3 hostDefault;
    juce::LookAndFeel::setDefaultLookAndFeel (&hostDefault);
    // No guard exists yet, so getInstalled reports null even though a host default is set.
    EXPECT_EQ (ScopedGlobalLookAndFeel::getInstalled(), nullptr);

    std::optional<ScopedGlobalLookAndFeel> first, second;
    first.emplace();
    auto* installed = ScopedGlobalLookAndFeel::getInstalled();
    ASSERT_NE (installed, nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);

    second.emplace();
    // A second guard shares the first one's instance instead of making another.
    EXPECT_EQ (ScopedGlobalLookAndFeel::getInstalled(), installed);

    first.reset();
    // Destroying one of two guards keeps the shared instance as the default.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);

    second.reset();
    EXPECT_EQ (ScopedGlobalLookAndFeel::getInstalled(), nullptr);
    // With the last guard gone, the instance is released and the default from before the first
    // guard is back.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &hostDefault);

    // A new editor installs a fresh one again.
    {
        const ScopedGlobalLookAndFeel again;
        EXPECT_NE (ScopedGlobalLookAndFeel::getInstalled(), nullptr);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), ScopedGlobalLookAndFeel::getInstalled());
    }
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &hostDefault);

    // Clears the default before hostDefault goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (ScopedGlobalLookAndFeel, LeavesADefaultSetByOthersMeanwhile)
{
    juce::LookAndFeel_V2 other;
    {
        const ScopedGlobalLookAndFeel guard;
        juce::LookAndFeel::setDefaultLookAndFeel (&other);
    }

    // The guard left this default alone because another look-and-feel replaced its own instance as
    // default while it lived.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &other);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

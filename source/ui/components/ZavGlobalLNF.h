#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::ui
{
/** The common look-and-feel of the interface: JUCE's V4 look with every font drawn in the
    embedded typefaces. Montserrat and Jost map to their embedded faces; any other family is
    drawn in Montserrat Medium while all embedded typefaces are usable. */
class ZavGlobalLNF : public juce::LookAndFeel_V4
{
public:
    ZavGlobalLNF() = default;

    /** The embedded typeface for `font`, or JUCE's own choice when the embedded ones failed. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZavGlobalLNF)
};
} // namespace quor::ui

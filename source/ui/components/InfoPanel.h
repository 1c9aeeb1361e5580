#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::ui
{
/** A container drawn as a dark shadowed panel (the info, v3 and help panels). Every point of it,
    its transparent rounded corners included, keeps clicks from what lies behind. */
class InfoPanel : public juce::Component
{
public:
    InfoPanel() = default;

    void paint (juce::Graphics& g) override;

    /** Every point belongs to the panel. */
    bool hitTest (int x, int y) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
} // namespace quor::ui

#pragma once

#include "ZavGlobalLNF.h"

namespace ZavDialog
{
/** Makes the editor's call-out boxes invisible: no background, no border; the content draws
    itself. */
class TransparentCalloutLaf : public quor::ui::ZavGlobalLNF
{
public:
    TransparentCalloutLaf() = default;

    void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                   juce::Image& cachedImage) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox& box) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentCalloutLaf)
};
} // namespace ZavDialog

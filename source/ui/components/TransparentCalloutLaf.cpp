/*
 * Overrides the call-out box drawing with an empty background painter and a zero border, so only
 * the content shows.
 */
#include "TransparentCalloutLaf.h"

namespace ZavDialog
{
void TransparentCalloutLaf::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                                      juce::Image&)
{
}

int TransparentCalloutLaf::getCallOutBoxBorderSize (const juce::CallOutBox&) { return 0; }
} // namespace ZavDialog

/*
 * Decides whether a tracked parameter's value has changed in a way the user can see, by turning
 * values into short display texts and comparing them. makeComparisonText formats a real value per
 * parameter into a fixed ComparisonText buffer with std::to_chars, so comparing needs no heap;
 * parameterDisplayText and parameterValuesEquivalent reach it by id through the tree.
 * snapTrackedValue moves a normalised value onto the parameter's step and filter snap points, with
 * roundToStep doing the step rounding. Tracked indices map to table entries through
 * trackedParameterOrder.
 */
#include "processor/DirtyTracking.h"

#include "parameters/ParameterLayout.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quor
{
namespace
{
    // Returned by parameterAt for an index outside the tracked list, so makeComparisonText falls
    // to its default case and snapStepAt yields a step of 0.
    constexpr int untrackedParameter = -1;

    // The table's index of the parameter at a tracked index; untrackedParameter for any other.
    int parameterAt (int trackedIndex) noexcept
    {
        return trackedIndex >= 0 && trackedIndex < numTrackedParameters
                   ? (int) trackedParameterOrder[(size_t) trackedIndex]
                   : untrackedParameter;
    }

    // A step of 0 for an untracked index makes snapTrackedValue return the clamped input
    // unchanged.
    double snapStepAt (int trackedIndex) noexcept
    {
        const auto parameter = parameterAt (trackedIndex);
        return parameter != untrackedParameter ? parameterTable[parameter].snapStep : 0.0;
    }

    // The parameters whose values within 0.05 of zero are shown and snapped as exactly 0.
    bool isGainLike (int parameter) noexcept
    {
        using namespace Param;
        return parameter == inputGain || parameter == outputGain || parameter == threshold;
    }

    // Appends with no terminator; makeComparisonText writes the single '\0' once all parts are in.
    void appendText (ComparisonText& t, const char* text) noexcept
    {
        const auto n = (int) std::strlen (text);
        std::memcpy (t.chars.data() + t.length, text, (size_t) n);
        t.length += n;
    }

    // The framework's fixed-point text of a double, as juce::String (value, decimals) writes it.
    void appendFixed (ComparisonText& t, double value, int decimals) noexcept
    {
        auto* begin = t.chars.data() + t.length;
        auto* end = t.chars.data() + t.chars.size();
        // Writes straight into the free tail of the buffer; when to_chars fails, a single '?' is
        // appended instead so the text stays comparable.
        const auto result = std::to_chars (begin, end, value, std::chars_format::fixed, decimals);
        if (result.ec != std::errc())
        {
            appendText (t, "?");
            return;
        }
        // The length comes from the end pointer, so it counts everything written, a leading '-'
        // included.
        t.length = (int) (result.ptr - t.chars.data());

        // "-0.0" and "-0.00" read as their positive forms.
        if (*begin == '-')
        {
            bool allZero = true;
            for (auto* p = begin + 1; p < result.ptr; ++p)
                allZero = allZero && (*p == '0' || *p == '.');
            if (allZero)
            {
                // Example: -0.004 at 2 decimals gives "-0.00"; dropping the sign makes it equal
                // the text of +0.004, "0.00".
                std::memmove (begin, begin + 1, (size_t) (result.ptr - begin - 1));
                --t.length;
            }
        }
    }

    void appendWhole (ComparisonText& t, double value) noexcept
    {
        // Rounds to the nearest int first, so 25.4 and 24.6 both write "25".
        const auto whole = juce::roundToInt (value);
        auto* begin = t.chars.data() + t.length;
        const auto result = std::to_chars (begin, t.chars.data() + t.chars.size(), whole);
        t.length = (int) (result.ptr - t.chars.data());
    }

    // Keeps an out-of-range normalised value at the ends of the scale, showing 0 or full scale.
    double clamp01 (double v) noexcept { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
} // namespace

bool ComparisonText::operator== (const ComparisonText& other) const noexcept
{
    // Only the first length chars are compared, so whatever lies past the terminator never
    // matters.
    return length == other.length && std::memcmp (chars.data(), other.chars.data(), (size_t) length) == 0;
}

int trackedParameterIndex (const juce::String& id) noexcept
{
    // Linear search over the tracked ids; the first match wins and -1 means untracked.
    for (int i = 0; i < numTrackedParameters; ++i)
        if (id == trackedParameterIds[(size_t) i])
            return i;
    return -1;
}

double roundToStep (double value, double step) noexcept
{
    // NaN or infinite inputs and a step of zero or below return the value untouched, which also
    // avoids dividing by zero.
    if (! std::isfinite (value) || ! std::isfinite (step) || step <= 0.0)
        return value;
    // Example: 2.37 with step 0.5 gives round (4.74) = 5, times 0.5 = 2.5.
    return std::round (value / step) * step;
}

ComparisonText makeComparisonText (int index, const juce::NormalisableRange<float>* range, double v) noexcept
{
    ComparisonText t;
    // With no range the value is taken as already normalised.
    auto normalised = [&] { return range != nullptr ? (double) range->convertTo0to1 ((float) v) : v; };

    using namespace Param;
    switch (parameterAt (index))
    {
        case inputGain:
        case outputGain:
        case threshold:
            // Gains show one decimal and anything within 0.05 of zero shows as "0.0", so 0.03 and
            // -0.04 compare equal.
            appendFixed (t, std::abs (v) < 0.05 ? 0.0 : v, 1);
            break;
        case releaseMs:
            appendWhole (t, std::abs (v) < 0.05 ? 0.0 : v);
            break;
        case detail:
            // Detail shows its normalised position on a 0 to 6 scale: 0.5 gives "3.00".
            appendFixed (t, clamp01 (normalised()) * 6.0, 2);
            break;
        case mix:
        case drive:
            // Mix and drive show whole percent of the normalised position: 0.254 gives 25.4,
            // written "25".
            appendWhole (t, clamp01 (normalised()) * 100.0);
            break;
        case outputHpf:
            // Every frequency that snapOutputHpfHz moves to 0 or below reads as "OFF", so all such
            // values compare equal.
            if (snapOutputHpfHz ((float) v) <= 0.0f)
                appendText (t, "OFF");
            else
                appendWhole (t, v);
            break;
        case outputLpf:
            // Frequencies that snap to 20001 Hz or above read as "OFF" and compare equal.
            if (snapOutputLpfHz ((float) v) >= 20001.0f)
                appendText (t, "OFF");
            else
                appendWhole (t, v);
            break;
        case scHpf:
        {
            // The side-chain filter value is an index; its text is the Hz of that index, or "Off"
            // for an index of 0 or below.
            const auto k = juce::roundToInt (v);
            if (k <= 0)
                appendText (t, "Off");
            else
                appendWhole (t, (double) scHpfIndexToHz (k));
            break;
        }
        case safeMode:
        case autoRelease:
        case trafoOn:
        case dualMono:
        case autoGainOn:
        case detectorPeak:
        case kneeHard:
        case mode:
            // Switches and the mode compare by their rounded whole value.
            appendWhole (t, v);
            break;
        default: // clarity, tilt, depth and any id we do not track
            appendFixed (t, v, 2);
            break;
    }
    t.chars[(size_t) t.length] = '\0';
    return t;
}

float snapTrackedValue (int index, const juce::RangedAudioParameter* parameter, float x) noexcept
{
    // Clamped first, so even an untracked or unknown parameter comes back within 0 to 1.
    const auto a = juce::jlimit (0.0f, 1.0f, x);
    const auto step = snapStepAt (index);
    if (parameter == nullptr || index < 0 || step <= 0.0)
        return a;

    const auto& range = parameter->getNormalisableRange();
    const auto which = parameterAt (index);
    // Rounds in real units, not normalised ones, so the step is the one the user sets.
    auto v = roundToStep ((double) range.convertFrom0to1 (a), step);
    if (isGainLike (which) && std::abs (v) < 0.05)
        v = 0.0;
    if (which == Param::outputHpf)
        v = snapOutputHpfHz ((float) v);
    else if (which == Param::outputLpf)
        v = snapOutputLpfHz ((float) v);
    // Snapping can move past the range ends, so the value is clamped back before it is normalised
    // again.
    v = juce::jlimit ((double) range.start, (double) range.end, v);
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 ((float) v));
}

float snapNormalisedValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float normalised)
{
    return snapTrackedValue (trackedParameterIndex (id), tree.getParameter (id), normalised);
}

juce::String parameterDisplayText (juce::AudioProcessorValueTreeState& tree, const juce::String& id, double value)
{
    auto* parameter = tree.getParameter (id);
    return makeComparisonText (trackedParameterIndex (id),
                               parameter != nullptr ? &parameter->getNormalisableRange() : nullptr, value)
        .toString();
}

bool parameterValuesEquivalent (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float a, float b)
{
    auto* parameter = tree.getParameter (id);
    // Without a parameter the normalised values are compared with a 1e-6 tolerance instead of by
    // text.
    if (parameter == nullptr)
        return std::abs (a - b) <= 0.000001f;
    const auto& range = parameter->getNormalisableRange();
    const auto index = trackedParameterIndex (id);
    // Values count as equal when their texts match: gains of 1.02 and 0.98 dB both read "1.0".
    return makeComparisonText (index, &range, range.convertFrom0to1 (b))
           == makeComparisonText (index, &range, range.convertFrom0to1 (a));
}
} // namespace quor

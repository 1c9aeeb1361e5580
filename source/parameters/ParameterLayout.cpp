/*
 * Builds the plugin's parameter layout and the conversions its filter parameters need between
 * stored value, 0..1 position and text. The output high-pass stores 0 for off and 10..20000 Hz for
 * on; the output low-pass stores 20001 for off and 10..20000 Hz for on. Each of their normalised
 * maps keeps 2% of travel for off (bottom for the high-pass, top for the low-pass), runs linearly
 * up to a pivot frequency at mid-travel, then exponentially to 20 kHz. The sidechain high-pass
 * stores an index 0..241 and shows it as index + 9 Hz. migrateFilterOffSentinels rewrites unmarked
 * saved states so that stored values 10 (high-pass) and 20000 (low-pass) become these off values.
 */
#include "parameters/ParameterLayout.h"

#include <cmath>

namespace quor
{
namespace
{
    // The frequency each map reaches at mid-travel of its on range.
    constexpr float hpfPivotHz = 200.0f;
    constexpr float lpfPivotHz = 2000.0f;
    // Fraction of normalised travel given to off.
    constexpr float offZone = 0.02f;
    constexpr float maxFilterHz = 20000.0f;

    // Halves away from zero, in floating point so that huge values stay defined.
    float roundedHalfAway (float v) noexcept { return std::round (v); }

    // Halves to the even neighbour.
    float roundedHalfEven (float v) noexcept { return std::nearbyint (v); }

    // Rounds first, so the integer conversion never truncates a fraction.
    juce::String wholeNumberText (float v) { return juce::String (static_cast<juce::int64> (roundedHalfEven (v))); }

    bool isOffText (const juce::String& trimmed) { return trimmed.equalsIgnoreCase ("off"); }

    // A typed frequency may carry its unit: "120 Hz", "120hz".
    juce::String withoutHertz (const juce::String& text)
    {
        // "120 Hz" becomes "120"; "Hz" alone becomes "", which parseValueWithUnit reads as 0.
        auto t = text.trim();
        if (t.endsWithIgnoreCase ("hz"))
            t = t.dropLastCharacters (2).trimEnd();
        return t;
    }
} // namespace

// Bottom half of travel is linear from start to the inner range's mid-travel value; top half is
// the inner range unchanged. The halves meet at p = 0.5, where both give mid.
juce::NormalisableRange<float> makeSplitRangeRemaps (juce::NormalisableRange<float> inner)
{
    const auto start = inner.start;
    const auto end = inner.end;
    const auto mid = inner.convertFrom0to1 (0.5f);

    juce::NormalisableRange<float> range (
        start, end,
        [inner, mid] (float s, float, float p)
        {
            // Out-of-range positions give the endpoints instead of extrapolating.
            p = juce::jlimit (0.0f, 1.0f, p);
            if (p <= 0.5f)
                return s + (mid - s) * 2.0f * p;
            return inner.convertFrom0to1 (p);
        },
        [inner, mid] (float s, float e, float v)
        {
            v = juce::jlimit (s, e, v);
            if (v <= mid)
                return (v - s) / (mid - s) * 0.5f;
            return inner.convertTo0to1 (v);
        });
    // Keeps legal values on the inner range's step.
    range.interval = inner.interval;
    return range;
}

// Accepts an optional sign, digits and at most one dot, after removing one known unit; any other
// character, or no digit, gives 0. "-12.5 dB" gives -12.5, while "1e3" and "3-" give 0.
float parseValueWithUnit (const juce::String& text)
{
    auto t = text.trim();

    // Checked in order, so "sec" is found before "s": "2sec" drops all three letters, where "s"
    // first would leave "2se" and fail.
    static const char* const suffixes[] = { "%", "db", "ms", "sec", "s", "x" };
    for (auto* suffix : suffixes)
    {
        if (t.endsWithIgnoreCase (suffix))
        {
            t = t.dropLastCharacters ((int) std::strlen (suffix)).trim();
            break;
        }
    }

    if (t.isEmpty())
        return 0.0f;

    // index lets a sign pass only as the first character.
    int digits = 0, dots = 0, index = 0;
    for (auto c : t)
    {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
        {
            if (++dots > 1)
                return 0.0f;
        }
        else if ((c == '+' || c == '-') && index == 0)
        {
        }
        else
            return 0.0f;
        ++index;
    }
    if (digits == 0)
        return 0.0f;

    const auto d = t.getDoubleValue();
    if (! std::isfinite (d))
        return 0.0f;
    // A long digit string is finite as a double but not as a float.
    return static_cast<float> (juce::jlimit (-1.0e9, 1.0e9, d));
}

// Index 1..241 gives 10..250 Hz; index 0 or less gives 0 (off); larger indices stay at 250 Hz.
int scHpfIndexToHz (int index) noexcept
{
    if (index <= 0)
        return 0;
    return juce::jmin (index, 241) + 9;
}

juce::String scHpfValueToText (float value, int)
{
    // Rounds half to even: 0.5 gives Off, 1.5 gives 11 Hz.
    const auto n = roundedHalfEven (value);
    if (n <= 0.0f)
        return "Off";
    return juce::String (static_cast<int> (juce::jmin (n, 241.0f)) + 9) + " Hz";
}

float scHpfTextToValue (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (isOffText (trimmed))
        return 0.0f;
    // "120 Hz" gives index 111; anything under 10 Hz is off, anything over 250 Hz is index 241.
    const auto hz = roundedHalfEven (parseValueWithUnit (withoutHertz (trimmed)));
    if (hz < 10.0f)
        return 0.0f;
    return juce::jlimit (1.0f, 241.0f, hz - 9.0f);
}

// Snap function of the high-pass range: 9.4 rounds to 9 and becomes off (0); 20000.7 rounds to
// 20001 and is held at 20000.
float snapOutputHpfHz (float v) noexcept
{
    const auto r = roundedHalfAway (v);
    if (r < 10.0f)
        return 0.0f;
    return juce::jmin (r, maxFilterHz);
}

// Anything rounding above 20000 becomes the off value 20001; anything below 10 is held at 10 Hz.
float snapOutputLpfHz (float v) noexcept
{
    const auto r = roundedHalfAway (v);
    if (r > maxFilterHz)
        return maxFilterHz + 1.0f;
    return juce::jlimit (10.0f, maxFilterHz, r);
}

// Same rounding as the snap functions, so a value and its snapped form agree on on or off.
bool isOutputHpfOn (float v) noexcept { return roundedHalfAway (v) >= 10.0f; }
bool isOutputLpfOn (float v) noexcept { return roundedHalfAway (v) <= maxFilterHz; }

// Off still yields a usable cutoff of 10 Hz.
float outputHpfCutoffHz (float v) noexcept
{
    return isOutputHpfOn (v) ? juce::jmin (roundedHalfAway (v), maxFilterHz) : 10.0f;
}

// Held under 0.49 of the sample rate: at 22050 Hz the cap is 10804.5 Hz; at 44100 Hz it is 21609,
// so 20000 passes.
float outputLpfCutoffHz (float v, double sampleRate) noexcept
{
    const auto wanted = isOutputLpfOn (v) ? juce::jlimit (10.0f, maxFilterHz, roundedHalfAway (v)) : maxFilterHz;
    return juce::jmin (static_cast<float> (0.49 * sampleRate), wanted);
}

// p up to 0.02 is off. Otherwise q = (p - 0.02) / 0.98: q = 0.25 gives 105 Hz, q = 0.5 (p = 0.51)
// gives 200 Hz, q = 1 gives 200 * 100 = 20000 Hz.
float outputHpfFrom0to1 (float p) noexcept
{
    p = juce::jlimit (0.0f, 1.0f, p);
    if (p <= offZone)
        return 0.0f;
    const auto q = (p - offZone) / (1.0f - offZone);
    if (q <= 0.5f)
        return 10.0f + 2.0f * q * (hpfPivotHz - 10.0f);
    return hpfPivotHz * std::pow (maxFilterHz / hpfPivotHz, 2.0f * (q - 0.5f));
}

// Inverse of outputHpfFrom0to1: 2000 Hz gives 0.5 + 0.5 * log 10 / log 100 = 0.75 of the on
// travel, so p = 0.02 + 0.98 * 0.75 = 0.755.
float outputHpfTo0to1 (float v) noexcept
{
    auto r = roundedHalfAway (v);
    if (r < 10.0f)
        return 0.0f;
    r = juce::jmin (r, maxFilterHz);
    float p;
    if (r <= hpfPivotHz)
        p = offZone + (r - 10.0f) / juce::jmax (hpfPivotHz - 10.0f, 0.0001f) * (1.0f - offZone) * 0.5f;
    else
        p = offZone
            + (1.0f - offZone)
                  * static_cast<float> (
                      0.5 + 0.5 * std::log ((double) r / hpfPivotHz) / std::log ((double) maxFilterHz / hpfPivotHz));
    p = juce::jlimit (offZone, 1.0f, p);
    // The lowest on value must not land on the off zone's edge, or 10 Hz reads back as off.
    if (p <= offZone)
        p = std::nextafter (offZone, 1.0f);
    return p;
}

// The top 2% is off (20001). Below it q = p / 0.98: q = 0 gives 10 Hz, q = 0.5 (p = 0.49) gives
// 2000 Hz, q near 1 gives 20000 Hz.
float outputLpfFrom0to1 (float p) noexcept
{
    p = juce::jlimit (0.0f, 1.0f, p);
    if (p >= 1.0f - offZone)
        return maxFilterHz + 1.0f;
    const auto q = p / (1.0f - offZone);
    if (q <= 0.5f)
        return 10.0f + 2.0f * q * (lpfPivotHz - 10.0f);
    return lpfPivotHz * std::pow (maxFilterHz / lpfPivotHz, 2.0f * (q - 0.5f));
}

// Inverse of outputLpfFrom0to1; values above 20000 are off and map to the top.
float outputLpfTo0to1 (float v) noexcept
{
    auto r = roundedHalfAway (v);
    if (r > maxFilterHz)
        return 1.0f;
    r = juce::jlimit (10.0f, maxFilterHz, r);
    float p;
    if (r <= lpfPivotHz)
        p = (r - 10.0f) / juce::jmax (lpfPivotHz - 10.0f, 0.0001f) * (1.0f - offZone) * 0.5f;
    else
        p = static_cast<float> (
                0.5 + 0.5 * std::log ((double) r / lpfPivotHz) / std::log ((double) maxFilterHz / lpfPivotHz))
            * (1.0f - offZone);
    p = juce::jlimit (0.0f, 1.0f - offZone, p);
    // The highest on value must not land on the off zone's edge, or 20000 Hz reads back as off.
    if (p >= 1.0f - offZone)
        p = std::nextafter (1.0f - offZone, 0.0f);
    return p;
}

juce::String outputHpfValueToText (float value, int)
{
    if (roundedHalfAway (value) < 10.0f)
        return "OFF";
    return wholeNumberText (value);
}

// Typed values under 10 mean off here rather than being raised to 10.
float outputHpfTextToValue (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (isOffText (trimmed))
        return 0.0f;
    const auto r = roundedHalfAway (parseValueWithUnit (withoutHertz (trimmed)));
    if (r < 10.0f)
        return 0.0f;
    return juce::jmin (r, maxFilterHz);
}

juce::String outputLpfValueToText (float value, int)
{
    if (roundedHalfAway (value) > maxFilterHz)
        return "OFF";
    return wholeNumberText (value);
}

// Unlike the high-pass, a low typed value is raised to 10 Hz; only "off" or values over 20000 turn
// it off.
float outputLpfTextToValue (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (isOffText (trimmed))
        return maxFilterHz + 1.0f;
    const auto r = roundedHalfAway (parseValueWithUnit (withoutHertz (trimmed)));
    if (r > maxFilterHz)
        return maxFilterHz + 1.0f;
    if (r < 10.0f)
        return 10.0f;
    return r;
}

void migrateFilterOffSentinels (juce::ValueTree& state)
{
    // The marker makes this run once per state; running it again would turn a genuine 10 Hz
    // high-pass or 20000 Hz low-pass setting into off.
    if (! state.isValid() || state.hasProperty (filterOffSentinelsVersionProperty))
        return;

    // A std::function so the lambda can call itself through the captured reference.
    std::function<void (juce::ValueTree)> visit = [&visit] (juce::ValueTree node)
    {
        if (node.hasType ("PARAM"))
        {
            const auto id = node.getProperty ("id").toString();
            const auto value = static_cast<double> (node.getProperty ("value"));
            // Compares as double with a small tolerance, so a stored float of 10 or 20000 still
            // matches.
            if (id == ParamIds::outputHpf && std::abs (value - 10.0) <= 0.0001)
                node.setProperty ("value", 0.0f, nullptr);
            else if (id == ParamIds::outputLpf && std::abs (value - 20000.0) <= 0.0001)
                node.setProperty ("value", 20001.0f, nullptr);
        }
        // Walks every descendant, so PARAM nodes are found at any depth.
        for (auto child : node)
            visit (child);
    };
    visit (state);
    state.setProperty (filterOffSentinelsVersionProperty, 1, nullptr);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace juce;
    namespace id = Param;

    // Id, name and default come from the table; the table's kind must match the parameter's type.
    auto floatParam =
        [] (Param::Index index, NormalisableRange<float> range, AudioParameterFloatAttributes attributes = {})
    {
        // The table is indexed by Param::Index; the kind check only runs in debug builds.
        const auto& row = parameterTable[index];
        jassert (row.kind == ParameterKind::continuous);
        return std::make_unique<AudioParameterFloat> (ParameterID { row.id, 0 }, row.name, range,
                                                      defaultValueOf (index), attributes);
    };
    auto boolParam = [] (Param::Index index)
    {
        const auto& row = parameterTable[index];
        jassert (row.kind == ParameterKind::toggle);
        return std::make_unique<AudioParameterBool> (ParameterID { row.id, 0 }, row.name, defaultSwitchOf (index));
    };
    auto choiceParam = [] (Param::Index index, StringArray choices)
    {
        const auto& row = parameterTable[index];
        jassert (row.kind == ParameterKind::choice);
        return std::make_unique<AudioParameterChoice> (ParameterID { row.id, 0 }, row.name, choices,
                                                       defaultIndexOf (index));
    };
    auto group = [] (const char* gid, const char* name)
    { return std::make_unique<AudioProcessorParameterGroup> (gid, name, "/"); };

    NormalisableRange<float> releaseInner (10.0f, 1500.0f, 0.01f);
    // Skew chosen so the inner range's mid-travel value is 100 ms: 10 + 1490 * (90 / 1490) = 100.
    // The split range then maps p = 0.25 to 55 ms.
    releaseInner.skew = static_cast<float> (std::log (0.5) / std::log ((100.0 - 10.0) / (1500.0 - 10.0)));

    // Every mapping comes from the functions; their start and end arguments are ignored.
    NormalisableRange<float> hpfRange (
        0.0f, 20000.0f, [] (float, float, float p) { return outputHpfFrom0to1 (p); },
        [] (float, float, float v) { return outputHpfTo0to1 (v); },
        [] (float, float, float v) { return snapOutputHpfHz (v); });
    // The range ends at 20001 so the off value is itself reachable.
    NormalisableRange<float> lpfRange (
        10.0f, 20001.0f, [] (float, float, float p) { return outputLpfFrom0to1 (p); },
        [] (float, float, float v) { return outputLpfTo0to1 (v); },
        [] (float, float, float v) { return snapOutputLpfHz (v); });

    auto general = group ("general", "General");
    general->addChild (boolParam (id::bypassOn), floatParam (id::inputGain, { -45.0f, 45.0f, 0.01f }),
                       floatParam (id::outputGain, { -30.0f, 30.0f, 0.01f }));

    auto compressor = group ("compressor", "Compressor");
    compressor->addChild (floatParam (id::releaseMs, makeSplitRangeRemaps (releaseInner)),
                          floatParam (id::threshold, { -40.0f, 0.0f, 0.01f }), boolParam (id::kneeHard),
                          boolParam (id::detectorPeak), boolParam (id::autoRelease));

    auto advanced = group ("advanced", "Advanced");
    // The sidechain high-pass steps by whole indices, 0..241.
    advanced->addChild (
        boolParam (id::autoGainOn), boolParam (id::dualMono), floatParam (id::mix, { 0.0f, 1.0f, 0.001f }),
        floatParam (id::outputHpf, hpfRange,
                    AudioParameterFloatAttributes()
                        .withStringFromValueFunction ([] (float v, int n) { return outputHpfValueToText (v, n); })
                        .withValueFromStringFunction ([] (const String& t) { return outputHpfTextToValue (t); })),
        floatParam (id::outputLpf, lpfRange,
                    AudioParameterFloatAttributes()
                        .withStringFromValueFunction ([] (float v, int n) { return outputLpfValueToText (v, n); })
                        .withValueFromStringFunction ([] (const String& t) { return outputLpfTextToValue (t); })),
        choiceParam (id::mode, { "3A", "2A", "1B", "0C" }), choiceParam (id::safeMode, { "Off", "Safe", "Aggro" }),
        floatParam (id::scHpf, { 0.0f, 241.0f, 1.0f },
                    AudioParameterFloatAttributes()
                        .withStringFromValueFunction ([] (float v, int n) { return scHpfValueToText (v, n); })
                        .withValueFromStringFunction ([] (const String& t) { return scHpfTextToValue (t); })));

    auto character = group ("character", "Character");
    character->addChild (
        floatParam (id::depth, { -24.0f, 24.0f, 0.01f }), floatParam (id::tilt, { -12.0f, 12.0f, 0.01f }),
        floatParam (id::clarity, { -12.0f, 12.0f, 0.01f }), floatParam (id::drive, { 0.0f, 1.0f, 0.001f }),
        floatParam (id::detail, { 0.0f, 10.0f, 0.01f }), boolParam (id::trafoOn));

    AudioProcessorValueTreeState::ParameterLayout layout;
    // The groups are added in the order general, compressor, advanced, character.
    layout.add (std::move (general), std::move (compressor), std::move (advanced), std::move (character));
    return layout;
}
} // namespace quor

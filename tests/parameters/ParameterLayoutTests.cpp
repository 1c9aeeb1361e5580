/*
 * Checks the processor's parameter layout against fixture files and pins down the value and text
 * mappings of the filter, release and text-parsing helpers. A pipe-separated golden list and a
 * stored state with its text listing are read from the fixtures folder, so any change to ids,
 * names, ranges, defaults, order or groups fails here. Fixture cases get a new QuorAudioProcessor
 * each and reach parameters through its apvts; the free cases call the table's helpers directly.
 * Many rows pin the off values (0 Hz for the output high-pass, 20001 Hz for the low-pass, index 0
 * for scHpf) and check that they and the nearest on values survive normalised and text round
 * trips.
 */
#include "parameters/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ids = quor::ParamIds;

using namespace quor;

namespace
{
// One line of the golden list, in the fixture's column order.
struct ParameterRow
{
    juce::String id, name;
    // Range ends and default, all in plain units rather than normalised.
    float start, end, defaultValue;
    // Index into the tracked ids, or notTracked when the fixture column holds "-".
    int trackedPosition;
    double snapStep;
};

// The folder comes from the QUOR_PARAMETERS_FIXTURES_DIR compile definition, so the cases find
// their files wherever the build runs them.
juce::File fixture (const char* name) { return juce::File (QUOR_PARAMETERS_FIXTURES_DIR).getChildFile (name); }

// Hosts store automation by id and index, so the expected list is kept as data, apart from the
// table it checks: any rename or reorder must fail here.
std::vector<ParameterRow> goldenParameters()
{
    // Rows come back in file order, which must match the processor's parameter order.
    std::vector<ParameterRow> rows;
    juce::StringArray lines;
    lines.addLines (fixture ("parameter-layout.txt").loadFileAsString());
    for (const auto& line : lines)
    {
        // Blank lines and lines starting with "#" are skipped, so the fixture may carry headings.
        if (line.isEmpty() || line.startsWith ("#"))
            continue;
        // The quote set is empty, so quote characters are ordinary text and only "|" splits
        // fields; a missing field reads as an empty string and converts to 0.
        const auto f = juce::StringArray::fromTokens (line, "|", "");
        // Fields are id|name|start|end|default|tracked position|snap step, for example a line
        // ending "|-|0" gives a row that is not tracked with step 0.
        rows.push_back ({ f[0], f[1], f[2].getFloatValue(), f[3].getFloatValue(), f[4].getFloatValue(),
                          f[5] == "-" ? notTracked : f[5].getIntValue(), f[6].getDoubleValue() });
    }
    return rows;
}

// Each case gets a new processor, so every parameter starts at its default.
class ParameterLayoutTest : public ::testing::Test
{
protected:
    QuorAudioProcessor processor;

    // Throws instead of returning null, so a missing id ends the case with its name in the
    // message.
    juce::RangedAudioParameter& param (const char* id)
    {
        auto* p = processor.apvts.getParameter (id);
        if (p == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        return *p;
    }

    // Reads the plain-unit value the audio side reads; the id must exist, since the lookup result
    // is used without a check.
    float rawValue (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
};
} // namespace

TEST_F (ParameterLayoutTest, GoldenListOfIdsNamesRangesAndDefaults)
{
    // Walks the host's flat list by index, since hosts store automation by id and index.
    const auto& params = processor.getParameters();
    const auto golden = goldenParameters();
    // Both counts are checked before the loop so indexing golden and the table cannot run past
    // either.
    ASSERT_EQ (params.size(), (int) golden.size());
    ASSERT_EQ (params.size(), numParameters);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = golden[(size_t) i];
        SCOPED_TRACE (row.id);
        // Every parameter must be ranged; a null here stops the case before the members are read.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        // The id list, the table and the host list must agree position by position.
        EXPECT_EQ (juce::String (allParameterIds[(size_t) i]), row.id);
        EXPECT_EQ (juce::String (parameterTable[i].name), row.name);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, row.start);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, row.end);
        // The default is checked twice: through the parameter's own normalised default and through
        // the value the audio side reads after construction.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (rawValue (row.id.toRawUTF8()), row.defaultValue);

        // The kind the table gives is the type the host sees.
        const auto kind = parameterTable[i].kind;
        // Exactly one of these three casts may succeed, and it must match the table's kind.
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr, kind == ParameterKind::toggle);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr, kind == ParameterKind::choice);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr, kind == ParameterKind::continuous);

        // The change tracker's order and steps: its signatures and comparison texts depend on them.
        EXPECT_EQ (parameterTable[i].trackedPosition, row.trackedPosition);
        // Compared exactly, since the fixture's text and the table must give the same double.
        EXPECT_EQ (parameterTable[i].snapStep, row.snapStep);
        // A tracked parameter's position must lead back to its own id in the tracked list.
        if (row.trackedPosition != notTracked)
            EXPECT_EQ (juce::String (trackedParameterIds[(size_t) row.trackedPosition]), row.id);
    }
}

// A state written by the build before the parameter table (slot A set away from every default,
// slot B at the defaults) loads to the values and texts that build listed for it.
TEST_F (ParameterLayoutTest, StateWrittenBeforeTheTableLoadsToTheSameValuesAndTexts)
{
    // A binary state written by the earlier build, read into memory whole.
    juce::MemoryBlock state;
    ASSERT_TRUE (fixture ("state-before-parameter-table.bin").loadFileAsData (state));

    // One row of the earlier build's text listing for that state.
    struct Listed
    {
        juce::String id, name;
        float defaultValue, value;
        juce::String text;
    };
    // quor-host's list: fixed columns, placed by its header line.
    std::vector<Listed> listed;
    // The listing has a fixed-width table whose header line is found by its exact text.
    juce::StringArray lines;
    lines.addLines (fixture ("state-before-parameter-table.txt").loadFileAsString());
    // StringArray's index operator gives an empty string for index -1, so a missing header fails
    // the next assertion instead of reading outside the array.
    const auto header =
        lines[lines.indexOf ("  index  id            vst3 id     name               default  value  text")];
    ASSERT_TRUE (header.isNotEmpty());
    // Each column runs from the header position of its own heading to that of the next heading,
    // trimmed; with no next heading it runs to the end of the line.
    const auto column = [&header] (const juce::String& line, const char* from, const char* to)
    {
        const auto end = to != nullptr ? header.indexOf (to) : line.length();
        return line.substring (header.indexOf (from), end).trim();
    };
    // Table rows are the lines indented by two spaces, except the header itself.
    for (const auto& line : lines)
        if (line.startsWith ("  ") && line != header)
            listed.push_back ({ column (line, " id", "vst3 id"), column (line, "name", "default"),
                                column (line, "default", "value").getFloatValue(),
                                column (line, "value", "text").getFloatValue(), column (line, "text", nullptr) });
    // One listed row per parameter, in the processor's order.
    ASSERT_EQ ((int) listed.size(), numParameters);

    // Loading the state must leave slot A active, as the earlier build wrote it.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (processor.isActiveSlotA());

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = listed[(size_t) i];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (row.id, juce::String (allParameterIds[(size_t) i]));
        auto& p = param (allParameterIds[(size_t) i]);
        EXPECT_EQ (p.getName (100), row.name);
        EXPECT_NEAR (p.convertFrom0to1 (p.getDefaultValue()), row.defaultValue, 1.0e-4f);
        EXPECT_NEAR (rawValue (allParameterIds[(size_t) i]), row.value, 1.0e-4f);
        // The listing's slot A has every parameter away from its default, so a value that failed
        // to load and stayed at the default is caught.
        EXPECT_NE (row.value, row.defaultValue);
        // The displayed text must match the earlier build's text as well as the value.
        EXPECT_EQ (p.getCurrentValueAsText(), row.text);
    }

    // Slot B was left at the defaults when the state was written; the bypass belongs to no slot.
    processor.switchToSlotB();
    // Slot B is compared with the listing's defaults; bypassOn alone keeps the loaded value, since
    // switching slots leaves it unchanged.
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = listed[(size_t) i];
        SCOPED_TRACE (row.id);
        const auto expected = i == Param::bypassOn ? row.value : row.defaultValue;
        EXPECT_NEAR (rawValue (allParameterIds[(size_t) i]), expected, 1.0e-4f);
    }
}

TEST_F (ParameterLayoutTest, GroupsInOrder)
{
    // getSubgroups (false) gives only the top-level groups, in tree order.
    const auto groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 4);
    const char* groupIds[] = { "general", "compressor", "advanced", "character" };
    const char* names[] = { "General", "Compressor", "Advanced", "Character" };
    // Direct parameter counts per group, 3 + 5 + 8 + 6 = 22 in all.
    const int sizes[] = { 3, 5, 8, 6 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (groups[i]->getID(), groupIds[i]);
        EXPECT_EQ (groups[i]->getName(), names[i]);
        EXPECT_EQ (groups[i]->getSeparator(), "/");
        EXPECT_EQ (groups[i]->getParameters (false).size(), sizes[i]);
    }
}

TEST_F (ParameterLayoutTest, ChoiceTextsAndStepTexts)
{
    // The choice texts are checked in index order, since index is what the host stores.
    auto& mode = param (ids::mode);
    auto& safe = param (ids::safeMode);
    EXPECT_EQ (mode.getAllValueStrings(), juce::StringArray ({ "3A", "2A", "1B", "0C" }));
    EXPECT_EQ (safe.getAllValueStrings(), juce::StringArray ({ "Off", "Safe", "Aggro" }));
    // Default texts: threshold shows two decimals and mix three.
    EXPECT_EQ (param (ids::threshold).getText (param (ids::threshold).getValue(), 0), "-18.00");
    EXPECT_EQ (param (ids::mix).getText (param (ids::mix).getValue(), 0), "1.000");
}

// The release mapping is split at the middle: normalised 0 to 0.5 runs straight from 10 to 100 ms
// (0.25 gives 10 + 0.5 × 90 = 55 ms), and the upper half climbs from 100 to 1500 ms along a curve,
// checked to within 1 ms.
TEST_F (ParameterLayoutTest, ReleaseSplitMapping)
{
    auto& release = param (ids::releaseMs);
    const struct
    {
        float normalised, ms, tolerance;
    } rows[] = {
        { 0.0f, 10.0f, 0.0f },   { 0.25f, 55.0f, 0.0f }, { 0.5f, 100.0f, 0.0f },  { 0.6f, 198.0f, 1.0f },
        { 0.75f, 475.0f, 1.0f }, { 0.9f, 983.0f, 1.0f }, { 1.0f, 1500.0f, 0.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.normalised);
        EXPECT_NEAR (release.convertFrom0to1 (r.normalised), r.ms, r.tolerance + 1.0e-3f);
    }
    // The inverse must hit the lower-half points exactly and clamp values outside 10 to 1500 ms to
    // 0 and 1.
    EXPECT_NEAR (release.convertTo0to1 (55.0f), 0.25f, 1.0e-6f);
    EXPECT_NEAR (release.convertTo0to1 (100.0f), 0.5f, 1.0e-6f);
    EXPECT_FLOAT_EQ (release.convertTo0to1 (5.0f), 0.0f);
    EXPECT_FLOAT_EQ (release.convertTo0to1 (3000.0f), 1.0f);
}

TEST_F (ParameterLayoutTest, OutputHighPassMapping)
{
    // Normalised 0 to 0.02 maps to 0 Hz, the off value; just above 0.02 the range starts at 10 Hz,
    // reaches 200 Hz at 0.51 and 20 kHz at 1.
    auto& hpf = param (ids::outputHpf);
    EXPECT_EQ (hpf.convertFrom0to1 (0.0f), 0.0f);
    EXPECT_EQ (hpf.convertFrom0to1 (0.02f), 0.0f);
    EXPECT_NEAR (hpf.convertFrom0to1 (0.0201f), 10.0f, 0.01f);
    EXPECT_NEAR (hpf.convertFrom0to1 (0.51f), 200.0f, 0.01f);
    EXPECT_NEAR (hpf.convertFrom0to1 (1.0f), 20000.0f, 0.1f);

    // Snapping rounds to whole hertz and sends anything below 9.5 Hz to off: 9.4 gives 0, 9.5
    // gives 10, -5 gives 0, 20000.4 gives 20000; the range's own snap must agree with the helper.
    const struct
    {
        float raw, snapped;
    } snaps[] = { { 9.4f, 0 }, { 9.5f, 10 }, { 20000.4f, 20000 }, { 123.6f, 124 }, { -5, 0 } };
    for (const auto& s : snaps)
    {
        SCOPED_TRACE (s.raw);
        EXPECT_EQ (snapOutputHpfHz (s.raw), s.snapped);
        EXPECT_EQ (hpf.getNormalisableRange().snapToLegalValue (s.raw), s.snapped);
    }
}

TEST_F (ParameterLayoutTest, OutputLowPassMapping)
{
    // The top of the low-pass range, 0.98 and above, maps to 20001 Hz, the off value; 0 maps to 10
    // Hz and 0.49 to 2 kHz.
    auto& lpf = param (ids::outputLpf);
    EXPECT_EQ (lpf.convertFrom0to1 (0.98f), 20001.0f);
    EXPECT_EQ (lpf.convertFrom0to1 (1.0f), 20001.0f);
    EXPECT_NEAR (lpf.convertFrom0to1 (0.49f), 2000.0f, 0.01f);
    EXPECT_NEAR (lpf.convertFrom0to1 (0.0f), 10.0f, 1.0e-4f);
    // 20000.4 stays at 20000 Hz, but 20000.5 snaps up to 20001 and so turns the filter off; 3 Hz
    // clamps to the 10 Hz floor.
    EXPECT_EQ (snapOutputLpfHz (20000.4f), 20000.0f);
    EXPECT_EQ (snapOutputLpfHz (20000.5f), 20001.0f);
    EXPECT_EQ (snapOutputLpfHz (3.0f), 10.0f);
    EXPECT_FLOAT_EQ (lpf.convertTo0to1 (20001.0f), 1.0f);
}

// Hosts, attachments and state restore pass values in normalised form: the extreme on
// values must come back on.
TEST_F (ParameterLayoutTest, BoundaryFrequenciesSurviveNormalisedRoundTrip)
{
    auto& hpf = param (ids::outputHpf);
    auto& lpf = param (ids::outputLpf);
    // Each frequency goes to normalised form and back and must snap to exactly itself, so 10 Hz
    // stays on for the high-pass and 20000 Hz stays on for the low-pass.
    for (float hz : { 10.0f, 11.0f, 199.0f, 200.0f, 201.0f, 5000.0f, 20000.0f })
    {
        SCOPED_TRACE (hz);
        EXPECT_EQ (snapOutputHpfHz (hpf.convertFrom0to1 (hpf.convertTo0to1 (hz))), hz);
        EXPECT_EQ (snapOutputLpfHz (lpf.convertFrom0to1 (lpf.convertTo0to1 (hz))), hz);
    }
    // The off values must also come back as off.
    EXPECT_EQ (hpf.convertFrom0to1 (hpf.convertTo0to1 (0.0f)), 0.0f);
    EXPECT_EQ (lpf.convertFrom0to1 (lpf.convertTo0to1 (20001.0f)), 20001.0f);

    // Through the parameter object itself, as a host would.
    hpf.setValueNotifyingHost (hpf.convertTo0to1 (10.0f));
    lpf.setValueNotifyingHost (lpf.convertTo0to1 (20000.0f));
    EXPECT_EQ (rawValue (ids::outputHpf), 10.0f);
    EXPECT_EQ (rawValue (ids::outputLpf), 20000.0f);
    EXPECT_EQ (hpf.getCurrentValueAsText(), "10");
    EXPECT_EQ (lpf.getCurrentValueAsText(), "20000");
}

// The parser takes an optional unit of dB, %, x, s, ms or sec in any case, with spaces around; it
// returns the number as written, so "250ms" gives 250 and not 0.25.
TEST (ParameterTexts, ParseValueWithUnit)
{
    // Rows that give 0: an exponent, a trailing sign, a lone point, two points, empty text,
    // letters alone and an unlisted unit such as Hz; values outside float range clamp to plus or
    // minus 1e9.
    const struct
    {
        const char* text;
        float value;
    } rows[] = {
        { "-3 dB", -3 },
        { "+6db", 6 },
        { "50%", 50 },
        { "2x", 2 },
        { "1.5 s", 1.5f },
        { "250ms", 250 },
        { "2 sec", 2 },
        { "  7  ", 7 },
        { "1e3", 0 },
        { "3-", 0 },
        { ".", 0 },
        { "1.2.3", 0 },
        { "", 0 },
        { "abc", 0 },
        { "5 Hz", 0 },
        { "-.5", -0.5f },
        { "12.", 12 },
        { "99999999999999999999999999999999999999999999", 1.0e9f }, // finite as double, not as float
        { "-99999999999999999999999999999999999999999999", -1.0e9f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.text);
        EXPECT_EQ (parseValueWithUnit (r.text), r.value);
    }
}

// Text parsing of the three filters: "off" in any case and with spaces gives each filter's off
// value.
TEST (ParameterTexts, FilterTextToValue)
{
    // scHpf gives an index, the output filters give hertz.
    const struct
    {
        const char* text;
        float scHpf, hpf, lpf;
    } rows[] = {
        { "OFF", 0, 0, 20001 },
        { " off ", 0, 0, 20001 },
        { "Off", 0, 0, 20001 },
        { "9", 0, 0, 10 },
        { "10", 1, 10, 10 },
        { "300", 241, 300, 300 },
        { "120 Hz", 111, 120, 120 },
        { "120hz", 111, 120, 120 },
        { "130 HZ", 121, 130, 130 },
        { "5 Hz", 0, 0, 10 },
        { "25000", 241, 20000, 20001 },
        { "20000", 241, 20000, 20000 },
        { "20000.6", 241, 20000, 20001 },
        { "garbage", 0, 0, 10 },
        { "99999999999999999999999999", 241, 20000, 20001 },
        { "-99999999999999999999999999", 0, 0, 10 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.text);
        EXPECT_EQ (scHpfTextToValue (r.text), r.scHpf);
        EXPECT_EQ (outputHpfTextToValue (r.text), r.hpf);
        EXPECT_EQ (outputLpfTextToValue (r.text), r.lpf);
    }
}

TEST (ParameterTexts, FilterValueToText)
{
    const struct
    {
        float value;
        const char* scHpf;
    } scRows[] = {
        { 0.0f, "Off" },   { 0.4f, "Off" },      { 0.5f, "Off" },      { 0.6f, "10 Hz" }, { 1.5f, "11 Hz" },
        { 2.5f, "11 Hz" }, { 241.0f, "250 Hz" }, { 500.0f, "250 Hz" }, { -3.0f, "Off" },
    };
    for (const auto& r : scRows)
    {
        SCOPED_TRACE (r.value);
        EXPECT_EQ (scHpfValueToText (r.value), r.scHpf);
    }

    // Output texts round the same way (120.5 shows 120, 121.5 shows 122); the high-pass shows OFF
    // below 9.5 Hz and the low-pass from 20000.5 Hz up.
    EXPECT_EQ (outputHpfValueToText (9.4f), "OFF");
    EXPECT_EQ (outputHpfValueToText (9.5f), "10");
    EXPECT_EQ (outputHpfValueToText (120.5f), "120");
    EXPECT_EQ (outputHpfValueToText (121.5f), "122");
    EXPECT_EQ (outputLpfValueToText (20000.4f), "20000");
    EXPECT_EQ (outputLpfValueToText (20000.5f), "OFF");
    EXPECT_EQ (outputLpfValueToText (20001.0f), "OFF");
}

// A host's text field round trip ("120 Hz" edited to "130 Hz") must keep the filter on.
TEST_F (ParameterLayoutTest, DisplayedTextReadsBack)
{
    // All three filters are checked; scHpf's values are indexes, the output filters' are hertz.
    std::vector<const char*> filters { ids::scHpf, ids::outputHpf };
    filters.push_back (ids::outputLpf);
    for (const char* id : filters)
    {
        SCOPED_TRACE (id);
        auto& p = param (id);
        for (float v : { 1.0f, 11.0f, 111.0f, 241.0f, 10.0f, 120.0f, 20000.0f })
        {
            // Values are snapped first, so 1.0 becomes the high-pass off value and the low-pass's
            // 10 Hz floor, and each text must read back to that snapped value exactly.
            const auto clamped = p.getNormalisableRange().snapToLegalValue (v);
            const auto text = p.getText (p.convertTo0to1 (clamped), 0);
            EXPECT_EQ (p.convertFrom0to1 (p.getValueForText (text)), clamped) << text;
        }
    }
}

TEST (ParameterHelpers, FilterCutoffsAndSidechainIndex)
{
    // The on tests use the same thresholds as the snapping: high-pass on from 9.5 Hz, low-pass on
    // below 20000.5 Hz.
    EXPECT_TRUE (isOutputHpfOn (9.5f));
    EXPECT_FALSE (isOutputHpfOn (9.4f));
    EXPECT_TRUE (isOutputLpfOn (20000.4f));
    EXPECT_FALSE (isOutputLpfOn (20000.5f));
    // The high-pass cutoff clamps to 10 through 20000 Hz and rounds, so off (0) runs at 10 Hz and
    // 456.4 runs at 456.
    EXPECT_EQ (outputHpfCutoffHz (0.0f), 10.0f);
    EXPECT_EQ (outputHpfCutoffHz (30000.0f), 20000.0f);
    EXPECT_EQ (outputHpfCutoffHz (456.4f), 456.0f);
    // The low-pass cutoff is the smaller of the set value, 20000 Hz for off, and 0.49 times the
    // sample rate: at 32 kHz off runs at 15680 Hz, and at 8 kHz 5000 Hz becomes 3920 Hz while 3000
    // Hz stays.
    EXPECT_EQ (outputLpfCutoffHz (20001.0f, 48000.0), 20000.0f);
    EXPECT_EQ (outputLpfCutoffHz (20001.0f, 32000.0), 0.49f * 32000.0f);
    EXPECT_EQ (outputLpfCutoffHz (3000.0f, 8000.0), 3000.0f);
    EXPECT_EQ (outputLpfCutoffHz (5000.0f, 8000.0), 3920.0f);
    // Index 0 and below is off (0 Hz); indexes above 241 clamp to 250 Hz.
    EXPECT_EQ (scHpfIndexToHz (0), 0);
    EXPECT_EQ (scHpfIndexToHz (-4), 0);
    EXPECT_EQ (scHpfIndexToHz (1), 10);
    EXPECT_EQ (scHpfIndexToHz (241), 250);
    EXPECT_EQ (scHpfIndexToHz (400), 250);
}

// In an unmarked tree, high-pass values at 10 Hz (10.00005 included) become 0 and low-pass values
// at 20000 Hz become 20001, in nested groups too; other ids and other values are left, and the
// root gets version 1.
TEST (ParameterHelpers, MigratesOldFilterOffValuesAtAnyDepth)
{
    juce::ValueTree root ("PARAMETERS_QUOR");
    auto addParam = [] (juce::ValueTree parent, const char* id, float value)
    {
        juce::ValueTree p ("PARAM");
        p.setProperty ("id", id, nullptr).setProperty ("value", value, nullptr);
        parent.appendChild (p, nullptr);
    };
    addParam (root, ids::outputHpf, 10.00005f);
    addParam (root, ids::outputLpf, 20000.0f);
    juce::ValueTree nested ("GROUP");
    addParam (nested, ids::outputHpf, 10.0f);
    addParam (nested, ids::outputLpf, 19999.0f);
    addParam (nested, ids::threshold, 10.0f);
    root.appendChild (nested, nullptr);

    auto migrated = root.createCopy();
    migrateFilterOffSentinels (migrated);
    EXPECT_EQ ((float) migrated.getChild (0)["value"], 0.0f);
    EXPECT_EQ ((float) migrated.getChild (1)["value"], 20001.0f);
    EXPECT_EQ ((float) migrated.getChild (2).getChild (0)["value"], 0.0f);
    EXPECT_EQ ((float) migrated.getChild (2).getChild (1)["value"], 19999.0f);
    EXPECT_EQ ((float) migrated.getChild (2).getChild (2)["value"], 10.0f);
    EXPECT_EQ ((int) migrated[filterOffSentinelsVersionProperty], 1);

    // A marked tree is current: 10 stays 10 Hz.
    auto marked = root.createCopy();
    marked.setProperty (filterOffSentinelsVersionProperty, 1, nullptr);
    migrateFilterOffSentinels (marked);
    EXPECT_TRUE (marked.isEquivalentTo (root.createCopy().setProperty (filterOffSentinelsVersionProperty, 1, nullptr)));
}

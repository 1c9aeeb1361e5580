/*
 * Builds, for a named factory preset, the exact file text the tests expect, so that installed or
 * loaded factory files can be compared with it byte for byte. A table gives each preset's 15
 * varying values as strings, and seven ids whose values every factory preset shares are filled in
 * separately. One id order, alphabetical with outputHpf and outputLpf moved last, is used both to
 * assign the table's columns and to write the PARAM lines.
 */
#include "PresetTestSupport.h"
#include "parameters/ParameterTable.h"

#include <algorithm>
#include <map>

namespace ids = quor::ParamIds;

namespace quor::test
{
// Returns an empty string for a name that is not in the table. The text uses plain \n line ends
// and two-space indents, and puts filterOffSentinelsVersion="1" on the root.
std::string expectedFactoryPresetText (const std::string& name)
{
    // Per preset, as written: autoRelease clarity depth detail detectorPeak drive dualMono inputGain
    // kneeHard mode outputGain releaseMs scHpf threshold tilt.
    static const std::map<std::string, std::vector<const char*>> table {
        { "808 Texture",
          { "0.0", "-12.00", "1.58", "0.00", "1.0", "0.63", "0.0", "6.15", "0.0", "0.0", "0.00", "477.01", "20.0",
            "-19.83", "0.58" } },
        { "Acoustic Guitar Juice",
          { "0.0", "7.15", "1.39", "1.97", "0.0", "0.60", "1.0", "5.06", "0.0", "1.0", "-0.97", "135.50", "20.0",
            "-31.57", "2.68" } },
        { "Crunchy Mess",
          { "0.0", "-5.53", "8.44", "4.21", "0.0", "1.00", "1.0", "0.00", "1.0", "1.0", "0.00", "100.00", "20.0",
            "-18.00", "0.00" } },
        { "Default",
          { "0.0", "0.00", "0.00", "0.00", "1.0", "0.00", "0.0", "0.00", "0.0", "0.0", "0.00", "100.00", "20.0",
            "-18.00", "0.00" } },
        { "Exciting Mix Bus",
          { "0.0", "0.70", "0.36", "1.13", "1.0", "0.16", "0.0", "0.00", "0.0", "0.0", "1.15", "35.54", "20.0",
            "-18.00", "0.41" } },
        { "Huge Drum Rooms",
          { "0.0", "-1.47", "13.22", "2.07", "1.0", "0.70", "1.0", "6.66", "0.0", "0.0", "-0.48", "204.13", "20.0",
            "-25.57", "0.00" } },
        { "I Like It Hot",
          { "0.0", "0.00", "4.00", "0.50", "1.0", "0.80", "1.0", "4.00", "0.0", "3.0", "-4.00", "100.00", "20.0",
            "-18.00", "0.00" } },
        { "Kick Attack",
          { "0.0", "6.88", "7.10", "0.00", "1.0", "0.21", "0.0", "4.28", "0.0", "3.0", "-2.41", "82.10", "20.0",
            "-23.23", "0.00" } },
        { "Loop Destroyer",
          { "0.0", "0.83", "6.29", "1.59", "1.0", "1.00", "0.0", "3.50", "1.0", "2.0", "1.64", "321.79", "20.0",
            "-22.77", "0.56" } },
        { "Loop Enhancer 1",
          { "0.0", "2.67", "0.00", "1.59", "1.0", "0.17", "0.0", "0.00", "1.0", "2.0", "2.96", "100.00", "20.0",
            "-18.36", "0.00" } },
        { "Loop Enhancer 2",
          { "0.0", "0.83", "6.29", "1.59", "1.0", "0.17", "0.0", "2.17", "1.0", "2.0", "1.64", "321.79", "20.0",
            "-14.81", "0.56" } },
        { "Master Touch",
          { "0.0", "0.31", "0.92", "0.99", "0.0", "0.14", "0.0", "0.00", "0.0", "3.0", "0.33", "205.71", "20.0",
            "-18.49", "0.00" } },
        { "Overheads Smoother",
          { "0.0", "0.95", "-7.46", "3.36", "1.0", "0.51", "1.0", "3.17", "0.0", "0.0", "-0.97", "100.00", "20.0",
            "-25.63", "0.71" } },
        { "Perfect Voice Leveler",
          { "1.0", "0.36", "0.00", "4.80", "0.0", "0.10", "0.0", "1.56", "0.0", "0.0", "2.23", "144.87", "70.0",
            "-19.61", "0.00" } },
        { "RockNRoll Vox",
          { "1.0", "0.36", "-24.00", "0.00", "0.0", "0.85", "0.0", "3.49", "0.0", "1.0", "2.26", "10.00", "70.0",
            "-23.51", "0.00" } },
        { "Smooth",
          { "0.0", "1.00", "2.00", "0.50", "0.0", "0.05", "0.0", "6.00", "0.0", "1.0", "-6.00", "100.00", "20.0",
            "-23.00", "0.00" } },
        { "Snare Top",
          { "0.0", "2.85", "2.89", "0.00", "1.0", "0.60", "0.0", "7.32", "1.0", "2.0", "0.00", "100.00", "20.0",
            "-23.51", "0.00" } },
        { "Sticky",
          { "0.0", "0.00", "1.00", "1.00", "1.0", "0.15", "1.0", "4.00", "0.0", "0.0", "-4.00", "100.00", "20.0",
            "-20.00", "0.00" } },
        { "The One",
          { "0.0", "1.00", "0.00", "1.50", "1.0", "0.00", "0.0", "2.00", "0.0", "0.0", "-2.00", "100.00", "20.0",
            "-18.00", "1.00" } },
        { "Vocal Push",
          { "0.0", "0.36", "-24.00", "4.40", "1.0", "0.10", "0.0", "14.00", "0.0", "1.0", "-5.03", "162.75", "70.0",
            "-23.08", "0.00" } },
    };
    // A file lists the parameters by id in alphabetical order, then the output filters, which came later.
    std::vector<std::string> order (allParameterIds.begin(), allParameterIds.end());
    // Sorting gives the alphabetical order. stable_partition then keeps every id for which the
    // lambda is true, which is all but the two output filters, in front in that same sorted order.
    // It moves outputHpf and outputLpf behind them, still in their own sorted order.
    std::sort (order.begin(), order.end());
    std::stable_partition (order.begin(), order.end(),
                           [] (const std::string& id) { return id != ids::outputHpf && id != ids::outputLpf; });

    // An unknown name returns {} here and never reaches the at() calls below.
    const auto row = table.find (name);
    if (row == table.end())
        return {};

    // Values every factory preset shares; the table's columns are the other ids, in file order.
    std::map<std::string, std::string> values { { ids::autoGainOn, "0.0" }, { ids::bypassOn, "0.0" } };
    // With the two entries above, seven ids get fixed strings. Out of 22 ids this leaves 15
    // columns, which matches the 15 strings in each row.
    values.insert ({ { ids::mix, "1.00" }, { ids::safeMode, "1.0" } });
    std::vector<std::string> columns;
    values.insert ({ { ids::trafoOn, "1.0" }, { ids::outputHpf, "0.0" } });
    values.insert ({ ids::outputLpf, "20001.0" });
    // columns follows order, so column 0 is the alphabetically first id without a shared value. A
    // shared value is never overwritten by the table.
    for (const auto& id : order)
        if (values.count (id) == 0)
            columns.push_back (id);

    // at() throws std::out_of_range if a row holds fewer strings than there are columns. Extra
    // strings at the end of a row are ignored.
    for (size_t i = 0; i < columns.size(); ++i)
        values[columns[i]] = row->second.at (i);

    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PARAMETERS_QUOR filterOffSentinelsVersion=\"1\">\n";
    // Every id in order has a value by now, either shared or from the row, so values.at finds each
    // one.
    for (const auto& id : order)
        text += std::string ("  <PARAM id=\"") + id + "\" value=\"" + values.at (id) + "\"/>\n";
    text += "</PARAMETERS_QUOR>\n";
    return text;
}
} // namespace quor::test

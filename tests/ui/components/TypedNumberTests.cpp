/*
 * Tests typed-number parsing and slider formatting. parseTypedNumber accepts one optional sign and
 * digits with at most one '.' or ',' as the decimal separator, allows surrounding white space,
 * rejects anything else, and leaves its output untouched on failure. parseTypedHundredths keeps
 * two decimals, cut towards zero, and must give the same double as reading the text directly. Both
 * parsers must ignore a comma-decimal C locale, and formatSliderValue prints either a rounded
 * integer or two decimals.
 */
#include "ui/components/TypedNumber.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <clocale>
#include <cstdlib>

using quor::ui::formatSliderValue;
using quor::ui::parseTypedHundredths;
using quor::ui::parseTypedNumber;

namespace
{
struct ParseCase
{
    const char* text;
    bool ok;
    double value;
};

TEST (ParseTypedNumber, AcceptsSignsSeparatorsAndSurroundingSpace)
{
    const ParseCase cases[] = {
        { "12,5", true, 12.5 }, { "12.5", true, 12.5 }, { "-3", true, -3.0 },  { "+3", true, 3.0 },
        { " 7 ", true, 7.0 },   { "\t7\n", true, 7.0 }, { ".5", true, 0.5 },   { "5.", true, 5.0 },
        { "-0", true, 0.0 },    { "007", true, 7.0 },   { "1.2.3", false, 0 }, { "1,2,3", false, 0 },
        { "1.2,3", false, 0 },  { "12a", false, 0 },    { "3-", false, 0 },    { "1e3", false, 0 },
        { "", false, 0 },       { "   ", false, 0 },    { "-", false, 0 },     { ".", false, 0 },
        { "--3", false, 0 },    { "+-3", false, 0 },    { "1 2", false, 0 },   { "inf", false, 0 },
        { "nan", false, 0 },    { "0x10", false, 0 },   { "3 dB", false, 0 },  { "3,0", true, 3.0 },
        { "-2.5", true, -2.5 }, { "1,2.3", false, 0 },  { "abc", false, 0 },   { "1-", false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // A sentinel that no case parses to, so any write on a failed parse shows up.
        double value = -12345.0;
        ASSERT_EQ (parseTypedNumber (c.text, value), c.ok);
        if (c.ok)
            EXPECT_DOUBLE_EQ (value, c.value);
        else
            EXPECT_EQ (value, -12345.0) << "a failed parse leaves the value alone";
    }
}

TEST (ParseTypedNumber, RejectsOverflowButTakesLongDigitStrings)
{
    double value = 0.0;
    // 400 nines is far beyond the largest double, about 1.8e308, so it must be rejected.
    EXPECT_FALSE (parseTypedNumber (juce::String::repeatedString ("9", 400), value));
    // This value is 1e-301, still a normal double, so a long run of digits alone is no reason to
    // fail.
    ASSERT_TRUE (parseTypedNumber ("0." + juce::String::repeatedString ("0", 300) + "1", value));
    EXPECT_GE (value, 0.0);
}

/** Switches LC_NUMERIC to a comma-decimal locale for its lifetime: an installed one, else one
    compiled into a temporary folder (LOCPATH) from the system's locale sources. */
struct ScopedCommaLocale
{
    ScopedCommaLocale()
    {
        // Each of these locales uses a comma as the decimal point; the first one setlocale accepts
        // is kept, and no folder is made.
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" })
            if (std::setlocale (LC_NUMERIC, name) != nullptr)
                return;

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quor-locale", {});
        folder.createDirectory();
        juce::ChildProcess localedef;
        const juce::StringArray command { "localedef", "-i",    "de_DE",
                                          "-f",        "UTF-8", folder.getChildFile ("de_DE.UTF-8").getFullPathName() };
        // If localedef cannot start, nothing is compiled, and the setlocale below fails and marks
        // the helper as failed.
        if (localedef.start (command))
            localedef.waitForProcessToFinish (30000);

        // LOCPATH points the C library at the new folder when setlocale looks up the locale name.
        setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
        if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
            failed = true;
    }

    ~ScopedCommaLocale()
    {
        // Restores the "C" locale rather than whatever was set before; LOCPATH and the folder are
        // removed only when they were created.
        std::setlocale (LC_NUMERIC, "C");
        if (folder != juce::File())
        {
            unsetenv ("LOCPATH");
            folder.deleteRecursively();
        }
    }

    bool failed = false;
    juce::File folder;
};

TEST (ParseTypedNumber, IgnoresACommaDecimalLocale)
{
    // A host may have set a locale whose decimal point is a comma; typed "3.5" must still work.
    double dot = 0.0, comma = 0.0, cut = 0.0;
    bool dotOk = false, commaOk = false, cutOk = false;
    double plainStrtod = 0.0;
    {
        ScopedCommaLocale locale;
        // Skipping returns from the test, which runs the helper's destructor, so the locale is
        // restored even then.
        if (locale.failed)
            GTEST_SKIP() << "no comma-decimal locale available";

        // Results are copied out so the checks run after the block, once LC_NUMERIC is back to
        // "C".
        plainStrtod = std::strtod ("3.5", nullptr);
        dotOk = parseTypedNumber ("3.5", dot);
        commaOk = parseTypedNumber ("3,5", comma);
        cutOk = parseTypedHundredths ("2.357", cut);
    }

    EXPECT_EQ (plainStrtod, 3.0) << "the locale is in effect: strtod stops at the '.'";
    ASSERT_TRUE (dotOk && commaOk && cutOk);
    EXPECT_EQ (dot, 3.5);
    EXPECT_EQ (comma, 3.5);
    EXPECT_EQ (cut, 2.35);
}

TEST (ParseTypedHundredths, TwoDecimalInputsComeBackExactly)
{
    // trunc (x * 100) / 100 on the binary value loses a hundredth on these.
    const char* exact[] = { "2.3",  "8.2",  "16.4",  "0.29", "0.57",   "1.15",
                            "4.35", "-2.3", "-0.29", "9.95", "100.01", "0.07" };

    for (const auto* text : exact)
    {
        SCOPED_TRACE (text);
        double value = 0.0;
        ASSERT_TRUE (parseTypedHundredths (text, value));
        // Under the C locale, strtod gives the double nearest the decimal text, which the result
        // must match exactly.
        EXPECT_EQ (value, std::strtod (text, nullptr));
    }
}

TEST (ParseTypedHundredths, CutsFurtherDecimalsTowardsZero)
{
    // A comma works as the separator here too, and "-0.009" cuts to zero; a negative zero would
    // also compare equal to 0.0.
    const ParseCase cases[] = {
        { "1.239", true, 1.23 }, { "-1.239", true, -1.23 }, { "1,999", true, 1.99 }, { "-0.009", true, 0.0 },
        { "5", true, 5.0 },      { "5.1", true, 5.1 },      { "1.2.3", false, 0 },   { "", false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        double value = 0.0;
        ASSERT_EQ (parseTypedHundredths (c.text, value), c.ok);
        if (c.ok)
            EXPECT_EQ (value, c.value);
    }
}

TEST (FormatSliderValue, TwoDecimalsOrNearestInteger)
{
    struct Case
    {
        double value;
        bool integer;
        const char* text;
    };

    // Integer mode rounds halves away from zero (2.5 to 3, -2.5 to -3), and two-decimal mode
    // prints -0.001 and -0.004 as 0.00 with no sign.
    const Case cases[] = {
        { 2.5, true, "3" },     { 3.5, true, "4" },         { -2.5, true, "-3" },      { 0.4, true, "0" },
        { -0.4, true, "0" },    { 20000.0, true, "20000" }, { -0.001, false, "0.00" }, { -0.004, false, "0.00" },
        { 0.0, false, "0.00" }, { 1.5, false, "1.50" },     { -1.25, false, "-1.25" }, { 12.0, false, "12.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (formatSliderValue (c.value, c.integer), juce::String (c.text));
    }
}
} // namespace

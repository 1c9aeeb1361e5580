/*
 * Parses user-typed numbers in two passes. normaliseTypedNumber checks the characters and rewrites
 * them as an optional '-', digits and a '.' separator. convert then hands that text to
 * std::from_chars, which reads it without regard to the C locale. parseTypedHundredths cuts the
 * normalised text after two decimals between the passes, and formatSliderValue turns a value back
 * into slider display text.
 */
#include "ui/components/TypedNumber.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace quor::ui
{
namespace
{
    /** Checks the typed text and writes it as plain "[-]digits[.digits]" for std::from_chars.
        A leading '+' is dropped (from_chars does not take it); a decimal comma becomes '.'. */
    bool normaliseTypedNumber (const juce::String& text, std::string& out)
    {
        const auto trimmed = text.trim();
        if (trimmed.isEmpty())
            return false;

        bool sawDot = false, sawComma = false, first = true;
        out.clear();

        for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p, first = false)
        {
            const auto c = *p;

            if (c >= '0' && c <= '9')
                out.push_back (static_cast<char> (c));
            else if (c == '.' || c == ',')
            {
                // Each separator kind has its own flag, so "1.2.3" fails here, while "1.2,3"
                // passes the loop and fails at the final check.
                auto& seen = (c == '.') ? sawDot : sawComma;
                if (seen)
                    return false;
                seen = true;
                out.push_back ('.');
            }
            else if ((c == '+' || c == '-') && first)
            {
                if (c == '-')
                    out.push_back ('-');
            }
            else
                return false;
        }

        return ! (sawDot && sawComma);
    }

    bool convert (const std::string& s, double& value)
    {
        double result = 0.0;
        const auto* begin = s.data();
        const auto* end = s.data() + s.size();
        const auto [ptr, ec] = std::from_chars (begin, end, result);

        // Text with no digits, such as "-" or ".", is rejected here, as is any text that
        // from_chars does not consume to its end.
        if (ec != std::errc() || ptr == begin || ptr != end || ! std::isfinite (result))
            return false;

        value = result;
        return true;
    }
} // namespace

bool parseTypedNumber (const juce::String& text, double& value)
{
    std::string s;
    return normaliseTypedNumber (text, s) && convert (s, value);
}

bool parseTypedHundredths (const juce::String& text, double& value)
{
    std::string s;
    if (! normaliseTypedNumber (text, s))
        return false;

    // Cutting the decimal text is exact; trunc (x * 100) / 100 on the binary value would turn
    // 2.3 into 2.29.
    if (const auto dot = s.find ('.'); dot != std::string::npos && s.size() > dot + 3)
        s.resize (dot + 3);

    return convert (s, value);
}

juce::String formatSliderValue (double value, bool integerDisplay)
{
    // The 9.0e18 bound keeps llround inside the int64 range; larger or non-finite values fall
    // through to the two-decimal text.
    if (integerDisplay && std::isfinite (value) && std::abs (value) < 9.0e18)
    {
        return juce::String (static_cast<juce::int64> (std::llround (value)));
    }

    auto text = juce::String (value, 2);
    // A small negative value such as -0.004 can format as "-0.00", which is replaced; in integer
    // display llround already turns it into 0.
    return text == "-0.00" ? juce::String ("0.00") : text;
}
} // namespace quor::ui

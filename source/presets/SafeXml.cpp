#include "presets/SafeXml.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quor::safexml
{
namespace
{
    using CharPtr = juce::String::CharPointerType;

    /** `literal` must be lower case when ignoreCase is set. */
    bool startsWith (CharPtr p, const char* literal, bool ignoreCase = false) noexcept
    {
        for (; *literal != 0; ++literal, ++p)
        {
            auto c = *p;
            if (ignoreCase)
                c = juce::CharacterFunctions::toLowerCase (c);
            if (c != (juce::juce_wchar) (unsigned char) *literal)
                return false;
        }
        return true;
    }

    /** Moves past the first occurrence of `terminator`; false when there is none. */
    bool skipPast (CharPtr& p, const char* terminator) noexcept
    {
        const int index = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (index < 0)
            return false;
        p += index + (int) std::strlen (terminator);
        return true;
    }

    // The same characters the framework's parser takes for tag and attribute names, so that
    // both walk the text alike.
    bool isIdentifierChar (juce::juce_wchar c) noexcept
    {
        if (c < 128)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                   || c == ':' || c == '.';
        if (c < 160)
            return false;
        return juce::CharacterFunctions::isLetterOrDigit (c);
    }

    void skipWhitespace (CharPtr& p) noexcept { p.incrementToEndOfWhitespace(); }

    /** Only the five predefined entities and character references to real characters: anything
        else would make the framework's parser search the document for a ';' or a DTD. */
    bool skipEntity (CharPtr& p) noexcept
    {
        ++p; // '&'
        for (const char* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWith (p, named, true))
            {
                p += (int) std::strlen (named);
                return true;
            }
        }

        if (*p != '#')
            return false;
        ++p;
        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;

        juce::uint32 code = 0;
        int digits = 0;
        for (;; ++p)
        {
            const auto c = *p;
            if (c == ';')
                break;
            const int value =
                hex ? juce::CharacterFunctions::getHexDigitValue (c) : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);
            if (value < 0 || ++digits > 7)
                return false;
            code = code * (hex ? 16u : 10u) + (juce::uint32) value;
        }
        ++p;
        return digits > 0 && code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

    /** Walks the markup without recursion: refuses declarations, unknown entities, markup that
        the framework would read differently, and elements nested deeper than the bound. */
    bool prescan (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();
        int depth = 0;

        while (! p.isEmpty())
        {
            const auto c = *p;

            if (c == '&')
            {
                if (! skipEntity (p))
                    return false;
                continue;
            }

            if (c != '<')
            {
                ++p;
                continue;
            }

            if (startsWith (p, "<!--"))
            {
                p += 4;
                if (! skipPast (p, "-->"))
                    return false;
            }
            else if (startsWith (p, "<![CDATA["))
            {
                p += 9;
                if (! skipPast (p, "]]>"))
                    return false;
            }
            else if (startsWith (p, "<?"))
            {
                // Inside an element the framework's parser loops for ever on a processing
                // instruction followed by text, so they are taken only outside the root.
                if (depth > 0)
                    return false;
                p += 2;
                if (! skipPast (p, "?>"))
                    return false;
            }
            else if (startsWith (p, "<!"))
            {
                return false; // DOCTYPE, ENTITY and every other declaration
            }
            else if (startsWith (p, "</"))
            {
                if (! skipPast (p, ">") || --depth < 0)
                    return false;
            }
            else
            {
                ++p;
                skipWhitespace (p);
                if (! isIdentifierChar (*p))
                    return false;
                while (isIdentifierChar (*p))
                    ++p;

                for (;;)
                {
                    skipWhitespace (p);
                    if (startsWith (p, "/>"))
                    {
                        p += 2;
                        break;
                    }
                    if (*p == '>')
                    {
                        ++p;
                        if (++depth > maxNestingDepth)
                            return false;
                        break;
                    }
                    if (! isIdentifierChar (*p))
                        return false;
                    while (isIdentifierChar (*p))
                        ++p;
                    skipWhitespace (p);
                    if (*p != '=')
                        return false;
                    ++p;
                    skipWhitespace (p);
                    const auto quote = *p;
                    if (quote != '"' && quote != '\'')
                        return false;
                    ++p;
                    while (*p != quote)
                    {
                        if (p.isEmpty())
                            return false;
                        if (*p == '&')
                        {
                            if (! skipEntity (p))
                                return false;
                        }
                        else
                        {
                            ++p;
                        }
                    }
                    ++p;
                }
            }
        }
        return true;
    }

    std::unique_ptr<juce::XmlElement> parseChecked (const juce::String& text)
    {
        if (text.getNumBytesAsUTF8() > maxDocumentBytes || ! prescan (text))
            return {};
        // Built from text, the document has no input source, so nothing outside can be opened.
        juce::XmlDocument document (text);
        return document.getDocumentElement();
    }
} // namespace

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size)
{
    try
    {
        if (data == nullptr || size == 0 || size > maxDocumentBytes)
            return {};

        auto* bytes = static_cast<const char*> (data);
        if (size >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
        {
            bytes += 3;
            size -= 3;
        }
        while (size > 0 && bytes[size - 1] == 0)
            --size;

        if (size == 0 || std::memchr (bytes, 0, size) != nullptr
            || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
            return {};

        return parseChecked (juce::String::fromUTF8 (bytes, (int) size));
    }
    catch (...)
    {
        return {};
    }
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    try
    {
        return parseChecked (text);
    }
    catch (...)
    {
        return {};
    }
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    try
    {
        juce::MemoryBlock contents;

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        // Non-blocking, so that a FIFO in place of the file cannot hang the caller; the type and
        // size are checked on the opened descriptor, not on a path that may change in between.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return {};

        struct Closer
        {
            int fd;
            ~Closer() { ::close (fd); }
        } closer { fd };

        struct stat info
        {
        };
        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size < 0
            || (juce::uint64) info.st_size > maxDocumentBytes)
            return {};

        // Read one byte beyond the cap so that a file grown since fstat is still refused.
        contents.setSize (maxDocumentBytes + 1);
        size_t total = 0;
        while (total < contents.getSize())
        {
            const auto got = ::read (fd, static_cast<char*> (contents.getData()) + total, contents.getSize() - total);
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                return {};
            }
            if (got == 0)
                break;
            total += (size_t) got;
        }
        if (total > maxDocumentBytes)
            return {};
        contents.setSize (total);
#else
        if (! file.existsAsFile() || file.getSize() > (juce::int64) maxDocumentBytes)
            return {};
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return {};
        if (in.readIntoMemoryBlock (contents, (ssize_t) maxDocumentBytes + 1) > maxDocumentBytes)
            return {};
#endif

        return parse (contents.getData(), contents.getSize());
    }
    catch (...)
    {
        return {};
    }
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t size)
{
    // Same layout as the framework's copyXmlToBinary: magic, text length, text, a final zero.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;

    if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto length = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length == 0 || length > size - 8)
        return {};

    return parse (juce::addBytesToPointer (data, 8), length);
}

bool parseFiniteFloat (const juce::String& text, float& result) noexcept
{
    const double value = text.getDoubleValue();
    // A finite double beyond the float range would become infinite (or undefined) on conversion.
    if (! std::isfinite (value) || std::abs (value) > (double) FLT_MAX)
        return false;
    result = (float) value;
    return true;
}
} // namespace quor::safexml

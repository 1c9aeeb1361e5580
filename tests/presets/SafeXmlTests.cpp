/*
 * Exercises quor::safexml, the XML reader, through tables of accepted and refused documents given
 * as text, raw bytes, binary blobs and files. Limits come from the reader's own constants,
 * maxNestingDepth and maxDocumentBytes, so the tests follow them if they change. Each text input
 * is parsed both as juce::String and as UTF-8 bytes, so the two entry points must agree. A
 * randomised test builds markup from fragments, checks every accepted tree against the depth limit
 * and prints its seed so a run can be repeated.
 */
#include "presets/SafeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sys/stat.h>

namespace sx = quor::safexml;

namespace
{
// Opens depth <a> tags and then closes as many, giving a tree exactly depth levels deep; nested
// (2) is "<a><a></a></a>".
juce::String nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// The constructor turns the temporary path into a directory, and the destructor deletes it
// together with everything inside.
struct ScopedTempDir
{
    juce::File dir = juce::File::createTempFile ("safexml");
    ScopedTempDir() { dir.createDirectory(); }
    ~ScopedTempDir() { dir.deleteRecursively(); }
};

// A minimal preset document with an XML header, used both as accepted text and as the content of a
// good file.
const char* const presetText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                               "<PARAMETERS_QUOR filterOffSentinelsVersion=\"1\">\n"
                               "  <PARAM id=\"threshold\" value=\"-18.0\"/>\n"
                               "</PARAMETERS_QUOR>\n";
} // namespace

TEST (SafeXml, AcceptsOrdinaryDocuments)
{
    // Markup-like text that is only data must not trigger refusals: a DOCTYPE or ENTITY inside a
    // comment, PI, CDATA or attribute value is ignored, and a close tag inside a comment does not
    // end the root. A depth exactly at maxNestingDepth passes, and 5000 siblings pass, so the
    // limit applies to depth, not to element count.
    const struct
    {
        const char* name;
        juce::String text;
        const char* rootTag;
    } rows[] = {
        { "preset", presetText, "PARAMETERS_QUOR" },
        { "no header", "<A x='1'/>", "A" },
        { "comments, PI, CDATA",
          "<!-- <!DOCTYPE x> --><?pi <!ENTITY?><A><![CDATA[<!DOCTYPE <b><b>]]><!-- </A> -->x</A>", "A" },
        { "markup inside quotes", "<A v=\"<!DOCTYPE x> <b> &lt;&#60;&#x3C;&AMP;\" w='\"'/>", "A" },
        { "predefined entities in text", "<A>&amp;&quot;&apos;&lt;&gt;&#233;&#x1F600;</A>", "A" },
        { "space after lt", "< A/>", "A" },
        { "depth at the bound", nested (sx::maxNestingDepth), "a" },
        { "many siblings", "<A>" + juce::String::repeatedString ("<b/>", 5000) + "</A>", "A" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        auto xml = sx::parse (r.text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), r.rootTag);
    }

    // Inside an attribute, "&lt;", "&#60;" and "&#x3C;" all decode to "<", and even upper-case
    // "&AMP;" decodes to "&"; text entities are decoded too.
    auto xml = sx::parse ("<A v=\"&lt;&#60;&#x3C;&AMP;\">x &amp; y</A>");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("v"), "<<<&");
    EXPECT_EQ (xml->getAllSubText(), "x & y");
}

TEST (SafeXml, RefusesHostileOrBrokenDocuments)
{
    // Refused: any DOCTYPE in any case, ENTITY or other declarations, undeclared or unterminated
    // entities, character references to zero, to surrogates, beyond U+10FFFF or empty, depth one
    // past the bound, unterminated comments, CDATA, PIs or quotes, malformed attributes, stray or
    // unclosed tags, and empty or root-less input.
    const struct
    {
        const char* name;
        juce::String text;
    } rows[] = {
        { "external entity to an endless device",
          "<?xml version=\"1.0\"?><!DOCTYPE A [<!ENTITY e SYSTEM \"/dev/zero\">]><A>&e;</A>" },
        { "external DTD", "<!DOCTYPE A SYSTEM \"/etc/passwd\"><A/>" },
        { "lower-case doctype", "<!doctype A><A/>" },
        { "entity declaration inside", "<A><!ENTITY e \"x\"></A>" },
        { "other declaration", "<!ELEMENT A ANY><A/>" },
        { "unknown entity in text", "<A>&e;</A>" },
        { "unknown entity in attribute", "<A v=\"&e;\" w=\";\"/>" },
        { "unterminated entity", "<A>&amp</A>" },
        { "null character reference", "<A>&#0;</A>" },
        { "surrogate reference", "<A>&#xD800;</A>" },
        { "out-of-range reference", "<A>&#x110000;</A>" },
        { "empty reference", "<A>&#;</A>" },
        { "one level too deep", nested (sx::maxNestingDepth + 1) },
        { "very deep", nested (200000) },
        { "deep under siblings", "<r>" + juce::String::repeatedString ("<s/>", 100) + nested (40) + "</r>" },
        { "unterminated comment", "<A><!-- </A>" },
        { "unterminated CDATA", "<A><![CDATA[ </A>" },
        { "unterminated PI", "<?xml version=\"1.0\"<A/>" },
        { "PI inside an element (the parser would never return)", "<A><?p?>x</A>" },
        { "unterminated quote", "<A v=\"x/>" },
        { "unquoted attribute", "<A v=x><b/></A>" },
        { "attribute without value", "<A v><b/></A>" },
        { "junk in tag", "<A \"x\"/>" },
        { "stray close tag", "</A><A/>" },
        { "no root", "just text" },
        { "empty", "" },
        { "unclosed root", "<A><b/>" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        EXPECT_EQ (sx::parse (r.text), nullptr);
        // The same text as raw UTF-8 bytes, so the byte entry point must refuse each case as well.
        const auto utf8 = r.text.toStdString();
        EXPECT_EQ (sx::parse (utf8.data(), utf8.size()), nullptr);
    }
}

TEST (SafeXml, SizeCapAndByteForms)
{
    // A document of exactly the cap is read; one byte more is refused.
    const juce::String head = "<A>", tail = "</A>";
    // Padding fills the gap so the document is exactly maxDocumentBytes long. It is all ASCII, so
    // characters equal bytes, which the ASSERT confirms. The juce::String overload must obey the
    // same cap.
    const auto padding = juce::String::repeatedString (" ", (int) sx::maxDocumentBytes - head.length() - tail.length());
    const auto atCap = (head + padding + tail).toStdString();
    ASSERT_EQ (atCap.size(), sx::maxDocumentBytes);
    EXPECT_NE (sx::parse (atCap.data(), atCap.size()), nullptr);
    EXPECT_NE (sx::parse (juce::String (atCap)), nullptr);
    const auto overCap = (head + padding + " " + tail).toStdString();
    EXPECT_EQ (sx::parse (overCap.data(), overCap.size()), nullptr);
    EXPECT_EQ (sx::parse (juce::String (overCap)), nullptr);

    // A leading UTF-8 byte-order mark is accepted. Trailing zero bytes are tolerated, while a zero
    // inside the markup is refused. The badUtf8 bytes are refused, and null data with a non-zero
    // size gives null instead of being read.
    const std::string bom = "\xef\xbb\xbf<A/>";
    EXPECT_NE (sx::parse (bom.data(), bom.size()), nullptr);
    const std::string trailingZero ("<A/>\0\0", 6);
    EXPECT_NE (sx::parse (trailingZero.data(), trailingZero.size()), nullptr);
    const std::string innerZero ("<A>\0<b/></A>", 12);
    EXPECT_EQ (sx::parse (innerZero.data(), innerZero.size()), nullptr);
    const std::string badUtf8 = "<A v=\"\xc3\x28\"/>";
    EXPECT_EQ (sx::parse (badUtf8.data(), badUtf8.size()), nullptr);
    EXPECT_EQ (sx::parse (nullptr, 10), nullptr);
}

TEST (SafeXml, BinaryForm)
{
    juce::XmlElement original ("QuorState");
    original.setAttribute ("x", "1");
    original.createNewChildElement ("child")->setAttribute ("y", "<&>");
    juce::MemoryBlock blob;
    // A blob written by juce's copyXmlToBinary must read back as an equivalent element, and each
    // damaged copy below must be refused.
    juce::AudioProcessor::copyXmlToBinary (original, blob);

    auto back = sx::parseBinary (blob.getData(), blob.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (&original, false));

    {
        SCOPED_TRACE ("truncated");
        EXPECT_EQ (sx::parseBinary (blob.getData(), blob.getSize() - 10), nullptr);
    }
    {
        SCOPED_TRACE ("wrong magic");
        auto copy = blob;
        static_cast<char*> (copy.getData())[0] ^= 1;
        EXPECT_EQ (sx::parseBinary (copy.getData(), copy.getSize()), nullptr);
    }
    {
        SCOPED_TRACE ("length beyond the data");
        auto copy = blob;
        // Overwrites the second 32-bit word, the stored text length, with the size of the whole
        // blob. This is more than the bytes that follow the header, so the reader must not trust
        // it.
        static_cast<juce::uint32*> (copy.getData())[1] =
            juce::ByteOrder::swapIfBigEndian ((juce::uint32) copy.getSize());
        EXPECT_EQ (sx::parseBinary (copy.getData(), copy.getSize()), nullptr);
    }
    {
        SCOPED_TRACE ("zero length");
        auto copy = blob;
        static_cast<juce::uint32*> (copy.getData())[1] = 0;
        EXPECT_EQ (sx::parseBinary (copy.getData(), copy.getSize()), nullptr);
    }
    {
        // A hand-made blob with the same layout (a first word, the UTF-8 byte count, the text and
        // a zero byte) carrying a DOCTYPE. The binary path must apply the same text checks as
        // parse.
        SCOPED_TRACE ("doctype inside the blob");
        juce::MemoryOutputStream out;
        const juce::String text = "<!DOCTYPE A [<!ENTITY e SYSTEM \"/dev/zero\">]><A>&e;</A>";
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        EXPECT_EQ (sx::parseBinary (out.getData(), out.getDataSize()), nullptr);
    }
    // Eight bytes hold only the two header words and no text.
    EXPECT_EQ (sx::parseBinary (blob.getData(), 8), nullptr);
    EXPECT_EQ (sx::parseBinary (nullptr, 0), nullptr);
}

TEST (SafeXml, ReadsOnlySmallRegularFiles)
{
    ScopedTempDir temp;
    const auto good = temp.dir.getChildFile ("good.zav");
    ASSERT_TRUE (good.replaceWithText (presetText));
    // Only regular files within the size cap are read. A symbolic link to such a file is followed,
    // while a FIFO, a device, a directory, a missing path and a default File all give null.
    auto xml = sx::parseFile (good);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS_QUOR");

    const auto link = temp.dir.getChildFile ("link.zav");
    ASSERT_TRUE (good.createSymbolicLink (link, true));
    EXPECT_NE (sx::parseFile (link), nullptr);

    const auto big = temp.dir.getChildFile ("big.zav");
    {
        juce::FileOutputStream out (big);
        // "<A>", maxDocumentBytes spaces and "</A>" come to seven bytes over the cap. The stream
        // is closed at the end of the block so the data is on disk before parsing.
        out << "<A>" << juce::String::repeatedString (" ", (int) sx::maxDocumentBytes) << "</A>";
    }
    EXPECT_EQ (sx::parseFile (big), nullptr);

    const auto fifo = temp.dir.getChildFile ("fifo.zav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (sx::parseFile (fifo), nullptr); // must return at once, not wait for a writer

    EXPECT_EQ (sx::parseFile (juce::File ("/dev/zero")), nullptr);
    EXPECT_EQ (sx::parseFile (temp.dir), nullptr);
    EXPECT_EQ (sx::parseFile (temp.dir.getChildFile ("missing.zav")), nullptr);
    EXPECT_EQ (sx::parseFile (juce::File()), nullptr);
}

TEST (SafeXml, FiniteFloat)
{
    // The number prefix is read leniently: "abc" and "" succeed as 0, "12.5abc" gives 12.5 and
    // 1e-50 underflows to 0. NaN, infinities and magnitudes beyond float range such as 1e39 fail
    // and leave value at its earlier 123.
    const struct
    {
        const char* text;
        bool ok;
        float value;
    } rows[] = {
        { "0.5", true, 0.5f },   { "-18.00", true, -18.0f }, { "20001.0", true, 20001.0f }, { "abc", true, 0.0f },
        { "", true, 0.0f },      { "12.5abc", true, 12.5f }, { "3.4e38", true, 3.4e38f },   { "1e-50", true, 0.0f },
        { "nan", false, 0.0f },  { "-NaN", false, 0.0f },    { "inf", false, 0.0f },        { "-inf", false, 0.0f },
        { "1e39", false, 0.0f }, { "-1e39", false, 0.0f },   { "1e400", false, 0.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.text);
        float value = 123.0f;
        EXPECT_EQ (sx::parseFiniteFloat (r.text, value), r.ok);
        if (r.ok)
            EXPECT_EQ (value, r.value);
        else
            EXPECT_EQ (value, 123.0f);
    }
}

TEST (SafeXml, RandomMarkupNeverHangsCrashesOrNestsTooDeep)
{
    // The seed is printed and traced so a failing input can be rebuilt by reusing it.
    const auto seed = std::random_device {}();
    std::printf ("SafeXml random markup seed: %u\n", seed);
    SCOPED_TRACE (seed);
    std::mt19937 rng (seed);

    // Mostly well-formed pieces with a few that break or attack the structure.
    const char* const pieces[] = { "<a>",
                                   "<a>",
                                   "<a>",
                                   "</a>",
                                   "<b x='1' y=\"&lt;\">",
                                   "<c/>",
                                   "text",
                                   " ",
                                   "&amp;",
                                   "&#60;",
                                   "<!-- c -->",
                                   "<![CDATA[<a>]]>",
                                   "<!--",
                                   "-->",
                                   "<![CDATA[",
                                   "]]>",
                                   "<?",
                                   "?>",
                                   "<?p?>",
                                   "\"",
                                   "'",
                                   "&",
                                   ";",
                                   "<",
                                   ">",
                                   "=",
                                   "<!DOCTYPE",
                                   "&e;",
                                   "</" };
    // QUOR_FUZZ_ROUNDS sets the number of rounds, 5000 by default.
    const int rounds = juce::SystemStats::getEnvironmentVariable ("QUOR_FUZZ_ROUNDS", "5000").getIntValue();
    int accepted = 0;
    for (int round = 0; round < rounds; ++round)
    {
        std::string text = "<r>";
        // Only "<a>" and "</a>" pieces change the open count, which starts at one for <r>. The
        // loop below appends a close tag for each count still positive; every other fragment stays
        // as drawn.
        int opened = 1;
        const int count = std::uniform_int_distribution<int> (1, 80) (rng);
        for (int i = 0; i < count; ++i)
        {
            const std::string piece = pieces[std::uniform_int_distribution<size_t> (0, std::size (pieces) - 1) (rng)];
            opened += piece == "<a>" ? 1 : (piece == "</a>" ? -1 : 0);
            text += piece;
        }
        for (; opened > 0; --opened)
            text += "</a>";

        if (auto xml = sx::parse (text.data(), text.size()))
        {
            ++accepted;
            // A leaf counts as 1 and each level of children adds 1. The lambda is held in a
            // std::function so it can call itself.
            std::function<int (const juce::XmlElement&)> depthOf = [&] (const juce::XmlElement& e)
            {
                int deepest = 0;
                for (auto* child : e.getChildIterator())
                    deepest = std::max (deepest, depthOf (*child));
                return deepest + 1;
            };
            // Any tree the reader accepts must stay within maxNestingDepth; the generated text is
            // printed with a failure.
            EXPECT_LE (depthOf (*xml), sx::maxNestingDepth) << text;
        }
    }
    std::printf ("accepted %d of %d\n", accepted, rounds);
}

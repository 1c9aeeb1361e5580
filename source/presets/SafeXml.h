#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** The one XML reader for everything that comes from outside: preset files, host state and slot
    blobs. It refuses what the framework's parser would follow or recurse on without bound. */
namespace quor::safexml
{
inline constexpr size_t maxDocumentBytes = 1 << 20;
inline constexpr int maxNestingDepth = 32;

/** Parses XML text from memory; null for too large, DOCTYPE/ENTITY declarations, nesting deeper
    than the bound, or a parse error. Never throws. */
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** Reads a regular file of at most maxDocumentBytes into memory and parses it as above. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

/** JUCE's binary XML form (copyXmlToBinary: magic, length, UTF-8 text) checked and parsed as above. */
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t size);

/** The text as a number that is finite after conversion to a 32-bit float ("nan", "inf", "1e39"
    are not). Text without a leading number reads 0. */
bool parseFiniteFloat (const juce::String& text, float& result) noexcept;
} // namespace quor::safexml

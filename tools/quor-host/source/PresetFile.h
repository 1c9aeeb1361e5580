#pragma once

#include "presets/SafeXml.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace quor::host
{
/** Reads a regular file of at most `maxBytes` into memory. False with a reason otherwise. */
bool readSmallFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data, juce::String& error);

/** Why the hardened reader refused a document; it tells no more than this. */
inline constexpr const char* unreadableXmlReason =
    "not a readable XML document (too large, declarations, too deeply nested or malformed)";

/** Parses XML with the product's own hardened reader (a size cap, no DOCTYPE, entity or other
    declarations, a nesting bound), so that the tool reads exactly what the module reads. Null
    with unreadableXmlReason otherwise. */
std::unique_ptr<juce::XmlElement> parseCheckedXml (const void* data, size_t size, juce::String& error);
std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text, juce::String& error);

/** Largest preset file read, in bytes: the reader's own cap. */
inline constexpr size_t maxPresetFileBytes = safexml::maxDocumentBytes;

/** True for a full path as typed: on Windows one with a drive or a network share, elsewhere one
    from the root. Other paths are relative to the working folder. */
bool isFullPath (const juce::String& path);

/** The preset root: on Windows the roaming application-data folder, elsewhere `$XDG_CONFIG_HOME`
    when set and absolute, else `$HOME/.config` when `$HOME` is set and absolute; followed by
    Zavrin/Quor/Presets. False when there is no base. */
bool getPresetRoot (juce::File& root, juce::String& error);

/** A file path when the text ends in ".zav" (relative to the working folder); otherwise a preset
    id below the preset root such as "Factory/Vocal Push". The file must exist. */
bool resolvePreset (const juce::String& pathOrId, juce::File& file, juce::String& error);

/** One `PARAM` element of a preset: a parameter id and its plain value. */
struct PresetValue
{
    juce::String id;
    float value = 0.0f;
};

struct PresetContents
{
    std::vector<PresetValue> values; // in document order
    juce::StringArray skipped; // why each skipped PARAM element was skipped
};

/** Reads a preset file (XML with `PARAM` elements carrying `id` and `value`, at any depth). Values
    are read as the module reads them: the leading number of the text, as a 32-bit float; a value
    that is not finite is skipped. */
bool readPresetFile (const juce::File& file, PresetContents& preset, juce::String& error);
} // namespace quor::host

/*
 * Finds and reads Quor preset files for the host tool. resolvePreset turns either a .zav path or
 * an id below the preset root into an existing file. readPresetFile then loads it through
 * readSmallFile under the reader's byte cap, checks that it is UTF-8, parses it with the hardened
 * XML reader and collects PARAM elements at any depth into values, or into reasons for skipping
 * them. Every step reports failure as false with a reason in `error`.
 */
#include "PresetFile.h"

#include "presets/ApplicationDataFolder.h"

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace quor::host
{
namespace
{
    // stat follows links, so a link to a regular file passes, while a directory, device or pipe is
    // refused before any stream opens it.
    bool isRegularFile (const juce::File& file)
    {
        struct stat info
        {
        };
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

#if ! JUCE_WINDOWS
    // getenv gives null for an unset variable; null, empty and relative values all count as no
    // base.
    bool isAbsolutePath (const char* value) { return value != nullptr && value[0] == '/'; }
#endif

    // Visits children after the element itself, so a PARAM nested inside another PARAM is still
    // collected; the depth of recursion follows the document's nesting.
    void collectParams (const juce::XmlElement& element, PresetContents& preset)
    {
        if (element.hasTagName ("PARAM"))
        {
            const auto id = element.getStringAttribute ("id").trim();
            const auto valueText = element.getStringAttribute ("value").trim();
            if (id.isEmpty())
                preset.skipped.add ("a PARAM without an id");
            else if (valueText.isEmpty())
                preset.skipped.add ("'" + id + "' without a value");
            else
            {
                // Only the leading number is read, so "-30.5dB" gives -30.5; a text such as "1e39"
                // fits a double but becomes infinite as a float, and the check below skips it.
                const auto value = static_cast<float> (valueText.getDoubleValue());
                if (std::isfinite (value))
                    preset.values.push_back ({ id, value });
                else
                    preset.skipped.add ("'" + id + "' with the value '" + valueText
                                        + "', which is not a finite number");
            }
        }

        for (auto* child : element.getChildIterator())
            collectParams (*child, preset);
    }
} // namespace

// Example: with maxBytes 1000, a 5000-byte file yields 1001 bytes read and fails, while an exactly
// 1000-byte file passes.
bool readSmallFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data, juce::String& error)
{
    const auto path = file.getFullPathName();
    // Checked apart from the type test so that a missing path and a wrong kind of file give
    // different reasons.
    if (! file.exists())
    {
        error = "'" + path + "' does not exist";
        return false;
    }
    if (! isRegularFile (file))
    {
        error = "'" + path + "' is not a regular file";
        return false;
    }

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
    {
        error = "cannot open '" + path + "': " + stream.getStatus().getErrorMessage();
        return false;
    }

    // Reading appends to the block, so old contents are cleared first and the size test below sees
    // only this file.
    data.reset();
    // One byte more than allowed tells a file that is too large, whatever its size claimed.
    stream.readIntoMemoryBlock (data, static_cast<ssize_t> (maxBytes + 1));
    if (data.getSize() > maxBytes)
    {
        error = "'" + path + "' is larger than " + juce::String (static_cast<juce::int64> (maxBytes)) + " bytes";
        return false;
    }
    return true;
}

// `error` is written only on failure; the parser says nothing more specific than the fixed reason.
std::unique_ptr<juce::XmlElement> parseCheckedXml (const void* data, size_t size, juce::String& error)
{
    auto element = safexml::parse (data, size);
    if (element == nullptr)
        error = unreadableXmlReason;
    return element;
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text, juce::String& error)
{
    auto element = safexml::parse (text);
    if (element == nullptr)
        error = unreadableXmlReason;
    return element;
}

bool isFullPath (const juce::String& path)
{
#if JUCE_WINDOWS
    return juce::File::isAbsolutePath (path);
#else
    // Not the framework's test, which also takes "~..." as a full path.
    return path.startsWithChar ('/');
#endif
}

// XDG_CONFIG_HOME wins over HOME: with XDG unset and HOME "/home/u", the root is
// "/home/u/.config/Zavrin/Quor/Presets".
bool getPresetRoot (juce::File& root, juce::String& error)
{
#if JUCE_WINDOWS
    // The module's own lookup: the shell's roaming application-data folder.
    const auto appData = quor::roamingApplicationDataFolder();
    if (appData == juce::File())
    {
        error = "no application-data folder to find presets in";
        return false;
    }
    const auto base = appData.getFullPathName();
#else
    juce::String base;
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"); isAbsolutePath (xdg))
        base = juce::String::fromUTF8 (xdg);
    else if (const char* home = std::getenv ("HOME"); isAbsolutePath (home))
        base = juce::String::fromUTF8 (home) + "/.config";
    else
    {
        error = "no configuration folder to find presets in: neither XDG_CONFIG_HOME nor HOME is an absolute path";
        return false;
    }
#endif

    root = juce::File (base).getChildFile ("Zavrin").getChildFile ("Quor").getChildFile ("Presets");
    return true;
}

bool resolvePreset (const juce::String& pathOrId, juce::File& file, juce::String& error)
{
    // The suffix test ignores case, so "Mix.ZAV" is a path; the "./" prefix keeps a relative name
    // that the framework would take as absolute, such as one starting with "~", below the working
    // folder.
    if (pathOrId.endsWithIgnoreCase (".zav"))
    {
        file = isFullPath (pathOrId) ? juce::File (pathOrId)
                                     : juce::File::getCurrentWorkingDirectory().getChildFile ("./" + pathOrId);
        if (! file.existsAsFile())
        {
            error = "preset file '" + file.getFullPathName() + "' does not exist";
            return false;
        }
        return true;
    }

    // An id: relative segments only, so that it cannot leave the preset root.
    const auto segments = juce::StringArray::fromTokens (pathOrId, "/", "");
    // A backslash is refused so that a Windows separator cannot slip a ".." past the segment
    // checks; "Factory/Vocal Push" passes, "../x" and "a/./b" do not.
    bool valid = pathOrId.isNotEmpty() && ! pathOrId.containsChar ('\\');
    for (const auto& segment : segments)
        valid = valid && segment.isNotEmpty() && segment != "." && segment != "..";
    if (! valid)
    {
        error = "'" + pathOrId + "' is neither a .zav file nor a preset id such as \"Factory/Vocal Push\"";
        return false;
    }

    juce::File root;
    if (! getPresetRoot (root, error))
        return false;

    file = root;
    // Only the last segment gains ".zav": "Factory/Vocal Push" becomes root/Factory/Vocal
    // Push.zav.
    for (int i = 0; i < segments.size(); ++i)
        file = file.getChildFile ("./" + segments[i] + (i == segments.size() - 1 ? ".zav" : ""));

    // Containment is checked again on the joined file, as well as that it exists as a file.
    if (! file.isAChildOf (root) || ! file.existsAsFile())
    {
        error = "no preset '" + pathOrId + "' (looked for '" + file.getFullPathName() + "')";
        return false;
    }
    return true;
}

bool readPresetFile (const juce::File& file, PresetContents& preset, juce::String& error)
{
    juce::MemoryBlock data;
    if (! readSmallFile (file, maxPresetFileBytes, data, error))
        return false;

    const auto* bytes = static_cast<const char*> (data.getData());
    // Checked before parsing so that a file of other bytes gets its own reason rather than the
    // parser's general one.
    if (! juce::CharPointer_UTF8::isValidString (bytes, static_cast<int> (data.getSize())))
    {
        error = "preset '" + file.getFullPathName() + "' is not UTF-8 text";
        return false;
    }

    auto root = parseCheckedXml (data.getData(), data.getSize(), error);
    if (root == nullptr)
    {
        // Prefixes the path to the parser's reason, which names no file.
        error = "preset '" + file.getFullPathName() + "': " + error;
        return false;
    }

    // Cleared so that values from an earlier read never mix with these.
    preset = {};
    collectParams (*root, preset);
    // A preset whose every PARAM was skipped fails too, though `preset.skipped` still holds why
    // each was skipped.
    if (preset.values.empty())
    {
        error = "preset '" + file.getFullPathName() + "' has no PARAM values to apply";
        return false;
    }
    return true;
}
} // namespace quor::host

/*
 * Keeps presets as XML files below an application-data folder: the constructor builds a Presets
 * root with Factory and User folders, then copies the embedded factory presets into Factory once
 * per process. Saving cleans the typed name, copies the parameter state without its isStateA flag,
 * and writes it through a temporary sibling that is moved over the target only after every byte is
 * on disk. Loading parses the file, migrates old filter off values, then sets each recognised
 * PARAM node's value, or replaces the whole state when none applied and the root has the plug-in's
 * state type. Deletion refuses anything in Factory.
 */
#include "presets/PresetManager.h"

#include "parameters/ParameterLayout.h"
#include "presets/SafeXml.h"

#include <BinaryData.h>

#include <atomic>
#include <vector>

namespace quor
{
namespace
{
    // Shared by every instance in the process and never reset: the factory presets are written
    // by the first instance only.
    std::atomic<bool> factoryPresetsInstalled { false };

    const juce::String presetExtension (".zav");
    const juce::String factoryDefaultId ("Factory/Default");
    const juce::Identifier isStateAProperty ("isStateA");
    const juce::Identifier paramType ("PARAM");

    /** A text ending in ".zav" (any case) is cut before its last lower-case ".zav" and trimmed. */
    juce::String applyExtensionRule (const juce::String& text)
    {
        // For example "Bass .zav" gives "Bass", while "Bass.ZAV" passes this test but has no
        // lower-case ".zav", so it comes back unchanged.
        if (! text.endsWithIgnoreCase (presetExtension))
            return text;
        const int at = text.lastIndexOf (presetExtension);
        return at < 0 ? text : text.substring (0, at).trim();
    }

    /** `folder`'s child called `name`, built so that a leading "~" or "/" cannot leave the folder. */
    juce::File childInside (const juce::File& folder, const juce::String& relativePath)
    {
        if (folder == juce::File())
            return {};
        // getChildFile resolves "..", so "../x" lands beside the folder and isAChildOf rejects it;
        // an empty or "." path is the folder itself and is rejected too.
        const auto child = folder.getChildFile ("./" + relativePath);
        return child.isAChildOf (folder) ? child : juce::File();
    }

    bool isReservedDeviceName (const juce::String& name)
    {
        // Only the part before the first dot counts, so "com3.txt" is reserved while "COM10" (five
        // letters) and "COM0" are not.
        const auto base = name.upToFirstOccurrenceOf (".", false, false).toUpperCase();
        if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
            return true;
        return (base.startsWith ("COM") || base.startsWith ("LPT")) && base.length() == 4 && base[3] >= '1'
               && base[3] <= '9';
    }

    /** A sibling of `target` that does not exist yet. Built here rather than by the framework's
        TemporaryFile, whose child-path step would read a name starting with "~" as a home folder
        or as a path relative to the working directory. */
    juce::File makeTemporarySibling (const juce::File& target, bool hidden)
    {
        const auto parent = target.getParentDirectory();
        // Up to 100 random names are tried; an empty file comes back when every one exists or
        // leaves the parent.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            // For "Default.zav" this gives "Default_temp" plus a random hex number plus ".zav",
            // with a leading "." when hidden.
            const auto name = juce::String (hidden ? "." : "") + target.getFileNameWithoutExtension() + "_temp"
                              + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                              + target.getFileExtension();
            const auto candidate = childInside (parent, name);
            if (candidate != juce::File() && ! candidate.exists())
                return candidate;
        }
        return {};
    }

    enum class WriteOutcome
    {
        written,
        openFailed,
        shortWrite,
        commitFailed
    };

    /** Writes `bytes` to a sibling temporary file, checks that every byte reached it, then moves
        it over `target`. The framework's streams do not report a short write (full disk, size
        limit), so the length is checked on the stream and on the file before anything is
        committed. */
    WriteOutcome writeThroughTemporaryFile (const juce::File& target, const void* bytes, size_t numBytes, bool hidden)
    {
        // An empty file here means no free name was found, reported as a failed open.
        const auto temporary = makeTemporarySibling (target, hidden);
        if (temporary == juce::File())
            return WriteOutcome::openFailed;

        // The TemporaryFile deletes the temporary file when it goes out of scope, so every early
        // return below leaves nothing behind.
        juce::TemporaryFile temp (target, temporary);
        {
            // The stream lives only in this block, so it is closed before the size on disk is read
            // and before the file is moved.
            juce::FileOutputStream out (temp.getFile(), 32768);
            if (! out.openedOk())
                return WriteOutcome::openFailed;
            const bool wrote = out.write (bytes, numBytes);
            out.flush();
            // All three checks must pass: the write's own result, the stream's status after
            // flushing, and a position equal to the byte count.
            if (! wrote || out.getStatus().failed() || out.getPosition() != (juce::int64) numBytes)
                return WriteOutcome::shortWrite;
        }
        // Checked again on the closed file, since the stream's position does not prove the bytes
        // reached the disk.
        if (temp.getFile().getSize() != (juce::int64) numBytes)
            return WriteOutcome::shortWrite;
        // Only this move touches the target; every failure above leaves the old file as it was.
        return temp.overwriteTargetFileWithTemporary() ? WriteOutcome::written : WriteOutcome::commitFailed;
    }
} // namespace

//==============================================================================
bool presetEntryIdNaturalLess (const PresetListEntry& a, const PresetListEntry& b)
{
    // Case counts here, and digit runs compare as numbers: "Factory/Pad 2" sorts before
    // "Factory/Pad 10".
    return a.id.compareNatural (b.id) < 0;
}

bool presetEntryNameLess (const PresetListEntry& a, const PresetListEntry& b, bool defaultFirst)
{
    // With defaultFirst, "Factory/Default" (any case) sorts ahead of every other entry whatever
    // its name.
    if (defaultFirst)
    {
        const bool aIsDefault = a.id.equalsIgnoreCase (factoryDefaultId);
        const bool bIsDefault = b.id.equalsIgnoreCase (factoryDefaultId);
        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }
    // Names compare case-insensitively and naturally, so "pad 9" sorts before "Pad 10".
    return a.name.toLowerCase().compareNatural (b.name.toLowerCase()) < 0;
}

bool presetEntryIdLess (const PresetListEntry& a, const PresetListEntry& b)
{
    return a.id.toLowerCase().compareNatural (b.id.toLowerCase()) < 0;
}

bool folderNameLess (const juce::String& a, const juce::String& b)
{
    // The same case-insensitive natural order as the entry sorts, for folder names.
    return a.toLowerCase().compareNatural (b.toLowerCase()) < 0;
}

//==============================================================================
bool sanitisePresetName (const juce::String& typed, juce::String& cleaned, juce::String& errorMessage)
{
    // Trimmed first so that a name like " Lead.zav " loses its extension too.
    auto text = applyExtensionRule (typed.trim());

    juce::String replaced;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Control characters and the characters reserved in file names each become a space:
        // "Kick/Snare?" gives "Kick Snare".
        const bool bad = c < 32 || c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' || c == '?'
                         || c == '\\' || c == '|';
        replaced << (bad ? juce::juce_wchar (' ') : c);
    }

    text = replaced.trim();
    // Runs of spaces left by the replacement collapse to one.
    while (text.contains ("  "))
        text = text.replace ("  ", " ");
    text = text.trimEnd();

    // Trailing dots go before the length cap, then again after it, because the 64-character cut
    // can expose a new trailing dot or space.
    while (text.isNotEmpty() && text.endsWithChar ('.'))
        text = text.dropLastCharacters (1).trimEnd();

    // A cap of 64 characters: a 70-character name keeps its first 64, trimmed at the end.
    if (text.length() > 64)
        text = text.substring (0, 64).trimEnd();

    while (text.isNotEmpty() && (text.endsWithChar ('.') || text.endsWithChar (' ')))
        text = text.dropLastCharacters (1).trimEnd();

    // On failure the cleaned text is emptied, so a caller never sees a partly cleaned name.
    if (text.isEmpty() || isReservedDeviceName (text))
    {
        cleaned = {};
        errorMessage = "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing "
                       "dots/spaces.";
        return false;
    }

    cleaned = text;
    errorMessage = {};
    return true;
}

void collectParamNodes (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& nodes)
{
    // Depth first in document order, without recursion.
    std::vector<juce::ValueTree> pending { tree };
    // Children are pushed last to first so that the first child is popped next, keeping document
    // order; a PARAM node's own children are searched too.
    while (! pending.empty())
    {
        auto node = std::move (pending.back());
        pending.pop_back();
        if (! node.isValid())
            continue;
        if (node.hasType (paramType))
            nodes.add (node);
        for (int i = node.getNumChildren(); --i >= 0;)
            pending.push_back (node.getChild (i));
    }
}

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& tree, const juce::String& product)
    : apvts (&tree)
    , productName (product)
    , rootFolder (
          childInside (childInside (childInside (roamingApplicationDataFolder(), "Zavrin"), product), "Presets"))
    , factoryFolder (childInside (rootFolder, "Factory"))
    , userFolder (childInside (rootFolder, "User"))
{
    // Without a base folder there are no folders at all: nothing is ever built below an empty path.
    if (rootFolder != juce::File())
    {
        // Made root first; results are not checked here, since installation and saving each create
        // their own folder again before writing.
        rootFolder.createDirectory();
        factoryFolder.createDirectory();
        userFolder.createDirectory();
    }
    // Runs in every constructor, but the shared flag lets only one call through.
    installFactoryPresets();
}

void PresetManager::installFactoryPresets()
{
    bool expected = false;
    // The flag flips before any check below, so a failed installation is not retried by later
    // instances.
    if (! factoryPresetsInstalled.compare_exchange_strong (expected, true))
        return;

    if (factoryFolder == juce::File())
        return;
    if (! factoryFolder.isDirectory() && ! factoryFolder.createDirectory().wasOk())
        return;
    userFolder.createDirectory();

    juce::StringArray names;
    // Collects each embedded file name ending in ".zav", keeping only the part after its last
    // backslash and skipping duplicates ignoring case.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String entry (BinaryData::originalFilenames[i]);
        if (entry.isEmpty() || ! entry.endsWithIgnoreCase (presetExtension))
            continue;
        const auto fileName = entry.fromLastOccurrenceOf ("\\", false, false);
        if (fileName.isNotEmpty() && ! names.contains (fileName, true))
            names.add (fileName);
    }
    // Sorted ignoring case, which fixes the order files are installed in.
    names.sort (true);

    for (const auto& name : names)
        installFactoryPreset (name, childInside (factoryFolder, name), name.equalsIgnoreCase ("Default.zav"));
}

bool PresetManager::installFactoryPreset (const juce::String& fileName, const juce::File& target, bool overwrite)
{
    if (target == juce::File())
        return false;
    // An existing file that may not be overwritten counts as installed.
    if (! overwrite && target.existsAsFile())
        return true;

    int size = 0;
    // The resource is looked up by a name derived from the file name, not by the file name itself.
    const auto* data = BinaryData::getNamedResource (resourceNameForFile (fileName).toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return false;

    const auto parent = target.getParentDirectory();
    if (! parent.isDirectory() && ! parent.createDirectory().wasOk())
        return false;
    // Write access is checked on the target when it exists, otherwise on the folder it would be
    // made in.
    if (! (target.existsAsFile() ? target : parent).hasWriteAccess())
        return false;

    // Like the framework's replaceWithData (hidden sibling, then moved over the target), but a
    // short write is never committed.
    const auto outcome = writeThroughTemporaryFile (target, data, (size_t) size, true);
    // Success needs the move to have happened and a non-empty file at the target.
    return outcome == WriteOutcome::written && target.existsAsFile() && target.getSize() > 0;
}

juce::String PresetManager::resourceNameForFile (const juce::String& fileName)
{
    juce::String identifier;
    for (auto p = fileName.getCharPointer(); ! p.isEmpty(); ++p)
        identifier << (juce::CharacterFunctions::isLetterOrDigit (*p) ? *p : juce::juce_wchar ('_'));
    if (juce::CharacterFunctions::isDigit (identifier[0]))
        identifier = "_" + identifier;
    return identifier;
}

//==============================================================================
juce::File PresetManager::resolvePresetFile (const juce::String& presetId) const
{
    if (presetId.isEmpty())
        return {};

    // Backslashes become '/', then an ending ".zav" is cut; absolute paths, any "..", and drive or
    // stream colons give an empty file.
    const auto text = applyExtensionRule (presetId.trim().replace ("\\", "/"));
    if (text.startsWithChar ('/') || text.contains ("..") || text.containsChar (':'))
        return {};

    // A bare name means the User folder, and it resolves only when that file exists directly
    // inside it.
    if (! text.containsChar ('/'))
    {
        const auto candidate = childInside (userFolder, text + presetExtension);
        return candidate.getParentDirectory() == userFolder && candidate.existsAsFile() ? candidate : juce::File();
    }

    // An id with a folder resolves below the root without an existence check: "Factory/Default"
    // gives the root's Factory/Default.zav.
    return childInside (rootFolder, text + presetExtension);
}

juce::File PresetManager::getUserPresetFile (const juce::String& cleanedName) const
{
    const auto name = applyExtensionRule (cleanedName.trim());
    // The name must stay a single file name with no folder part, colon or "..".
    if (name.isEmpty() || name.containsChar ('/') || name.containsChar (':') || name.contains (".."))
        return {};

    const auto candidate = childInside (userFolder, name + presetExtension);
    // The file need not exist yet, since this is the save target.
    return candidate.getParentDirectory() == userFolder ? candidate : juce::File();
}

//==============================================================================
PresetSaveResult PresetManager::savePreset (const juce::String& typedName, juce::String& newPresetId)
{
    // Emptied first so that it stays empty on every failure path.
    newPresetId = {};

    juce::String cleaned, message;
    if (! sanitisePresetName (typedName, cleaned, message))
        return { PresetSaveStatus::invalidName, message };

    // An unusable name gives an empty file here, which prepareTargetFolder reports as a folder
    // error.
    const auto target = getUserPresetFile (cleaned);
    auto result = writePresetFile (target);
    if (! result.wasOk())
        return result;

    if (target.existsAsFile() && target.getSize() > 0)
    {
        // The id of the file actually written, which is how the preset list will show it.
        newPresetId = "User/" + target.getFileName().dropLastCharacters (presetExtension.length());
        return { PresetSaveStatus::ok, {} };
    }
    return { PresetSaveStatus::commitError, "Preset file missing after save." };
}

PresetSaveResult PresetManager::prepareTargetFolder (const juce::File& target) const
{
    const auto folderError =
        PresetSaveResult { PresetSaveStatus::presetFolderError, "Failed to create preset parent directory." };
    if (target == juce::File())
        return folderError;

    const auto parent = target.getParentDirectory();
    // The folder is created when missing and checked again, since creation can report success
    // without a folder.
    if (! parent.isDirectory() && (! parent.createDirectory().wasOk() || ! parent.isDirectory()))
        return folderError;

    // Write access is checked on the target when it exists, otherwise on its folder.
    if (! (target.existsAsFile() ? target : parent).hasWriteAccess())
        return { PresetSaveStatus::noWriteAccess, "Write access denied for preset target." };

    return { PresetSaveStatus::ok, {} };
}

PresetSaveResult PresetManager::writePresetFile (const juce::File& target)
{
    auto prepared = prepareTargetFolder (target);
    if (! prepared.wasOk())
        return prepared;

    auto state = apvts->copyState();
    // The isStateA flag is left out of presets; loading strips it again for files that still carry
    // one.
    state.removeProperty (isStateAProperty, nullptr);

    const auto xml = state.createXml();
    if (xml == nullptr)
        return { PresetSaveStatus::serialiseFailed, "Could not serialise preset state." };

    juce::MemoryOutputStream text;
    xml->writeTo (text, {});

    // Each failure maps to its own status and message; nothing is committed unless every byte was
    // written.
    switch (writeThroughTemporaryFile (target, text.getData(), text.getDataSize(), false))
    {
        case WriteOutcome::openFailed:
            return { PresetSaveStatus::temporaryFileError, "Failed to open temporary preset file." };
        case WriteOutcome::shortWrite:
            return { PresetSaveStatus::writeError, "Failed while writing temporary preset file." };
        case WriteOutcome::commitFailed:
            return { PresetSaveStatus::commitError, "Failed to replace preset target with temporary file." };
        case WriteOutcome::written:
            break;
    }

    // A missing or empty file after a reported success still counts as a failed commit.
    if (target.existsAsFile() && target.getSize() > 0)
        return { PresetSaveStatus::ok, {} };
    return { PresetSaveStatus::commitError, "Preset file missing after commit." };
}

//==============================================================================
void PresetManager::loadPresetFile (const juce::File& file)
{
    // Read from memory with a size cap and no DTD: a hostile file changes nothing.
    const auto xml = safexml::parseFile (file);
    // An unreadable or invalid file returns here with the current state untouched.
    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    // Removed so that a preset file never sets the isStateA flag in the live state.
    tree.removeProperty (isStateAProperty, nullptr);
    // Files from before the current filter off values hold 10 Hz / 20000 Hz for "off".
    migrateFilterOffSentinels (tree);

    // When any PARAM node applied, the state is not replaced: the values are set one by one
    // through the existing tree.
    if (applyParamNodes (tree))
        return;

    // Only our own state type may replace the whole state; a foreign root would otherwise travel
    // into every slot, host state and saved preset.
    if (tree.hasType (parameterStateType))
        apvts->replaceState (tree);
}

bool PresetManager::applyParamNodes (const juce::ValueTree& tree)
{
    juce::Array<juce::ValueTree> nodes;
    collectParamNodes (tree, nodes);

    // The tree can lag behind the parameters (it is synced on a timer); bring it up to date so
    // that setting a value equal to the stale one still reaches the parameter.
    apvts->copyState();

    bool anyApplied = false;
    for (const auto& node : nodes)
    {
        const auto id = node.getProperty ("id").toString().trim();
        // Ids the state does not know are skipped, so a file from another layout applies only the
        // parameters they share.
        if (id.isEmpty() || apvts->getParameter (id) == nullptr)
            continue;

        const auto valueText = node.getProperty ("value").toString().trim();
        float value = 0.0f;
        // Empty or non-finite values are skipped rather than set as zero.
        if (valueText.isEmpty() || ! safexml::parseFiniteFloat (valueText, value))
            continue;

        // Set through the state tree's value for that id, the same property the saved file holds.
        apvts->getParameterAsValue (id).setValue (value);
        anyApplied = true;
    }
    // False when nothing applied, so a file with no usable PARAM node falls back to replacing the
    // whole state.
    return anyApplied;
}

bool PresetManager::deletePreset (const juce::String& presetId)
{
    if (presetId.isEmpty())
        return false;

    // Resolving also checks the id, so an id that climbs out of the root gives an empty file here.
    const auto file = resolvePresetFile (presetId);
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    // Files in the Factory folder are never deleted, whatever id reaches them.
    if (file.isAChildOf (factoryFolder))
        return false;

    // Only files inside the User folder or elsewhere below the root are deleted.
    if (file.isAChildOf (userFolder) || file.isAChildOf (rootFolder))
        return file.deleteFile();

    return false;
}
} // namespace quor

/*
 * Converts slot state between ValueTrees and binary XML blobs and edits the PARAM children of
 * those trees. Blobs that are read back go through the hardened reader, which removes PARAM values
 * that do not parse as finite floats. normaliseSlotBlob chains parse, normalise and write.
 * decodeBase64Checked checks the announced size of a "<size>.<base64>" string against the text
 * length and a cap before the framework's decoder sees it.
 */
#include "processor/SlotState.h"

#include "parameters/ParameterLayout.h"
#include "presets/SafeXml.h"

namespace quor
{
namespace
{
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");

    void dropNonFiniteValues (juce::ValueTree tree)
    {
        // Walks the children from the last index down, so a removal does not shift children not
        // yet visited. Kept children, PARAM nodes included, are searched recursively.
        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            auto child = tree.getChild (i);
            if (child.hasType (paramType) && child.hasProperty (valueProperty))
            {
                float value = 0.0f;
                if (! safexml::parseFiniteFloat (child[valueProperty].toString(), value))
                {
                    tree.removeChild (i, nullptr);
                    continue;
                }
            }
            dropNonFiniteValues (child);
        }
    }

    // Cap on an announced decoded size: the hardened reader's document limit plus 64 bytes.
    constexpr size_t maxSlotBlobBytes = safexml::maxDocumentBytes + 64;
} // namespace

void normaliseSlotTree (juce::ValueTree& tree)
{
    tree.removeProperty ("isStateA", nullptr);
    removeParamNode (tree, ParamIds::bypassOn);
}

void removeParamNode (juce::ValueTree& tree, const juce::String& id)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (child.hasType (paramType) && child[idProperty].toString() == id)
            tree.removeChild (i, nullptr);
    }
}

bool keepLiveBypass (const juce::ValueTree& live, juce::ValueTree& target, const juce::String& id)
{
    // Any existing nodes with this id are removed first, so the target ends with exactly the first
    // live match, or with none when false is returned.
    removeParamNode (target, id);
    for (const auto& child : live)
    {
        if (child.hasType (paramType) && child[idProperty].toString() == id)
        {
            target.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }
    return false;
}

void addMissingParamNodes (const juce::ValueTree& live, juce::ValueTree& target)
{
    for (const auto& child : live)
    {
        if (! child.hasType (paramType))
            continue;
        const auto id = child[idProperty].toString();
        bool present = false;
        // Only direct children of the target are compared, so a PARAM nested deeper does not count
        // as present.
        for (const auto& existing : target)
            present = present || (existing.hasType (paramType) && existing[idProperty].toString() == id);
        if (! present)
            target.appendChild (child.createCopy(), nullptr);
    }
}

void writeParameterValuesToTree (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (child.hasType (paramType))
        {
            if (auto* parameter = parameters.getParameter (child[idProperty].toString()))
            {
                const auto& range = parameter->getNormalisableRange();
                // Writes the default, not the current value: the normalised default is clamped to
                // 0..1, mapped to the real range and snapped. With a 0..10 range of step 1 and a
                // default of 0.55, 5.5 snaps to 6. Ids with no parameter keep their value.
                const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
                child.setProperty (valueProperty, range.snapToLegalValue (range.convertFrom0to1 (normalised)), nullptr);
            }
        }
        writeParameterValuesToTree (child, parameters);
    }
}

bool stateTreeToBlob (const juce::ValueTree& tree, juce::MemoryBlock& blob)
{
    // Reset first, so a tree that yields no XML leaves the blob empty, matching the false return.
    blob.reset();
    auto xml = tree.createXml();
    if (xml == nullptr)
        return false;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return ! blob.isEmpty();
}

juce::ValueTree blobToStateTree (const juce::MemoryBlock& blob)
{
    if (blob.isEmpty())
        return {};
    auto xml = safexml::parseBinary (blob.getData(), blob.getSize());
    if (xml == nullptr)
        return {};
    auto tree = juce::ValueTree::fromXml (*xml);
    if (tree.isValid())
        dropNonFiniteValues (tree);
    return tree;
}

bool normaliseSlotBlob (juce::MemoryBlock& blob)
{
    if (blob.isEmpty())
        return true;
    auto tree = blobToStateTree (blob);
    if (! tree.isValid())
        return false;
    normaliseSlotTree (tree);
    // Written into a separate block, so on failure the caller's blob stays as it was.
    juce::MemoryBlock written;
    if (! stateTreeToBlob (tree, written))
        return false;
    blob = std::move (written);
    return true;
}

Base64Decode decodeBase64Checked (const juce::String& text, juce::MemoryBlock& result)
{
    const auto dot = text.indexOfChar ('.');
    if (dot < 0)
        return Base64Decode::noDot;

    // The framework's own decoder reads the count after leading white space too.
    const auto sizeText = text.substring (0, dot).trim();
    // At most nine digits, so the count stays below one billion. The cap test comes before the
    // multiplication, so only small counts are multiplied.
    if (sizeText.isEmpty() || ! sizeText.containsOnly ("0123456789") || sizeText.length() > 9)
        return Base64Decode::refused;

    const auto announced = (size_t) sizeText.getLargeIntValue();
    const auto encodedChars = (size_t) (text.length() - dot - 1);
    // Each base64 character carries 6 bits, and 8 bits of slack are allowed. "3.AAAA" has 4
    // characters: it needs 24 bits against 32 allowed, so it is decoded; an announced 5 needs 40
    // bits and is refused.
    if (announced > maxSlotBlobBytes || announced * 8 > encodedChars * 6 + 8)
        return Base64Decode::refused;

    juce::MemoryBlock decoded;
    if (! decoded.fromBase64Encoding (text))
        return Base64Decode::refused;
    result = std::move (decoded);
    return Base64Decode::decoded;
}
} // namespace quor

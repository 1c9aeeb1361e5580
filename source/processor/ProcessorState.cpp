// Slots, dirty tracking and the host state of QuorAudioProcessor.
#include "presets/SafeXml.h"
#include "processor/PluginProcessor.h"
#include "processor/SlotBank.h"
#include "processor/SlotState.h"

namespace
{
// The tree property that mirrors which slot is live; rewritten after every replace of the tree or
// slot switch.
const juce::Identifier isStateAProperty ("isStateA");

// Flags are written as "1" or "0", which restoreHostState reads back with getBoolAttribute and
// getIntAttribute.
juce::String flagText (bool on) { return on ? "1" : "0"; }
} // namespace

//==============================================================================
// Dirty tracking

bool QuorAudioProcessor::isSlotDirty (int slot) const noexcept { return changes.isDirty (slot); }

void QuorAudioProcessor::setSlotDirty (int slot, bool dirty) noexcept { changes.setDirty (slot, dirty); }

bool QuorAudioProcessor::slotHasBaseline (int slot) const noexcept { return changes.hasBaseline (slot); }

float QuorAudioProcessor::getBaselineValue (int slot, int index) const noexcept
{
    return changes.baselineValue (slot, index);
}

juce::String QuorAudioProcessor::getBaselineSignature (int slot) const { return slots.baselineSignature (slot); }

void QuorAudioProcessor::setBaselineSignature (int slot, const juce::String& text)
{
    // The text is kept both in the slot bank, where it is saved with the host state, and parsed
    // into the tracker, which compares against it.
    slot = quor::clampSlot (slot);
    slots.setBaselineSignature (slot, text);
    changes.parseBaselineSignature (slot, text);
}

void QuorAudioProcessor::updateDirtyFlag (int slot)
{
    // Only a change of the dirty state reported by refresh sends a notification.
    if (changes.refresh (slot))
        notifyStateChanged();
}

void QuorAudioProcessor::ensureBaseline (int slot)
{
    slot = quor::clampSlot (slot);
    if (changes.hasBaseline (slot))
        return;

    // A saved signature is parsed first, so a restored baseline wins over the live values.
    const auto signature = getBaselineSignature (slot);
    if (signature.isNotEmpty())
        changes.parseBaselineSignature (slot, signature);

    // Only the active slot's values are live; an inactive slot gets its baseline when it
    // becomes active.
    if (! changes.hasBaseline (slot) && slot == activeSlot())
        captureBaseline (slot);
}

void QuorAudioProcessor::captureBaseline (int slot)
{
    slot = quor::clampSlot (slot);
    // Suppressed while the baseline is taken, so parameter callbacks fired meanwhile do not judge
    // the slot against a half-written baseline.
    suppressDirtyTracking();
    setBaselineSignature (slot, changes.takeLiveBaseline (slot));
    clearDirtySuppression();
}

void QuorAudioProcessor::suppressDirtyTracking() { changes.suppress(); }

bool QuorAudioProcessor::isDirtyTrackingSuppressed() const noexcept { return changes.isSuppressed(); }

void QuorAudioProcessor::clearDirtySuppression() noexcept { changes.clearSuppression(); }

void QuorAudioProcessor::notifyStateChanged()
{
    // Coalesces: however many calls come before the message thread runs, only the first triggers
    // an update and one change message is sent.
    if (! changeNotificationPending.exchange (true))
        triggerAsyncUpdate();
}

void QuorAudioProcessor::handleAsyncUpdate()
{
    // Clearing the flag before sending lets a notify made during the send trigger a fresh update.
    if (changeNotificationPending.exchange (false))
        sendChangeMessage();
}

void QuorAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // Untracked parameters, and every change while suppressed, leave the dirty flag alone; a
    // tracked change is judged against the active slot only.
    if (! isDirtyTrackingSuppressed() && quor::trackedParameterIndex (parameterID) >= 0)
        updateDirtyFlag (activeSlot());
}

//==============================================================================
// Slots

void QuorAudioProcessor::captureLiveState (juce::MemoryBlock& blob)
{
    auto copy = apvts.copyState();
    // Each captured copy is marked with the sentinel version and normalised, so stored slots share
    // one form.
    copy.setProperty (quor::filterOffSentinelsVersionProperty, 1, nullptr);
    quor::normaliseSlotTree (copy);
    quor::stateTreeToBlob (copy, blob);
}

bool QuorAudioProcessor::isValidStateBlob (const juce::MemoryBlock& blob) const
{
    const auto tree = quor::blobToStateTree (blob);
    // Valid only if it parses and has the same root type as the live tree, which turns away blobs
    // of other state formats.
    return tree.isValid() && tree.getType() == apvts.state.getType();
}

bool QuorAudioProcessor::applyStateToLive (const juce::MemoryBlock& blob)
{
    auto tree = quor::blobToStateTree (blob);
    if (! tree.isValid())
        return false;

    // Older sentinels are migrated before normalising, so a state saved before the version mark
    // reads the same way as a new one.
    quor::migrateFilterOffSentinels (tree);
    quor::normaliseSlotTree (tree);
    const auto live = apvts.copyState();
    quor::keepLiveBypass (live, tree, quor::ParamIds::bypassOn);
    // A value the state lacks (or held as a non-number) keeps its live value instead of
    // falling back to the default.
    quor::addMissingParamNodes (live, tree);

    // After the replace, applyParametersNow brings the engine to the new values at once instead of
    // at its next block.
    apvts.replaceState (tree);
    // The replaced tree carries whatever isStateA it was saved with, so it is set from the active
    // slot.
    apvts.state.setProperty (isStateAProperty, isActiveSlotA(), nullptr);
    applyParametersNow();
    return true;
}

bool QuorAudioProcessor::loadSlotState (int slot, const juce::MemoryBlock& blob)
{
    slot = quor::clampSlot (slot);
    if (! isValidStateBlob (blob))
        return false;

    auto tree = quor::blobToStateTree (blob);
    if (tree.getType() != apvts.state.getType())
        return false;

    // Stored in normalised form, so both the slot bank and the live apply see the same blob.
    quor::normaliseSlotTree (tree);
    juce::MemoryBlock normalised;
    if (! quor::stateTreeToBlob (tree, normalised))
        return false;

    slots.store (slot, juce::MemoryBlock (normalised));

    // Only the active slot touches the live parameters; an inactive slot is just stored.
    if (slot == activeSlot())
        return applyStateToLive (normalised);
    return true;
}

bool QuorAudioProcessor::getSlotState (int slot, juce::MemoryBlock& blob)
{
    slot = quor::clampSlot (slot);
    // An inactive slot's stored blob is returned as is; the active one is taken fresh from the
    // live tree.
    if (slot != activeSlot())
    {
        blob = slots.storedState (slot);
        return isValidStateBlob (blob);
    }

    // Flushed under the tree's lock, so a parameter moved just now is not lost.
    auto copy = apvts.copyState();
    copy.setProperty (quor::filterOffSentinelsVersionProperty, 1, nullptr);
    quor::normaliseSlotTree (copy);
    if (! quor::stateTreeToBlob (copy, blob))
        return false;
    return isValidStateBlob (blob);
}

void QuorAudioProcessor::switchToSlotA() { switchToSlot (0); }

void QuorAudioProcessor::switchToSlotB() { switchToSlot (1); }

void QuorAudioProcessor::switchToSlot (int target)
{
    if (activeSlot() == target)
        return;

    // The slot being left keeps the live values: for target 1 the live state goes into slot 0.
    slots.storeLiveState (1 - target);
    const auto incoming = slots.storedState (target);

    // The apply's parameter callbacks would judge the slot being left by the incoming values.
    suppressDirtyTracking();
    // An empty incoming state leaves the live values as they are, so the new slot takes over the
    // old slot's values.
    if (! incoming.isEmpty())
        applyStateToLive (incoming);

    slots.setActiveSlot (target);
    // Rewritten after setActiveSlot, since applyStateToLive wrote the property while the old slot
    // was still active.
    apvts.state.setProperty (isStateAProperty, target == 0, nullptr);

    // The baseline is settled before refreshing the flag, so a slot without one is judged against
    // values captured from its own state.
    ensureBaseline (target);
    updateDirtyFlag (target);
    clearDirtySuppression();
    notifyStateChanged();
}

bool QuorAudioProcessor::copySlot (int from, int to)
{
    from = quor::clampSlot (from);
    to = quor::clampSlot (to);
    // Copying a slot onto itself succeeds with nothing done.
    if (from == to)
        return true;

    juce::MemoryBlock blob;
    if (! getSlotState (from, blob))
        return false;

    std::vector<float> baseline;
    // The source's baseline and flags are read before the load, which may replace the live state.
    getSlotBaseline (from, baseline);

    if (! loadSlotState (to, blob))
        return false;

    // The target takes the source's preset path, dirty flag and baseline, so it reads as the same
    // preset in the same state.
    setSlotPresetInfo (to, getSlotPresetPath (from), isSlotDirty (from), slotHasBaseline (from), baseline);
    return true;
}

bool QuorAudioProcessor::resetSlotToDefault (int slot)
{
    slot = quor::clampSlot (slot);

    auto tree = apvts.copyState();
    // The tree is built from the live copy with parameter values written in by
    // writeParameterValuesToTree.
    quor::writeParameterValuesToTree (tree, apvts);
    quor::normaliseSlotTree (tree);

    juce::MemoryBlock blob;
    if (! quor::stateTreeToBlob (tree, blob))
        return false;
    if (! loadSlotState (slot, blob))
        return false;

    // Only the active slot has live values to take a baseline from; an inactive slot's baseline is
    // cleared and taken when it becomes active.
    if (slot == activeSlot())
        captureBaseline (slot);
    else
        setBaselineSignature (slot, {});

    setSlotPresetPath (slot, quor::defaultPresetId);
    // Cleared after the baseline work, so a reset slot always reads as clean.
    changes.setDirty (slot, false);
    notifyStateChanged();
    return true;
}

void QuorAudioProcessor::setSlotPresetInfo (int slot, const juce::String& presetId, bool dirty, bool hasBaselineFlag,
                                            const std::vector<float>& values)
{
    slot = quor::clampSlot (slot);

    // A blank or whitespace id becomes the default, and any id whose preset file is missing is
    // replaced by validatedPresetId.
    auto id = presetId.trim();
    if (id.isEmpty())
        id = quor::defaultPresetId;
    id = validatedPresetId (id);

    setSlotPresetPath (slot, id);
    changes.setDirty (slot, dirty);
    // Without the baseline flag the signature is cleared, so the slot gets a new baseline when it
    // is next ensured.
    setBaselineSignature (slot, hasBaselineFlag ? quor::ChangeTracker::signatureOf (values) : juce::String());

    notifyStateChanged();
}

void QuorAudioProcessor::getSlotBaseline (int slot, std::vector<float>& values) const
{
    changes.copyBaseline (slot, values);
}

juce::String QuorAudioProcessor::getSlotPresetPath (int slot) const { return slots.presetPath (slot); }

void QuorAudioProcessor::setSlotPresetPath (int slot, const juce::String& presetId)
{
    slots.setPresetPath (slot, presetId);
}

//==============================================================================
// Host state

void QuorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto info = slots.info();
    const auto& paths = info.presetPaths;
    const auto& signatures = info.baselineSignatures;

    auto* bypass = apvts.getRawParameterValue (quor::ParamIds::bypassOn);
    // The bypass is saved once for the whole state, outside both slots.
    const bool bypassOn = bypass != nullptr && bypass->load() > 0.5f;

    juce::XmlElement document ("QuorState");
    document.setAttribute ("isStateA", flagText (isActiveSlotA()));
    document.setAttribute ("uiShortcutsEnabled", flagText (uiShortcutsEnabled.load()));
    document.setAttribute ("globalBypassOn", flagText (bypassOn));
    // Preset paths are written under two names each; restoreHostState prefers the longer name and
    // falls back to the shorter one.
    document.setAttribute ("presetAPath", paths[0]);
    document.setAttribute ("presetBPath", paths[1]);
    document.setAttribute ("presetA", paths[0]);
    document.setAttribute ("presetB", paths[1]);
    document.setAttribute ("dirtyA", flagText (isSlotDirty (0)));
    document.setAttribute ("dirtyB", flagText (isSlotDirty (1)));
    document.setAttribute ("baseA", signatures[0]);
    document.setAttribute ("baseB", signatures[1]);

    // The active slot's entry is taken from the live values, so moves since the last switch are
    // saved.
    const auto states = slots.statesWithLiveActive();
    document.createNewChildElement ("STATE_A")->addTextElement (states[0].toBase64Encoding());
    document.createNewChildElement ("STATE_B")->addTextElement (states[1].toBase64Encoding());

    copyXmlToBinary (document, destData);
}

void QuorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Host data is outside input: whatever it holds, nothing may escape to the host.
    try
    {
        // Every exception from parsing or applying is swallowed, and the state stays as far as the
        // restore got.
        restoreHostState (data, sizeInBytes);
    }
    catch (...)
    {
    }
}

void QuorAudioProcessor::restoreHostState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto document = quor::safexml::parseBinary (data, (size_t) sizeInBytes);
    if (document == nullptr || ! document->hasTagName ("QuorState"))
        return;

    // Takes the long attribute, then the short one, and uses the default preset when neither is
    // there.
    auto presetId = [&document] (const char* pathName, const char* shortName)
    {
        if (document->hasAttribute (pathName))
            return document->getStringAttribute (pathName);
        if (document->hasAttribute (shortName))
            return document->getStringAttribute (shortName);
        return juce::String (quor::defaultPresetId);
    };
    setSlotPresetPath (0, presetId ("presetAPath", "presetA"));
    setSlotPresetPath (1, presetId ("presetBPath", "presetB"));

    setSlotDirty (0, document->getBoolAttribute ("dirtyA", false));
    setSlotDirty (1, document->getBoolAttribute ("dirtyB", false));

    setBaselineSignature (0, document->getStringAttribute ("baseA"));
    setBaselineSignature (1, document->getStringAttribute ("baseB"));

    uiShortcutsEnabled = document->getIntAttribute ("uiShortcutsEnabled", 1) != 0;
    // Read now but applied last, so applying the slot states cannot override the saved bypass.
    const auto bypassFlag = document->getIntAttribute ("globalBypassOn", 0);

    const char* childNames[2] = { "STATE_A", "STATE_B" };
    for (int slot = 0; slot < 2; ++slot)
    {
        auto* child = document->getChildByName (childNames[slot]);
        // A missing child leaves that slot's stored state as it was.
        if (child == nullptr)
            continue;

        auto blob = slots.storedState (slot);

        // Decoded into a local block, never under the lock.
        switch (quor::decodeBase64Checked (child->getAllSubText(), blob))
        {
            case quor::Base64Decode::noDot:
                break;
            case quor::Base64Decode::refused:
                // A refused decode empties the slot.
                blob.reset();
                break;
            case quor::Base64Decode::decoded:
                break;
        }

        // A slot that does not parse, or that holds something other than our parameters, is emptied.
        if (! blob.isEmpty() && (! quor::normaliseSlotBlob (blob) || ! isValidStateBlob (blob)))
            blob.reset();

        slots.store (slot, std::move (blob));
    }

    // A missing isStateA attribute makes slot A active.
    slots.setActiveSlot (document->getBoolAttribute ("isStateA", true) ? 0 : 1);

    const auto active = slots.storedState (activeSlot());
    // An empty active slot keeps the current live values.
    if (! active.isEmpty())
        applyStateToLive (active);

    // The baseline is settled from the restored signature before the dirty flag is refreshed.
    ensureBaseline (activeSlot());
    updateDirtyFlag (activeSlot());
    clearDirtySuppression();

    if (auto* bypass = apvts.getParameter (quor::ParamIds::bypassOn))
    {
        const auto target = bypassFlag != 0 ? 1.0f : 0.0f;
        // Set only when it differs, which spares the host a change notification.
        if (bypass->getValue() != target)
            bypass->setValueNotifyingHost (target);
    }

    // Set from the restored active slot, since applyStateToLive may have left another value.
    apvts.state.setProperty (isStateAProperty, isActiveSlotA(), nullptr);
    notifyStateChanged();
}

/*
 * Runs preset browsing for the header bar: stepping with "<" and ">", the fading callout list with
 * folder, save and delete rows, and loading a preset into the active A/B slot. For each slot it
 * keeps two ids: the processor's id as last read, and the id to show. It also keeps each slot's
 * dirty flag in an atomic. The processor stays the owner of this state: a load writes the new id
 * and a fresh baseline back to it, and shownPresetId re-reads a slot whose processor id changed.
 * presetLoadBusy blocks stepping, list toggles from the display and nested loads while a load
 * runs. After a close, a 220 ms lockout keeps the list from reopening.
 */
#include "ui/editor/PresetBrowser.h"

#include "presets/PresetFolderScan.h"
#include "ui/components/FadingCallout.h"
#include "ui/components/UiClock.h"
#include "ui/dialogs/DialogFunctions.h"
#include "ui/dialogs/PresetCalloutContent.h"

#include <algorithm>

namespace
{
// Each visible callout row adds 28 pixels to the list's height.
constexpr int calloutRowHeight = 28;
constexpr juce::uint32 calloutReopenLockoutMs = 220;

juce::uint32 now() noexcept { return quor::ui::UiClock::millisecondCounter(); }
} // namespace

// An empty path is rejected before the file system is asked.
bool PresetBrowser::existsAsRegularFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

PresetBrowser::PresetBrowser (QuorAudioProcessor& p, juce::Component& e, quor::HeaderBar& bar,
                              juce::ComponentListener& listener, const std::atomic<bool>& editorClosing)
    : processor (p)
    , editor (e)
    , headerBar (bar)
    , boxListener (listener)
    , isClosing (editorClosing)
    , presetManager (p.presetManager.get())
{
    // Both slots' ids and dirty flags are read from the processor up front, so the first display
    // matches it. Without a preset manager the scan is skipped here.
    for (int s = 0; s < 2; ++s)
    {
        takeSlotPresetId (s);
        slotDirtyCache[s].store (processor.isSlotDirty (s));
    }
    if (presetManager != nullptr)
        rescanPresets();
}

// The list's callbacks check a weak reference, but the box itself is dismissed here so it does not
// outlive the browser.
PresetBrowser::~PresetBrowser() { closePresetCallout(); }

//==============================================================================
void PresetBrowser::rescanPresets()
{
    if (presetManager == nullptr)
        return;

    presetList = quor::listLoadablePresets (*presetManager);
    // The list counts as built even when the scan found nothing, so an empty folder is not
    // rescanned on every step.
    presetListBuilt = true;
}

void PresetBrowser::stepPreset (int step)
{
    if (presetLoadBusy)
        return;

    if (! presetListBuilt)
        rescanPresets();

    if (presetList.empty())
        return;

    const auto n = static_cast<int> (presetList.size());
    auto current = shownPresetId (processor.activeSlot());

    if (current.isEmpty())
        current = presetList.front().id;

    // An exact match first: ids that differ only in case are different files here.
    auto index = -1;

    for (int i = 0; i < n && index < 0; ++i)
        if (presetList[static_cast<size_t> (i)].id == current)
            index = i;

    // Only when no exact match exists is a case-insensitive match accepted.
    for (int i = 0; i < n && index < 0; ++i)
        if (presetList[static_cast<size_t> (i)].id.equalsIgnoreCase (current))
            index = i;

    // With no match at all, stepping starts from the first entry.
    index = juce::jmax (index, 0);
    // Wraps in both directions for any step. With n = 5, index 0 and step -1, (5 + 0 - 1) % 5 = 4,
    // so "<" on the first preset loads the last. The outer + n and % keep larger negative steps in
    // range.
    const auto next = ((n + index + step) % n + n) % n;
    loadPreset (presetList[static_cast<size_t> (next)].id);
}

void PresetBrowser::togglePresetCallout()
{
    if (isClosing)
        return;

    if (presetCallout != nullptr)
    {
        closePresetCallout();
        // A close by toggle starts the lockout, so a second toggle within 220 ms does nothing.
        startCalloutReopenLockout();
        return;
    }

    if (! isCalloutReopenLocked())
        openPresetCallout();
}

void PresetBrowser::presetDisplayClicked()
{
    if (! presetLoadBusy)
        togglePresetCallout();
}

void PresetBrowser::forget (juce::Component& component) noexcept
{
    // The box may be deleted outside the browser; this drops the pointer to it, and any other
    // component is ignored.
    if (presetCallout.getComponent() == &component)
        presetCallout = nullptr;
}

void PresetBrowser::refreshPresetBarHover()
{
    // While the list is showing, the preset bar keeps its highlight; otherwise the header releases
    // it.
    if (auto* box = presetCallout.getComponent(); box != nullptr && box->isShowing())
        return;
    headerBar.releasePresetHighlight();
}

void PresetBrowser::startCalloutReopenLockout() { calloutReopenNotBefore = now() + calloutReopenLockoutMs; }

bool PresetBrowser::isCalloutReopenLocked() const
{
    // Until a close has been recorded there is no lockout at all.
    return calloutReopenNotBefore.has_value()
           && quor::ui::UiClock::isInsideWindow (now(), *calloutReopenNotBefore, calloutReopenLockoutMs);
}

void PresetBrowser::openPresetCallout()
{
    // This runs before the guards below, so the A/B menu closes even when the list then does not
    // open.
    if (onListOpening)
        onListOpening();

    if (isClosing || presetLoadBusy)
        return;

    if (! presetListBuilt)
        rescanPresets();

    if (presetManager == nullptr)
        return;

    // Opening while a list is already open closes it instead, and starts the lockout as a toggle
    // does.
    if (presetCallout != nullptr)
    {
        closePresetCallout();
        startCalloutReopenLockout();
        return;
    }

    auto groups = quor::groupPresetsByFolder (presetList);

    std::vector<juce::String> folderNames;
    for (const auto& group : groups.folders)
        folderNames.push_back (group.first);

    // Folders are sorted, then "Factory" (in any case) is rotated to the front while the others
    // keep their order: [Bass, Factory, Vocals] becomes [Factory, Bass, Vocals].
    std::sort (folderNames.begin(), folderNames.end(), quor::folderNameLess);
    const auto factory = std::find_if (folderNames.begin(), folderNames.end(),
                                       [] (const auto& name) { return name.equalsIgnoreCase ("Factory"); });

    if (factory != folderNames.end())
        std::rotate (folderNames.begin(), factory, std::next (factory));

    using Row = ZavDialog::PresetCalloutRow;
    const auto activeId = shownPresetId (processor.activeSlot());
    std::vector<Row> rows;
    rows.reserve (256);
    auto visibleRows = 0;

    for (const auto& folder : folderNames)
    {
        rows.push_back ({ Row::folderHeader, folder, folder.toUpperCase(), false, false });
        ++visibleRows;
        // A folder missing from folderExpanded counts as expanded. A collapsed folder still adds
        // its preset rows, but they do not count toward the height. The content receives the same
        // map.
        const auto expansion = folderExpanded.find (folder);
        const auto expanded = expansion == folderExpanded.end() || expansion->second;

        for (const auto& entry : groups.folders[folder])
        {
            rows.push_back (
                { Row::preset, entry.id, entry.name, entry.id == activeId, quor::isFactoryPresetId (entry.id) });

            if (expanded)
                ++visibleRows;
        }
    }

    // The separator, save and delete rows are always added and always counted.
    rows.push_back ({ Row::separator, {}, {}, false, false });
    rows.push_back ({ Row::savePreset, {}, {}, false, false });
    rows.push_back ({ Row::deleteCurrentPreset, {}, {}, false, false });
    visibleRows += 3;

    // The delete row is enabled only when the shown preset is not a factory one.
    const auto deleteEnabled = ! quor::isFactoryPresetId (activeId);
    // The row callbacks can run after the browser is gone, so each one checks this weak reference
    // first.
    const juce::WeakReference<PresetBrowser> safeThis (this);

    auto content = std::make_unique<ZavDialog::PresetCalloutContent> (
        std::move (rows),
        [safeThis] (const juce::String& id)
        {
            if (safeThis != nullptr)
                safeThis->loadPreset (id);
        },
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->requestSavePreset();
        },
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->requestDeleteCurrentPreset();
        },
        deleteEnabled, &folderExpanded,
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->closePresetCallout();
        });

    headerBar.holdPresetHighlight();

    // Height is 28 pixels per visible row, capped at 392, plus 8: 10 rows give 288, and 20 rows
    // give 400.
    const auto h = juce::jmin (calloutRowHeight * visibleRows, 392) + 8;
    const auto bounds = headerBar.presetListArea (h);
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    auto* contentComponent = content.get();
    contentComponent->setSize (w, h);

    // Places the box and tells the content where it sits. The same bounds are applied again after
    // 1 ms and 30 ms; a box deleted by then is skipped.
    const auto place = [contentComponent, bounds, x, y, w] (juce::CallOutBox& box)
    {
        box.setBounds (bounds);
        contentComponent->calloutPosition = { x, y };
        contentComponent->calloutWidth = juce::jmax (w, 1);
        contentComponent->hasCalloutPosition = true;

        juce::Component::SafePointer<juce::CallOutBox> safeBox (&box);

        for (auto delayMs : { 1, 30 })
        {
            juce::Timer::callAfterDelay (delayMs,
                                         [safeBox, bounds]
                                         {
                                             if (safeBox != nullptr)
                                                 safeBox->setBounds (bounds);
                                         });
        }
    };

    // The launch anchor is a one-pixel-high strip at the list's top left, as wide as the list.
    auto& box = quor::ui::launchFadingCallout (std::move (content), { x, y, w, 1 }, editor, listLookAndFeel,
                                               boxListener, "presetList", place);
    presetCallout = &box;
    if (onListOpened)
        onListOpened();
}

void PresetBrowser::closePresetCallout()
{
    // May hand the call to the message thread and return at once; the real close then runs there.
    if (quor::ui::deferToMessageThread (*this, &PresetBrowser::closePresetCallout, isClosing))
        return;

    if (auto* box = getPresetCallout())
    {
        // Any running fade is cancelled, and the editor's listener and this browser's
        // look-and-feel are detached before the dismiss, so the box no longer points back at them.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (&boxListener);
        box->setLookAndFeel (nullptr);
        box->dismiss();
    }

    presetCallout = nullptr;

    // While the editor closes, only the preset buttons are repainted; otherwise the highlight is
    // refreshed against the now-closed list.
    if (isClosing)
    {
        headerBar.repaintPresetButtons();
    }
    else
    {
        refreshPresetBarHover();
    }
}

void PresetBrowser::loadPreset (const juce::String& requestedId)
{
    // Nothing happens while the editor closes, without a preset manager, for an empty id, or while
    // another load runs.
    if (isClosing || presetManager == nullptr || requestedId.isEmpty() || presetLoadBusy)
        return;

    presetLoadBusy = true;
    // The busy flag is cleared on every return path, including the early ones below.
    const juce::ScopeGuard clearBusy { [this] { presetLoadBusy = false; } };

    if (onLoading)
        onLoading();
    const auto slot = processor.activeSlot();
    auto* bypass = processor.apvts.getParameter (quor::ParamIds::bypassOn);
    // The bypass is read before the file loads, so it can be restored after the file's values
    // arrive.
    const auto wasBypassed = bypass != nullptr && bypass->getValue() > 0.5f;

    auto id = requestedId;
    auto file = presetManager->resolvePresetFile (id);

    // A missing file falls back to the default preset, and the id is swapped too, so the slot
    // records what was really loaded.
    if (! existsAsRegularFile (file))
    {
        const auto fallback = presetManager->resolvePresetFile (quor::defaultPresetId);

        if (existsAsRegularFile (fallback))
        {
            id = quor::defaultPresetId;
            file = fallback;
        }
    }

    if (! existsAsRegularFile (file))
    {
        // Nothing loaded, not even the default: the display shows "Default", while the slot, and
        // so the host's state, keeps the id of the preset it still holds.
        presetPaths[slot] = quor::defaultPresetId;
        updatePresetDisplay();
        return;
    }

    presetManager->loadPresetFile (file);

    // A preset never changes the bypass. Put it back before the engine takes the new values, so
    // a bypassed signal never sees the file's bypass state, not even for one block.
    if (bypass != nullptr)
    {
        const auto target = wasBypassed ? 1.0f : 0.0f;

        if (bypass->getValue() != target)
            bypass->setValueNotifyingHost (target);
    }

    processor.applyParametersNow();
    if (onPresetApplied)
        onPresetApplied();

    // The slot takes the id actually loaded (the default one after a fallback), and the browser
    // then re-reads it.
    processor.setSlotPresetPath (slot, id);
    takeSlotPresetId (slot);

    headerBar.flashPresetDisplay();

    // The baseline is captured after the new values apply, so the slot reads as clean against the
    // preset just loaded.
    processor.captureBaseline (slot);
    slotDirtyCache[slot] = processor.isSlotDirty (slot);
    updatePresetDisplay();
    processor.updateHostDisplay();
}

bool PresetBrowser::noteDirty (int slot, bool dirty) noexcept
{
    // exchange returns the old value, so this is true only on a change: cached false with dirty
    // true gives true, and the same call again gives false.
    return slotDirtyCache[quor::clampSlot (slot)].exchange (dirty) != dirty;
}

void PresetBrowser::refreshSlotFromProcessor (int slot)
{
    const int s = quor::clampSlot (slot);
    takeSlotPresetId (s);
    slotDirtyCache[s].store (processor.isSlotDirty (s));
    updatePresetDisplay();
}

void PresetBrowser::takeSlotPresetId (int slot)
{
    // Both copies are equal after a read. presetPaths alone can then change, for example to the
    // default id when nothing could be loaded.
    processorPresetPaths[slot] = processor.getSlotPresetPath (slot);
    presetPaths[slot] = processorPresetPaths[slot];
}

juce::String PresetBrowser::shownPresetId (int slot)
{
    // A state the host restored meanwhile brings the processor's id: that shows again.
    const int s = quor::clampSlot (slot);
    if (processor.getSlotPresetPath (s) != processorPresetPaths[s])
        takeSlotPresetId (s);

    const auto& id = presetPaths[s];
    // With no list to check against, the stored id is returned as it is, even when empty.
    if (presetList.empty())
        return id;

    const auto listed = [this] (const juce::String& wanted)
    {
        return std::any_of (presetList.begin(), presetList.end(),
                            [&wanted] (const auto& entry) { return entry.id.equalsIgnoreCase (wanted); });
    };

    // Falls back step by step: the stored id if it is listed (ignoring case), else the default id
    // if it is listed, else the first entry.
    if (id.isNotEmpty() && listed (id))
        return id;
    return listed (quor::defaultPresetId) ? juce::String (quor::defaultPresetId) : presetList.front().id;
}

void PresetBrowser::updatePresetDisplay()
{
    if (presetList.empty())
    {
        headerBar.showPresetName ("Default");
        return;
    }

    const int slot = processor.activeSlot();
    const auto id = shownPresetId (slot);
    juce::String folder, name;

    // An id that does not split into folder and name is shown whole.
    if (! quor::splitPresetId (id, folder, name))
        name = id;

    // A dirty slot gets " *" appended, for example "Warm *".
    if (slotDirtyCache[slot].load())
        name << " *";

    headerBar.showPresetName (name);
}

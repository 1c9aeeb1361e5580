#pragma once

#include "ui/dialogs/HoverListBox.h"
#include "ui/dialogs/PresetCalloutRow.h"

#include <functional>
#include <map>
#include <vector>

namespace ZavDialog
{
/** The content of the editor's preset callout: a shadowed panel holding a list of folder
    headers that collapse, presets, a separator and the "Save Preset" and "Delete Current Preset"
    rows. It knows nothing of preset files: rows, expansion map and callbacks come from the
    owner. */
class PresetCalloutContent : public juce::Component, public juce::ListBoxModel
{
public:
    /** `folderExpansion` may be null (the content then keeps its own map); the owner's map lets
        expansion states outlive the callout. */
    PresetCalloutContent (std::vector<PresetCalloutRow> rows, std::function<void (const juce::String&)> onSelect,
                          std::function<void()> onSave, std::function<void()> onDelete, bool deleteEnabled,
                          std::map<juce::String, bool>* folderExpansion, std::function<void()> onClose);
    ~PresetCalloutContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

    /** The rows the list shows now. */
    [[nodiscard]] const std::vector<PresetCalloutRow>& getVisibleRows() const noexcept { return visibleRows; }
    [[nodiscard]] HoverListBox& getListBox() noexcept { return presetListBox; }
    [[nodiscard]] bool isDeleteEnabled() const noexcept { return deleteEnabled; }

    /** Collapses or expands a header row's folder and resizes to the new row count. */
    void toggleFolder (const PresetCalloutRow& row);

    /** Where the enclosing callout box stays and its width (written by the owner once placed). */
    juce::Point<int> calloutPosition;
    int calloutWidth = 1;
    bool hasCalloutPosition = false;

private:
    bool isFolderExpanded (const PresetCalloutRow& row) const;
    void rebuildVisibleRows();
    void fitCalloutToRows();
    void scrollRowIntoView (int row);
    int firstVisibleCurrentPreset() const;
    void clickAndClose (const std::function<void()>& action);

    std::vector<PresetCalloutRow> visibleRows;
    std::vector<PresetCalloutRow> allRows;
    std::map<juce::String, bool>* folderExpansion;
    std::map<juce::String, bool> ownFolderExpansion;
    juce::String lastToggledFolder;
    bool folderJustToggled = false;

    std::function<void()> onClose;
    std::function<void (const juce::String&)> onSelect;
    std::function<void()> onSave;
    std::function<void()> onDelete;
    bool deleteEnabled;
    bool pendingInitialScroll = false;

    HoverListBox presetListBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};

/** The white tick drawn before the current preset. */
void drawPresetCheckMark (juce::Graphics& g, juce::Rectangle<float> area);

/** The folder outline drawn on a header row, at `opacity` (0..1). */
void drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> area, float opacity);
} // namespace ZavDialog

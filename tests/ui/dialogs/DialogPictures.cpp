// Writes pictures of the dialogs and the preset callout to PNG files, to be looked at after each
// visual change. Usage: quor_dialog_pictures [output folder]
#include "DialogTestEditor.h"
#include "ui/dialogs/DialogFunctions.h"
#include "ui/dialogs/PresetCalloutContent.h"

#include <iostream>

namespace
{
// The existing file is deleted first because a JUCE FileOutputStream writes after any bytes
// already in the file. Without this, a second run would append a new PNG behind the old one. The
// full path is printed so the person running the tool can find each picture.
void save (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    std::cout << file.getFullPathName() << "\n";
}

// Paints the component over a fixed diagonal gradient running from the top-left corner to the
// bottom-right corner. A translucent dialog overlay is then seen against something instead of
// against empty pixels. The image matches the component's size and starts cleared.
juce::Image snapshotOverBackdrop (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a6f8f), 0, 0, juce::Colour (0xffc8c2b4),
                                             static_cast<float> (c.getWidth()), static_cast<float> (c.getHeight()),
                                             false));
    g.fillAll();
    c.paintEntireComponent (g, false);
    return image;
}

// Builds a fixed callout list of 17 rows: a Factory header, ten presets flagged as factory with
// "Smooth" marked current, and a User header. The User folder holds two presets, one with a
// subfolder in its id. The list ends with the separator, save and delete action rows.
std::vector<ZavDialog::PresetCalloutRow> calloutRows()
{
    using Row = ZavDialog::PresetCalloutRow;
    std::vector<Row> rows;
    rows.push_back ({ Row::folderHeader, "Factory", "FACTORY", false, false });
    for (auto* name : { "Default", "808 Texture", "Acoustic Guitar Juice", "Crunchy Mess", "Exciting Mix Bus",
                        "Huge Drum Rooms", "I Like It Hot", "Kick Attack", "Smooth", "Sticky" })
        rows.push_back ({ Row::preset, juce::String ("Factory/") + name, name, juce::String (name) == "Smooth", true });
    rows.push_back ({ Row::folderHeader, "User", "USER", false, false });
    rows.push_back ({ Row::preset, "User/Drums/Kick", "Kick", false, false });
    rows.push_back ({ Row::preset, "User/Warm", "Warm", false, false });
    rows.push_back ({ Row::separator, {}, {}, false, false });
    rows.push_back ({ Row::savePreset, {}, {}, false, false });
    rows.push_back ({ Row::deleteCurrentPreset, {}, {}, false, false });
    return rows;
}

// The expansion map is taken by value, so the content's pointer to it stays valid for the whole
// call and no change reaches the caller's map. A negative hoverRow leaves the list unhovered.
void renderCallout (const juce::File& folder, const juce::String& name, std::map<juce::String, bool> expansion,
                    int hoverRow)
{
    // The callbacks are left empty because nothing is clicked. Only the width is forced, so the
    // content keeps the height it computed for its rows.
    ZavDialog::PresetCalloutContent content (calloutRows(), {}, {}, {}, false, &expansion, {});
    content.setSize (232, content.getHeight());

    if (hoverRow >= 0)
    {
        auto& list = content.getListBox();
        // The point is placed 10 pixels into the wanted row of 28-pixel rows. For example,
        // hoverRow 3 with no scroll gives y = 94. The scroll offset is subtracted because the list
        // can open scrolled toward the current preset, and the point must still land on the
        // intended row.
        const juce::Point<float> p (60.0f,
                                    static_cast<float> (hoverRow * 28 + 10 - list.getViewport()->getViewPositionY()));
        list.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &list, &list, juce::Time(), p, juce::Time(), 0, false));
    }

    // The 40 extra pixels give a 20-pixel margin on every side. The Graphics object lives in its
    // own block so it is finished before save writes the image.
    juce::Image image (juce::Image::ARGB, content.getWidth() + 40, content.getHeight() + 40, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff2a3d4a));
        g.setOrigin (20, 20);
        content.paintEntireComponent (g, false);
    }
    save (image, folder.getChildFile (name));
}
} // namespace

int main (int argc, char** argv)
{
    // JUCE's GUI subsystems must be running before any component, font or desktop call below is
    // used.
    juce::ScopedJuceInitialiser_GUI juce;
    // The first argument can be a relative or an absolute folder. Without an argument, the
    // pictures go into "dialog-pictures" under the working directory.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "dialog-pictures");
    folder.createDirectory();

    {
        // Each picture uses its own editor in its own block, so one dialog and its host are gone
        // before the next dialog is shown.
        quor::test::DialogTestEditor editor;
        ZavDialog::showConfirmDialog (&editor, "Delete Preset",
                                      "Are you sure you want to permanently delete\n\"Warm\"?", "Delete", "Cancel", {});
        save (snapshotOverBackdrop (editor), folder.getChildFile ("confirm-delete.png"));
    }
    {
        quor::test::DialogTestEditor editor;
        // This call passes an empty cancel label and is saved as the notice picture.
        ZavDialog::showConfirmDialog (&editor, "Invalid Name",
                                      "That preset name is not valid on macOS/Windows. Remove reserved characters or "
                                      "trailing dots/spaces.",
                                      "OK", "", {});
        save (snapshotOverBackdrop (editor), folder.getChildFile ("notice.png"));
    }
    {
        quor::test::DialogTestEditor editor;
        ZavDialog::showPresetNameDialog (&editor, "Save Preset", "Enter a name for the new preset", "My Preset", {});
        save (snapshotOverBackdrop (editor), folder.getChildFile ("name-dialog.png"));
    }

    // An empty expansion map leaves every folder open, and row 3 is hovered. The second picture
    // collapses only Factory and hovers nothing.
    renderCallout (folder, "callout-open.png", {}, 3);
    renderCallout (folder, "callout-factory-closed.png", { { "Factory", false } }, -1);
    return 0;
}

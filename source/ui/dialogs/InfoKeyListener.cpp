#include "InfoKeyListener.h"

namespace ZavDialog
{
InfoKeyListener::InfoKeyListener (juce::Component& targetToUse, std::function<bool()> shortcutsEnabledToUse,
                                  std::function<bool()> dialogOpenToUse)
    : target (&targetToUse)
    , shortcutsEnabled (std::move (shortcutsEnabledToUse))
    , dialogOpen (std::move (dialogOpenToUse))
{
}

InfoKeyListener::~InfoKeyListener() = default;

int InfoKeyListener::commandForKey (const juce::KeyPress& key) noexcept
{
    const auto mods = key.getModifiers();

    // Ctrl and Alt change the reported character differently from one platform to the next, and
    // those chords belong to the host: only plain and Shift letters are shortcuts.
    if (! (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown()))
    {
        switch (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()))
        {
            case 'i':
                return cmdToggleInfoPanel;
            case 'a':
                return cmdSwitchSlot;
            case 'b':
                return cmdToggleBypass;
            case 'c':
                return cmdCopySlot;
            case 'p':
                return cmdTogglePresetList;
            case 'm':
                return cmdNextMode;
            case 'd':
                return cmdToggleDualMono;
            case 'g':
                return cmdToggleV3Panel;
            default:
                break;
        }
    }

    if (mods.isShiftDown())
    {
        if (key.getKeyCode() == juce::KeyPress::rightKey)
            return cmdNextPreset;
        if (key.getKeyCode() == juce::KeyPress::leftKey)
            return cmdPreviousPreset;
    }

    return 0;
}

bool InfoKeyListener::isTextFieldFocused()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    for (auto* c = focused; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

bool InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (target == nullptr)
        return false;

    if (isTextFieldFocused())
        return false;

    // A dialog answers its own keys; nothing behind it may switch a slot or load a preset.
    if (dialogOpen && dialogOpen())
        return false;

    if (shortcutsEnabled && ! shortcutsEnabled())
        return false;

    const int command = commandForKey (key);

    if (command == 0)
        return false;

    target->handleCommandMessage (command);
    return true;
}
} // namespace ZavDialog

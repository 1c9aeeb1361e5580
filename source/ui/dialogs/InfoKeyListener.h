#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ZavDialog
{
/** The editor's keyboard command ids; always written in decimal. */
enum KeyCommand : int
{
    cmdToggleInfoPanel = 65233,
    cmdSwitchSlot = 65234,
    cmdToggleBypass = 65235,
    cmdCopySlot = 65236,
    cmdNextMode = 65237,
    cmdToggleDualMono = 65238,
    cmdTogglePresetList = 65242,
    cmdNextPreset = 65243,
    cmdPreviousPreset = 65244,
    cmdToggleV3Panel = 65245
};

/** Turns key presses that reach a window into keyboard commands and runs them at once by calling
    the target's handleCommandMessage. It knows nothing of what the commands do: the owner tells it
    whether shortcuts are switched on and whether a dialog is open. */
class InfoKeyListener : public juce::KeyListener
{
public:
    /** Sends commands to `target`; both conditions are asked at every key press, and an empty
        condition counts as "shortcuts on" and "no dialog open". */
    InfoKeyListener (juce::Component& target, std::function<bool()> shortcutsEnabled, std::function<bool()> dialogOpen);
    ~InfoKeyListener() override;

    /** Runs the key's command and returns true when the key is a shortcut and may act now;
        returns false so that the key travels on otherwise. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** The command a key stands for, or 0 when it is none: I, A, B, C, P, M, D, G in either case
        without Ctrl, Alt or Command, and Shift with the right or left arrow key. */
    [[nodiscard]] static int commandForKey (const juce::KeyPress& key) noexcept;

    /** True while keyboard focus is in a text field or inside one, where letters must type. */
    [[nodiscard]] static bool isTextFieldFocused();

private:
    juce::Component::SafePointer<juce::Component> target;
    std::function<bool()> shortcutsEnabled;
    std::function<bool()> dialogOpen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoKeyListener)
};
} // namespace ZavDialog

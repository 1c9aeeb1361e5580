/*
 * Checks InfoKeyListener against one fixed table of keys. commandForKey maps each key to a command
 * id, or to 0 for a key that is not a shortcut. keyPressed sends that id to the target as a
 * command message and returns whether it sent one. Passing nullptr for both predicates leaves
 * every shortcut in the table active. The other tests cover the two predicates given at
 * construction, a target destroyed before the key arrives, and a target destroyed by its own
 * command.
 */
#include "ui/dialogs/InfoKeyListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ZavDialog::InfoKeyListener;

/** Stands in for the editor: records the commands it is sent. */
struct CommandRecorder : juce::Component
{
    // The tests read received right after keyPressed returns, so they expect the command to be
    // delivered synchronously, in arrival order.
    void handleCommandMessage (int commandId) override { received.push_back (commandId); }
    std::vector<int> received;
};

struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    int expectedCommand; // 0: not a shortcut
};

// The key code and the text character are both the letter itself. An upper-case letter without the
// shift flag is used to show that case alone does not change the mapping.
juce::KeyPress letter (juce::juce_wchar c, int mods = 0)
{
    return juce::KeyPress (static_cast<int> (c), juce::ModifierKeys (mods), c);
}

// Arrow keys carry no text character.
juce::KeyPress arrow (int keyCode, int mods) { return juce::KeyPress (keyCode, juce::ModifierKeys (mods), 0); }

// Built once and shared by the tests. It pairs upper and lower case of the same letter, and shift
// with the right and left arrows, even with ctrl added. Plain arrows, shift with up, unmapped
// letters, digits, space, Return, and letters held with ctrl, alt or command all map to 0.
const std::vector<KeyCase>& keyTable()
{
    using M = juce::ModifierKeys;
    static const std::vector<KeyCase> cases {
        { "i", letter ('i'), 65233 },
        { "I", letter ('I', M::shiftModifier), 65233 },
        { "a", letter ('a'), 65234 },
        { "A", letter ('A'), 65234 },
        { "shift A", letter ('A', M::shiftModifier), 65234 },
        { "b", letter ('b'), 65235 },
        { "B", letter ('B'), 65235 },
        { "c", letter ('c'), 65236 },
        { "m", letter ('m'), 65237 },
        { "M", letter ('M'), 65237 },
        { "d", letter ('d'), 65238 },
        { "p", letter ('p'), 65242 },
        { "P", letter ('P'), 65242 },
        { "g", letter ('g'), 65245 },
        { "G", letter ('G'), 65245 },
        { "shift right", arrow (juce::KeyPress::rightKey, M::shiftModifier), 65243 },
        { "shift left", arrow (juce::KeyPress::leftKey, M::shiftModifier), 65244 },
        { "shift ctrl right", arrow (juce::KeyPress::rightKey, M::shiftModifier | M::ctrlModifier), 65243 },
        { "right alone", arrow (juce::KeyPress::rightKey, 0), 0 },
        { "left alone", arrow (juce::KeyPress::leftKey, 0), 0 },
        { "shift up", arrow (juce::KeyPress::upKey, M::shiftModifier), 0 },
        { "e", letter ('e'), 0 },
        { "E", letter ('E'), 0 },
        { "digit 1", letter ('1'), 0 },
        { "digit 0", letter ('0'), 0 },
        { "space", juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), 0 },
        { "return", juce::KeyPress (juce::KeyPress::returnKey, {}, '\r'), 0 },
        { "ctrl b", letter ('b', M::ctrlModifier), 0 },
        { "alt a", letter ('a', M::altModifier), 0 },
        { "command c", letter ('c', M::commandModifier), 0 },
        { "ctrl shift P", letter ('P', M::ctrlModifier | M::shiftModifier), 0 },
    };
    return cases;
}

TEST (InfoKeyListener, MapsEachKeyOfTheTableToItsCommandAndNothingElse)
{
    CommandRecorder target;
    InfoKeyListener listener (target, nullptr, nullptr);

    for (const auto& c : keyTable())
    {
        SCOPED_TRACE (c.name);
        target.received.clear();

        EXPECT_EQ (InfoKeyListener::commandForKey (c.key), c.expectedCommand);
        // keyPressed must report the key as used exactly when the table gives it a command, and
        // must send nothing otherwise.
        EXPECT_EQ (listener.keyPressed (c.key, &target), c.expectedCommand != 0);

        if (c.expectedCommand != 0)
            EXPECT_EQ (target.received, std::vector<int> { c.expectedCommand });
        else
            EXPECT_TRUE (target.received.empty());
    }
}

// Tries three states in which at least one predicate blocks: shortcuts off, a dialog open, and
// both at once.
TEST (InfoKeyListener, PassesEveryKeyOnWhileShortcutsAreOffOrADialogIsOpen)
{
    CommandRecorder target;
    bool shortcutsOn = true;
    bool dialogShown = false;
    InfoKeyListener listener (
        target, [&] { return shortcutsOn; }, [&] { return dialogShown; });

    for (auto [on, dialog] : { std::pair { false, false }, std::pair { true, true }, std::pair { false, true } })
    {
        shortcutsOn = on;
        dialogShown = dialog;

        for (const auto& c : keyTable())
        {
            SCOPED_TRACE (juce::String (c.name) + (on ? " shortcuts on" : " shortcuts off")
                          + (dialog ? " dialog open" : ""));
            EXPECT_FALSE (listener.keyPressed (c.key, &target));
        }
    }

    EXPECT_TRUE (target.received.empty());

    // With both predicates allowing again, one key must work. This shows that the refusals above
    // came from the predicates and not from a listener that had stopped working.
    shortcutsOn = true;
    dialogShown = false;
    EXPECT_TRUE (listener.keyPressed (letter ('b'), &target));
    EXPECT_EQ (target.received, std::vector<int> { 65235 });
}

// The listener outlives its target here, so keyPressed has to notice that the target is gone and
// decline the key instead of sending to it.
TEST (InfoKeyListener, PassesKeysOnOnceItsTargetIsGone)
{
    auto target = std::make_unique<CommandRecorder>();
    InfoKeyListener listener (*target, nullptr, nullptr);
    target.reset();

    EXPECT_FALSE (listener.keyPressed (letter ('a'), nullptr));
}

// The command resets the owning pointer and so deletes the target while keyPressed is still on the
// stack. The first press still returns true, and the second returns false because the target is
// gone.
TEST (InfoKeyListener, KeepsRunningWhenTheCommandDeletesItsTarget)
{
    struct SelfDeleting : juce::Component
    {
        void handleCommandMessage (int) override { owner.reset(); }
        std::unique_ptr<juce::Component>& owner;
        explicit SelfDeleting (std::unique_ptr<juce::Component>& o)
            : owner (o)
        {
        }
    };

    std::unique_ptr<juce::Component> owner;
    // SelfDeleting keeps a reference to owner, and resetting owner from inside the command is what
    // deletes the component.
    owner = std::make_unique<SelfDeleting> (owner);
    InfoKeyListener listener (*owner, nullptr, nullptr);

    EXPECT_TRUE (listener.keyPressed (letter ('g'), nullptr));
    EXPECT_EQ (owner, nullptr);
    EXPECT_FALSE (listener.keyPressed (letter ('g'), nullptr));
}
} // namespace

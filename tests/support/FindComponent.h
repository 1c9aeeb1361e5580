#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::test
{
/** The first component below `root` (depth first, root included) whose component id is `id` and
    whose type is T; null when there is none. Tests find the editor's parts this way rather than
    through its members. */
template <typename T = juce::Component>
T* findById (juce::Component& root, const juce::String& id)
{
    if (root.getComponentID() == id)
        if (auto* typed = dynamic_cast<T*> (&root))
            return typed;

    for (auto* child : root.getChildren())
        if (auto* found = findById<T> (*child, id))
            return found;

    return nullptr;
}
} // namespace quor::test

/*
 * Holds the factory preset names in the order of the embedded name table. ResourceTests builds its
 * expected table and its per-preset checks from this list, so adding, removing or renaming a
 * preset means changing it here as well.
 */
#pragma once

#include <vector>

namespace quor::test
{
/** The 20 factory presets in the order of the embedded name table. */
inline const std::vector<const char*>& factoryPresetNames()
{
    // A function-local static, built once on first use and then returned by reference.
    static const std::vector<const char*> names {
        "808 Texture",
        "Acoustic Guitar Juice",
        "Crunchy Mess",
        "Default",
        "Exciting Mix Bus",
        "Huge Drum Rooms",
        "I Like It Hot",
        "Kick Attack",
        "Loop Destroyer",
        "Loop Enhancer 1",
        "Loop Enhancer 2",
        "Master Touch",
        "Overheads Smoother",
        "Perfect Voice Leveler",
        "RockNRoll Vox",
        "Smooth",
        "Snare Top",
        "Sticky",
        "The One",
        "Vocal Push",
    };
    return names;
}
} // namespace quor::test

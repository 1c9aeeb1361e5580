#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace quor::ui
{
/** A picture of the plug-in's embedded resources by its resource name ("Quor_BG_png"), decoded on
    its first use and kept for the rest of the process, so that every later editor shares its
    pixels; invalid when there is no such resource or it does not decode. Callers draw the picture
    and never draw into it. Any thread. */
[[nodiscard]] juce::Image embeddedPicture (const char* resourceName);

/** Decodes those of the named pictures not yet kept, side by side on worker threads, and returns
    once all are kept: the first editor of a process waits for the slowest picture rather than
    for all of them in turn. */
void preloadEmbeddedPictures (std::initializer_list<const char*> resourceNames);

/** How many pictures this process has decoded so far: at most one per resource. */
[[nodiscard]] int embeddedPictureDecodeCount() noexcept;
} // namespace quor::ui

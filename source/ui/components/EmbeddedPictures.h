#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <thread>
#include <vector>

namespace quor::ui
{
/** A picture of the plug-in's embedded resources by its resource name ("Quor_BG_png"), decoded on
    its first use and kept for the rest of the process, so that every later editor shares its
    pixels; invalid when there is no such resource or it does not decode. Callers draw the picture
    and never draw into it. Any thread. */
[[nodiscard]] juce::Image embeddedPicture (const char* resourceName);

/** Decodes those of the named pictures not yet kept side by side on worker threads while it
    lives, so that the first editor of a process does its other work meanwhile; embeddedPicture
    waits for a picture still being decoded, and the destructor for all of them. */
class EmbeddedPicturePreload
{
public:
    explicit EmbeddedPicturePreload (std::initializer_list<const char*> resourceNames);
    ~EmbeddedPicturePreload();

    EmbeddedPicturePreload (const EmbeddedPicturePreload&) = delete;
    EmbeddedPicturePreload& operator= (const EmbeddedPicturePreload&) = delete;

private:
    std::vector<std::thread> workers;
};

/** How many pictures this process has decoded so far: at most one per resource. */
[[nodiscard]] int embeddedPictureDecodeCount() noexcept;
} // namespace quor::ui

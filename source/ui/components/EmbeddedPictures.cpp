/*
 * Keeps one entry per resource name in a process-wide map guarded by a mutex. Each entry's picture
 * is decoded once through its once-flag, by whichever thread gets there first. Entries are shared
 * pointers, so a caller keeps its entry while others are added. The preload starts a thread for
 * each name whose entry is not yet ready, and its destructor joins them all.
 */
#include "ui/components/EmbeddedPictures.h"

#include <BinaryData.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quor::ui
{
namespace
{
    struct Entry
    {
        std::once_flag decoded;
        std::atomic<bool> ready { false };
        juce::Image picture;
    };

    struct Store
    {
        std::mutex lock;
        // Never cleared: a handful of pictures, and the pixels handed out stay shared.
        std::map<std::string, std::shared_ptr<Entry>> entries;
        std::atomic<int> decodeCount { 0 };
    };

    Store& store()
    {
        static Store instance;
        return instance;
    }

    std::shared_ptr<Entry> entryFor (const char* resourceName)
    {
        auto& s = store();
        const std::lock_guard<std::mutex> guard (s.lock);
        auto& entry = s.entries[resourceName];
        if (entry == nullptr)
            entry = std::make_shared<Entry>();
        return entry;
    }

    juce::Image decode (const char* resourceName)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resourceName, size);
        if (data == nullptr)
            return {};
        // Counted only when the resource exists, even if its bytes then fail to decode.
        ++store().decodeCount;
        return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
    }
} // namespace

juce::Image embeddedPicture (const char* resourceName)
{
    const auto entry = entryFor (resourceName);
    // Callers that arrive during the decode wait for it instead of decoding again.
    std::call_once (entry->decoded,
                    [&]
                    {
                        entry->picture = decode (resourceName);
                        // Set after the picture is stored. An entry still being decoded is not
                        // ready, so the preload starts a worker for it that waits in call_once.
                        entry->ready = true;
                    });
    return entry->picture;
}

EmbeddedPicturePreload::EmbeddedPicturePreload (std::initializer_list<const char*> resourceNames)
{
    for (const auto* name : resourceNames)
        if (! entryFor (name)->ready)
            workers.emplace_back ([name] { (void) embeddedPicture (name); });
}

EmbeddedPicturePreload::~EmbeddedPicturePreload()
{
    for (auto& worker : workers)
        worker.join();
}

int embeddedPictureDecodeCount() noexcept { return store().decodeCount.load(); }
} // namespace quor::ui

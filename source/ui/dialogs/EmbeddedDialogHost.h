#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ZavDialog
{
/** Covers the whole editor, darkens what lies behind it, centres its dialog content and turns
    Escape and Return into results (0 and 1). Owns its content. */
class EmbeddedDialogHost : public juce::Component
{
public:
    /** Takes ownership of `content` (may be null) and shows it as a child. */
    explicit EmbeddedDialogHost (juce::Component* content);
    ~EmbeddedDialogHost() override;

    /** Replaces the result callback; an empty function clears it. */
    void setResultCallback (std::function<void (int)> callback);

    /** The dialog content, or null. */
    [[nodiscard]] juce::Component* getContent() const noexcept { return content.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    std::unique_ptr<juce::Component> content;
    std::function<void (int)> resultCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};

/** Creates the host for `content` (taking ownership) with an empty result callback; its size is
    left to the editor. */
std::unique_ptr<juce::Component> makeEmbeddedDialogHost (juce::Component* content);
} // namespace ZavDialog

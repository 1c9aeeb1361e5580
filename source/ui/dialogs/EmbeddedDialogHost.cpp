#include "ui/dialogs/EmbeddedDialogHost.h"

namespace ZavDialog
{
EmbeddedDialogHost::EmbeddedDialogHost (juce::Component* contentToOwn)
    : content (contentToOwn)
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (true);

    if (content != nullptr)
        addAndMakeVisible (*content);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    // The look-and-feel installed on the host belongs to the content: let go of it first.
    setLookAndFeel (nullptr);
    resultCallback = nullptr;

    if (content != nullptr)
        removeChildComponent (content.get());

    content.reset();
}

void EmbeddedDialogHost::setResultCallback (std::function<void (int)> callback)
{
    resultCallback = std::move (callback);
}

void EmbeddedDialogHost::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (static_cast<juce::uint8> (128)));
}

void EmbeddedDialogHost::resized()
{
    if (content == nullptr)
        return;

    auto w = content->getWidth();
    auto h = content->getHeight();

    if (w <= 0)
        w = 640;

    if (h <= 0)
        h = 384;

    content->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // The callback may close and delete this host: call a copy that lives on the stack and
    // touch no member afterwards.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (auto callback = resultCallback)
            callback (0);

        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (content == nullptr)
            return false;

        if (auto callback = resultCallback)
            callback (1);

        return true;
    }

    return false;
}

std::unique_ptr<juce::Component> makeEmbeddedDialogHost (juce::Component* content)
{
    return std::make_unique<EmbeddedDialogHost> (content);
}
} // namespace ZavDialog

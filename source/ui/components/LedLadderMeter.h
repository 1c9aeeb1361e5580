#pragma once

#include "ui/components/LedLevels.h"
#include "ui/components/MeterSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quor::ui
{
/** A two-column ladder of round LEDs that polls a MeterSource every 16 ms, applies its own
    ballistics, falls back to silence when no new block arrives, and repaints only when an LED
    visibly changed. Once nothing moves its timer stops and it only watches the source, every
    idleWatchMs, at a refresh of the screen it is on; it goes back to 16 ms ticks at the first
    change. VULedBar and GRLedBar set the direction, thresholds and colours. */
class LedLadderMeter : public juce::Component, public juce::Timer
{
public:
    /** Ticks without a new block after which the meter shows silence. */
    static constexpr int staleTickLimit = 6;

    /** Poll period while nothing moves: the source cannot wake the meter from the audio thread. */
    static constexpr int idleWatchMs = 100;

    /** Tick period while the shown levels or an LED's glow move. */
    static constexpr int movingTickMs = 16;

    ~LedLadderMeter() override;

    /** Reads the source once and updates the shown levels and LEDs (the 16 ms poll); switches
        between moving ticks and the idle watch. */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;

    /** Level after ballistics (dB) of channel 0 (left) or 1 (right). */
    [[nodiscard]] float getShownLevel (int channel) const noexcept;

    /** Brightness 0..1 of LED `led` of channel 0 (left) or 1 (right). */
    [[nodiscard]] float getLedBrightness (int channel, int led) const noexcept;

    /** Consecutive polls without a new block, capped at staleTickLimit. */
    [[nodiscard]] int getStaleTicks() const noexcept { return staleTicks; }

    /** True while nothing moves and the meter only watches its source. */
    [[nodiscard]] bool isWatching() const noexcept { return watching; }

    /** Called at each refresh of the screen while the meter watches: reads the source once
        idleWatchMs have gone by since the last look. The screen's refresh wakes the window
        anyway, so watching costs no wake-up of its own. */
    void screenRefreshed();

    /** Centre of LED `led` of channel 0 or 1 in component coordinates, as paint places it. */
    [[nodiscard]] juce::Point<float> getLedCentre (int channel, int led) const noexcept;

    /** What differs between the level and gain-reduction meters. */
    struct Style
    {
        bool gainReductionMode;
        float thresholds[ledCount];
        float silentDb; // shown without an engine, for stale or non-finite values
        float fallDbPerTick;
    };

protected:
    LedLadderMeter (MeterSource& source, const Style& style);

    /** Colour of a lit LED. */
    [[nodiscard]] virtual juce::Colour litColour (int led) const noexcept = 0;

private:
    [[nodiscard]] float readValue (int channel) const noexcept;
    [[nodiscard]] float sanitise (float value) const noexcept;
    [[nodiscard]] float applyBallistics (float shown, float input) const noexcept;
    [[nodiscard]] juce::Rectangle<float> ledCircle (int channel, int led) const noexcept;

    MeterSource& source;
    const Style style;
    float ledBrightnessLeft[ledCount] {};
    float ledBrightnessRight[ledCount] {};
    int lastUpdateCount = 0;
    int staleTicks = 0;
    bool watching = false;
    juce::uint32 lastWatchMs = 0;
    // Attached for the meter's whole life: a refresh while it moves is ignored.
    juce::VBlankAttachment watchOnRefresh { this, [this] { screenRefreshed(); } };
    float shownLevelLeft;
    float shownLevelRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedLadderMeter)
};
} // namespace quor::ui

#pragma once

namespace quor::ui
{
/** Where the meters read the engine's meter block. The editor adapts the processor's engine to
    it; tests feed the meters directly. Read on the message thread while the audio thread writes,
    so implementations read each value as one relaxed atomic load. */
class MeterSource
{
public:
    virtual ~MeterSource() = default;

    /** False while there is no engine; the meters then show their silent value. */
    [[nodiscard]] virtual bool isAvailable() const noexcept = 0;

    /** Output level of a channel (0 left, 1 right) in dB. */
    [[nodiscard]] virtual float outputLevelDb (int channel) const noexcept = 0;

    /** Gain reduction of a channel (0 left, 1 right) in dB, 0 or negative. */
    [[nodiscard]] virtual float gainReductionDb (int channel) const noexcept = 0;

    /** Advanced once per processed block; its value only matters by changing. */
    [[nodiscard]] virtual int meterUpdateCount() const noexcept = 0;

    /** The processor's total number of output channels; below two the right column mirrors the left. */
    [[nodiscard]] virtual int numOutputChannels() const noexcept = 0;
};
} // namespace quor::ui

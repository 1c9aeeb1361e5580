#pragma once

#include <atomic>

namespace quor
{
/** The engine's meter values: written by the audio thread once per block, read by the meters on
    another thread without a lock. Each value is one atomic, so a reader sees an old or a new value,
    never a torn one; the values are not one snapshot. The update count tells that a block passed. */
class EngineMeters
{
public:
    /** Peak of the last block's output, dB, floor -100. Channel 0 is L; any other is R. */
    [[nodiscard]] float outputLevelDb (int channel) const noexcept
    {
        return outputLevel[index (channel)].load (std::memory_order_relaxed);
    }

    /** Deepest gain reduction of the last block, dB (0 or negative). Channel 0 is L; any other is R. */
    [[nodiscard]] float gainReductionDb (int channel) const noexcept
    {
        return gainReduction[index (channel)].load (std::memory_order_relaxed);
    }

    [[nodiscard]] int updateCount() const noexcept { return count.load (std::memory_order_relaxed); }

    /** One block's values, L and R; then the count moves on. */
    void publish (const float levelsDb[2], const float reductionsDb[2]) noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            gainReduction[ch].store (reductionsDb[ch], std::memory_order_relaxed);
            outputLevel[ch].store (levelsDb[ch], std::memory_order_relaxed);
        }
        count.fetch_add (1, std::memory_order_relaxed);
    }

    /** The values of silence, and the count moves on, so that the meters drop at once. */
    void reset() noexcept
    {
        const float silentDb[2] { -100.0f, -100.0f }, noReductionDb[2] { 0.0f, 0.0f };
        publish (silentDb, noReductionDb);
    }

private:
    static int index (int channel) noexcept { return channel != 0 ? 1 : 0; }

    std::atomic<float> outputLevel[2] { { -100.0f }, { -100.0f } };
    std::atomic<float> gainReduction[2] { { 0.0f }, { 0.0f } };
    std::atomic<int> count { 0 };
};
} // namespace quor

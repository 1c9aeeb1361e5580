#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quor
{
/** Four smooth, zero-mean periodic waveforms of 2048 points with a peak of exactly 1.0: the slow
    random walks of the "v3" colour. Built once, deterministically, the first time they are asked for. */
class ColourTables
{
public:
    static constexpr int tableSize = 2048;
    static constexpr int numTables = 4;

    using Table = std::array<float, tableSize>;

    /** The shared tables; the first call builds them, so make it off the audio thread. */
    static const ColourTables& get();

    const Table& table (int index) const noexcept { return tables[(std::size_t) (index & (numTables - 1))]; }

    /** Advances a phase accumulator and reads the table with linear interpolation. */
    float next (std::uint32_t& phase, std::uint32_t increment, int tableIndex) const noexcept
    {
        phase += increment;
        const auto& t = table (tableIndex);
        const auto i = phase >> 21;
        const float frac = static_cast<float> (phase & 0x1fffffu) * (1.0f / 2097152.0f);
        const float a = t[i];
        return a + (t[(i + 1) & (tableSize - 1)] - a) * frac;
    }

private:
    ColourTables();

    std::array<Table, numTables> tables {};
};
} // namespace quor

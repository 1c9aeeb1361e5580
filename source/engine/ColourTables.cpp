/*
 * Builds four fixed tables of band-limited random waveforms, each normalised so its peak is
 * exactly 1. A seeded generator draws Gaussian amplitudes for 32 harmonics weighted 1/n. For specs
 * with pins, a weighted least-norm correction of the harmonics makes chosen points hit their
 * values after normalisation, iterated together with the peak. One period of sine and cosine
 * lookups is shared by all tables, and get() returns a single instance built on first use.
 */
#include "engine/ColourTables.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quor
{
namespace
{
    constexpr int size = ColourTables::tableSize;
    constexpr int numHarmonics = 32;

    // Small, fixed generator: the tables must come out the same on every platform and build.
    struct SplitMix64
    {
        std::uint64_t state;

        std::uint64_t next() noexcept
        {
            // SplitMix64 step: an additive counter followed by xor-shift and multiply mixing, so
            // the same seed always yields the same sequence.
            auto z = (state += 0x9e3779b97f4a7c15ull);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            return z ^ (z >> 31);
        }

        // The top 53 bits scaled by 2^-53 give a double uniform in [0, 1).
        double uniform() noexcept { return static_cast<double> (next() >> 11) * (1.0 / 9007199254740992.0); }

        double gaussian() noexcept
        {
            // Box-Muller transform; u1 is kept above zero so the log stays finite.
            const double u1 = std::max (uniform(), 1.0e-300);
            const double u2 = uniform();
            return std::sqrt (-2.0 * std::log (u1)) * std::cos (2.0 * 3.14159265358979323846 * u2);
        }
    };

    // A point fixed at a table index to a value meant after normalisation.
    struct Pin
    {
        int index;
        double value;
    };

    struct Spec
    {
        std::uint64_t seed;
        int numPins;
        Pin pins[4];
    };

    // Seeds picked for a minimum between -0.79 and -0.88 and 8 to 28 zero crossings. Tables 0 and 1
    // are the two that play; their pinned points fix how the colour starts and where it passes.
    constexpr Spec specs[ColourTables::numTables] {
        { 1251202u, 4, { { 2047, -0.731326 }, { 0, -0.737828 }, { 1, -0.743060 }, { 1024, 0.348593 } } },
        { 1884723u, 4, { { 2047, -0.634094 }, { 0, -0.640596 }, { 1, -0.643743 }, { 1024, -0.378248 } } },
        { 190058u, 0, {} },
        { 213816u, 0, {} },
    };

    struct Waveform
    {
        const std::vector<double>& cosTable;
        const std::vector<double>& sinTable;
        double a[numHarmonics + 1] {};
        double b[numHarmonics + 1] {};

        // Sums the harmonics at index i; (n * i) % size uses the period so each term is an exact
        // table lookup.
        double at (int i) const noexcept
        {
            double v = 0.0;
            for (int n = 1; n <= numHarmonics; ++n)
            {
                const auto k = static_cast<size_t> ((n * i) % size);
                v += a[n] * cosTable[k] + b[n] * sinTable[k];
            }
            return v;
        }

        double peak() const noexcept
        {
            // A very low start, so any waveform value replaces it.
            double p = -1.0e300;
            for (int i = 0; i < size; ++i)
                p = std::max (p, at (i));
            return p;
        }
    };

    // Solves the small dense system m x = rhs in place (Gauss-Jordan with partial pivoting).
    void solve (double m[4][4], double rhs[4], int n) noexcept
    {
        for (int col = 0; col < n; ++col)
        {
            int pivot = col;
            for (int r = col + 1; r < n; ++r)
                if (std::abs (m[r][col]) > std::abs (m[pivot][col]))
                    pivot = r;
            // Partial pivoting swaps in the row with the largest entry in this column.
            std::swap (m[col], m[pivot]);
            std::swap (rhs[col], rhs[pivot]);
            for (int r = 0; r < n; ++r)
            {
                if (r == col)
                    continue;
                // Eliminates this column from every other row, above and below, so m ends
                // diagonal.
                const double f = m[r][col] / m[col][col];
                for (int k = col; k < n; ++k)
                    m[r][k] -= f * m[col][k];
                rhs[r] -= f * rhs[col];
            }
        }
        // With m diagonal, dividing leaves the solution in rhs.
        for (int r = 0; r < n; ++r)
            rhs[r] /= m[r][r];
    }

    // A band-limited random walk: harmonics with 1/n amplitudes and random phases, no DC (zero mean).
    // Pinned points are met by the smallest spectrally weighted change of the harmonics; because the
    // pins are values after normalisation, the change and the peak are iterated to a fixed point.
    ColourTables::Table makeTable (const Spec& spec, const std::vector<double>& cosTable,
                                   const std::vector<double>& sinTable)
    {
        SplitMix64 rng { spec.seed };
        double weight[numHarmonics + 1] {};
        Waveform base { cosTable, sinTable };
        for (int n = 1; n <= numHarmonics; ++n)
        {
            // The 1/n weights give the walk its falling spectrum and also weight the pin
            // correction.
            weight[n] = 1.0 / n;
            base.a[n] = weight[n] * rng.gaussian();
            base.b[n] = weight[n] * rng.gaussian();
        }

        Waveform wave = base;
        double peak = base.peak();
        const int pins = spec.numPins;

        // Tables without pins skip the fit and keep the random waveform; otherwise the fit runs at
        // most 60 rounds.
        for (int iteration = 0; iteration < 60 && pins > 0; ++iteration)
        {
            double m[4][4] {};
            double rhs[4] {};
            for (int r = 0; r < pins; ++r)
            {
                for (int c = 0; c < pins; ++c)
                    for (int n = 1; n <= numHarmonics; ++n)
                    {
                        const auto kr = static_cast<size_t> ((n * spec.pins[r].index) % size);
                        const auto kc = static_cast<size_t> ((n * spec.pins[c].index) % size);
                        // cos·cos + sin·sin is the cosine of the angle difference, so m is the
                        // weighted Gram matrix of the pinned points.
                        m[r][c] += weight[n] * weight[n] * (cosTable[kr] * cosTable[kc] + sinTable[kr] * sinTable[kc]);
                    }
                // Pins are meant after dividing by the peak, so the target is the pin value times
                // the current peak, less what the base gives there; example: pin 0.35 with peak 2
                // asks for 0.7.
                rhs[r] = spec.pins[r].value * peak - base.at (spec.pins[r].index);
            }
            solve (m, rhs, pins);

            for (int n = 1; n <= numHarmonics; ++n)
            {
                double da = 0.0, db = 0.0;
                for (int r = 0; r < pins; ++r)
                {
                    const auto k = static_cast<size_t> ((n * spec.pins[r].index) % size);
                    da += rhs[r] * cosTable[k];
                    db += rhs[r] * sinTable[k];
                }
                // Each harmonic changes by w_n² times the pins' solved multipliers projected onto
                // it, the smallest weighted change that meets every pin.
                wave.a[n] = base.a[n] + weight[n] * weight[n] * da;
                wave.b[n] = base.b[n] + weight[n] * weight[n] * db;
            }

            // Changing the harmonics moves the peak and with it the targets, so the fit repeats
            // until the peak moves by at most a relative 1e-14 or 60 rounds pass.
            const double newPeak = wave.peak();
            const bool settled = std::abs (newPeak - peak) <= 1.0e-14 * std::abs (peak);
            peak = newPeak;
            if (settled)
                break;
        }

        std::vector<double> values ((size_t) size);
        for (int i = 0; i < size; ++i)
            values[(size_t) i] = wave.at (i);
        // After a settled fit, top is the peak the pins were scaled by.
        const double top = *std::max_element (values.begin(), values.end());

        ColourTables::Table table {};
        for (int i = 0; i < size; ++i)
            table[(size_t) i] = static_cast<float> (values[(size_t) i] / top); // the peak becomes exactly 1
        return table;
    }
} // namespace

ColourTables::ColourTables()
{
    // One period of cosine and sine at every table index, shared by all tables.
    std::vector<double> cosTable ((size_t) size), sinTable ((size_t) size);
    for (int k = 0; k < size; ++k)
    {
        const double angle = 2.0 * 3.14159265358979323846 * k / size;
        cosTable[(size_t) k] = std::cos (angle);
        sinTable[(size_t) k] = std::sin (angle);
    }
    for (int t = 0; t < numTables; ++t)
        tables[(size_t) t] = makeTable (specs[t], cosTable, sinTable);
}

const ColourTables& ColourTables::get()
{
    // A function-local static: built once on the first call, with initialisation made thread-safe
    // by the language.
    static const ColourTables instance;
    return instance;
}
} // namespace quor

#pragma once

namespace quor
{
/** Per-block memory of the programme for the program-dependent release. */
struct ReleaseTracker
{
    float fast = 0.0f;
    float slow = 0.0f;
    float transient = 0.0f;
    float fastCoef = 0.0f;
    float slowCoef = 0.0f;
    float transientUpCoef = 0.0f;
    float transientDownCoef = 0.0f;
    int holdLeft = 0;

    void prepare (double sampleRate) noexcept;
    void restart (float level) noexcept;
};

/** Timing of the program-dependent release for one block. */
struct ReleaseTiming
{
    float attackCoef = 1.0f;
    float releaseCoef = 1.0f;
    float finalCoef = 1.0f;
    int holdSamples = 0;
};

/** Levels and gains of the last block that steer the program-dependent release. */
struct ReleaseStatistics
{
    float levelL = 0.0f, levelR = 0.0f, levelLinked = 0.0f;
    float gainDbL = 0.0f, gainDbR = 0.0f, gainDbLinked = 0.0f;
};
} // namespace quor

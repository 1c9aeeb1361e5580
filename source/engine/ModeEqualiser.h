#pragma once

#include "engine/Biquad.h"

namespace quor
{
/** Peaking emphasis of the detector path; centre, width and gain follow the compressor type. */
class ModeEqualiser
{
public:
    struct Design
    {
        float centreHz;
        float q;
        float gainDb;
    };

    /** Table design of a compressor type (0..3), before the sample-rate bound. */
    static Design designFor (int type) noexcept;

    /** Centre actually designed: kept below Nyquist, where the peak filter would turn unstable. */
    static float boundedCentreHz (float centreHz, double sampleRate) noexcept;

    /** Designs both channels for a type and clears their states. */
    void updateModeEq (int type, double sampleRate);

    float processSample (int channel, float x) noexcept { return modeEq.processSample (channel, x); }

    /** Both channels. */
    StereoPair process (StereoPair x) noexcept { return modeEq.process (x); }

    StereoBiquad modeEq;
};
} // namespace quor

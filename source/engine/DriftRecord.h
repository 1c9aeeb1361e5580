#pragma once

namespace quor
{
/** One block's drift: factors on the stages' levels per channel (L, R), on the output and the
    release time, and an offset of the threshold. At rest every factor is 1 and the offset 0. */
struct DriftRecord
{
    float inputGain[2] { 1.0f, 1.0f }; // on the input gain while drive is active
    float drive[2] { 1.0f, 1.0f }; // on the drive stage's shaper
    float detector[2] { 1.0f, 1.0f }; // on the detector's input level
    float transformer[2] { 1.0f, 1.0f }; // on the transformer's input
    float output = 1.0f; // on the wet output, both channels
    float releaseTime = 1.0f; // on the release time
    float thresholdOffsetDb = 0.0f;
};
} // namespace quor

#pragma once

// What the audio path makes of the filter parameters' raw values. No JUCE: the engine reads this.

namespace quor
{
int scHpfIndexToHz (int index) noexcept;

bool isOutputHpfOn (float v) noexcept;
bool isOutputLpfOn (float v) noexcept;
float outputHpfCutoffHz (float v) noexcept;
float outputLpfCutoffHz (float v, double sampleRate) noexcept;
} // namespace quor

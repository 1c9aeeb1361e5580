/*
 * Answers the meters' queries by forwarding each one straight to the processor's level and count
 * getters.
 */
#include "ui/editor/ProcessorMeterSource.h"

namespace quor
{
// Available only while the processor's engine exists.
bool ProcessorMeterSource::isAvailable() const noexcept { return processor.engine != nullptr; }

float ProcessorMeterSource::outputLevelDb (int channel) const noexcept { return processor.getOutputLevelDb (channel); }

float ProcessorMeterSource::gainReductionDb (int channel) const noexcept
{
    return processor.getGainReductionDb (channel);
}

int ProcessorMeterSource::meterUpdateCount() const noexcept { return processor.getMeterUpdateCount(); }

int ProcessorMeterSource::numOutputChannels() const noexcept { return processor.getTotalNumOutputChannels(); }
} // namespace quor

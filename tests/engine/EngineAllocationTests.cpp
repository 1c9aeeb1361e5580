#include "EngineFixture.h"
#include "parameters/ParameterTable.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace ids = quor::ParamIds;

using namespace quor::test;

// The audio callback must not touch the heap once prepared, with every stage running and
// parameters moving between blocks.
TEST (EngineAllocation, ProcessBlockAllocatesNothingAfterPrepareToPlay)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not available under sanitizers";

    EngineFixture f;
    activateEveryStage (f);
    f.processor.prepareToPlay (48000.0, 512);

    auto buffer = makeNoise (2, 512, 0.8f, 7u);
    auto huge = makeNoise (2, 20000, 0.8f, 8u);
    auto mono = makeNoise (1, 512, 0.8f, 9u);
    juce::MidiBuffer midi;

    std::size_t allocations = 0;
    for (int block = 0; block < 64; ++block)
    {
        // Moves that redesign filters, start crossfades, ramps and the reset fade.
        f.set (ids::tilt, static_cast<float> (block % 7) - 3.0f);
        f.set (ids::mode, static_cast<float> (block % 4));
        f.set (ids::safeMode, static_cast<float> (block % 3));
        // Filters and switches.
        f.set (ids::outputHpf, block % 2 == 0 ? 40.0f : 400.0f);
        f.set (ids::scHpf, static_cast<float> (block * 3));
        // The channel link and the bypass.
        f.set (ids::dualMono, block % 5 == 0 ? 1.0f : 0.0f);
        f.set (ids::bypassOn, block % 9 == 0 ? 1.0f : 0.0f);

        ScopedAllocationCounter counter;
        f.processor.processBlock (buffer, midi);
        if (block % 16 == 0)
            f.processor.processBlock (huge, midi);
        if (block % 16 == 1)
            f.processor.processBlock (mono, midi);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);
}

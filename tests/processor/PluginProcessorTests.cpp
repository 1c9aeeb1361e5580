#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (PluginProcessor, BuildsWithTwentyTwoParameters)
{
    QuorAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 22);
}

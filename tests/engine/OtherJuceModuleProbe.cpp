// Compiled as the engine is compiled, this must fail: the engine sees juce_core and
// juce_audio_basics only (see the engine_juce_modules_only test).
#include <juce_audio_processors/juce_audio_processors.h>

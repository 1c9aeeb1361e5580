/*
 * Builds the processor: stereo buses, the parameter tree, a slot bank that captures live state
 * through captureLiveState, a change tracker on the tree and an optional editor factory. The
 * constructor registers the processor as listener for the tracked parameters that exist, hands the
 * engine raw atomic pointers for every parameter and seeds both slots before making A active. Each
 * processBlock reads dual-mono and drive from their raw atomics, advances the drift once and
 * passes its record to the engine before it processes. Meter and debug getters fall back to fixed
 * values while there is no engine.
 */
#include "processor/PluginProcessor.h"

QuorAudioProcessor::QuorAudioProcessor (EditorFactory editorFactory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, quor::parameterStateType, quor::createParameterLayout())
    , slots ([this] (juce::MemoryBlock& blob) { captureLiveState (blob); })
    , changes (apvts)
    , makeEditor (std::move (editorFactory))
{
    // Marks the live tree with version 1 of the filter-off sentinels, the same mark
    // captureLiveState and getSlotState put on each copy.
    apvts.state.setProperty (quor::filterOffSentinelsVersionProperty, 1, nullptr);

    presetManager = std::make_unique<quor::PresetManager> (apvts, "Quor");

    rawDualMono = apvts.getRawParameterValue (quor::ParamIds::dualMono);
    rawDrive = apvts.getRawParameterValue (quor::ParamIds::drive);

    // Listeners go only on tracked ids the tree holds; their changes drive the dirty flag through
    // parameterChanged.
    for (const auto* id : quor::trackedParameterIds)
        if (apvts.getParameter (id) != nullptr)
            apvts.addParameterListener (id, this);

    // Pointers are filled in table order, so the engine reads each parameter's atomic directly by
    // its table index.
    quor::CompressorEngine::RawParameterValues rawValues {};
    for (int i = 0; i < quor::numParameters; ++i)
        rawValues[(size_t) i] = apvts.getRawParameterValue (quor::allParameterIds[(size_t) i]);
    engine = std::make_unique<quor::CompressorEngine> (rawValues);

    // Both slots start as copies of the same live state, so the first switch finds a stored state
    // to apply.
    slots.storeLiveState (0);
    slots.storeLiveState (1);
    slots.setActiveSlot (0);

    apvts.state.setProperty ("isStateA", true, nullptr);
}

QuorAudioProcessor::~QuorAudioProcessor()
{
    // Cancelling the update and clearing the flag together: a flag left true after a cancel would
    // stop notifyStateChanged from ever triggering again.
    cancelPendingUpdate();
    changeNotificationPending = false;
    for (const auto* id : quor::trackedParameterIds)
        apvts.removeParameterListener (id, this);
}

void QuorAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (engine != nullptr)
        engine->prepare (sampleRate, maximumExpectedSamplesPerBlock);
    drift.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void QuorAudioProcessor::releaseResources()
{
    cancelPendingUpdate();
    changeNotificationPending = false;

    if (engine != nullptr)
        engine->resetMeters();
}

void QuorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    // Read without locking; a raw value above 0.5 counts as on.
    const bool dualMono = rawDualMono != nullptr && rawDualMono->load (std::memory_order_relaxed) > 0.5f;
    float drive = 0.0f;
    if (rawDrive != nullptr)
    {
        const auto value = rawDrive->load (std::memory_order_relaxed);
        // Clamped to 0 to 1: 1.3 gives 1.0 and -0.2 gives 0.
        drive = value < 0.0f ? 0.0f : juce::jmin (value, 1.0f);
    }

    // The drift advances every block, even with no engine to receive its record.
    const auto record = drift.nextBlock (dualMono, drive);

    if (engine != nullptr)
    {
        engine->setDrift (record);
        engine->process (buffer, midi);
    }
}

bool QuorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only mono or stereo with the input set equal to the output: mono in with stereo out is
    // refused, and an empty bus list gives an empty set, which fails.
    const auto out = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.getMainOutputChannelSet();
    const auto in = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.getMainInputChannelSet();
    return (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo()) && in == out;
}

float QuorAudioProcessor::getOutputLevelDb (int channel) const
{
    // -100 dB stands for the level while there is no engine.
    return engine != nullptr ? engine->getMeters().outputLevelDb (channel) : -100.0f;
}

float QuorAudioProcessor::getGainReductionDb (int channel) const
{
    return engine != nullptr ? engine->getMeters().gainReductionDb (channel) : 0.0f;
}

int QuorAudioProcessor::getMeterUpdateCount() const
{
    return engine != nullptr ? engine->getMeters().updateCount() : 0;
}

void QuorAudioProcessor::applyParametersNow()
{
    if (engine == nullptr)
        return;
    // The callback lock keeps the engine's own apply off a running block.
    const juce::ScopedLock lock (getCallbackLock());
    engine->applyParametersNow();
}

juce::String QuorAudioProcessor::getAutoGainDebugText() const
{
    return engine != nullptr ? engine->getAutoGainDebugText() : juce::String ("AG dbg\nnot ready");
}

bool QuorAudioProcessor::isV3Enabled() const noexcept { return engine != nullptr && engine->isV3Enabled(); }

void QuorAudioProcessor::setV3Enabled (bool enabled)
{
    if (engine != nullptr)
        engine->setV3Enabled (enabled);
}

juce::String QuorAudioProcessor::validatedPresetId (const juce::String& id) const
{
    // With no preset manager the id is passed on unchecked.
    if (presetManager == nullptr)
        return id;
    if (presetManager->resolvePresetFile (id).existsAsFile())
        return id;
    // Falls back to the factory default's id, then to the literal "Default" when neither file
    // exists.
    if (presetManager->resolvePresetFile (quor::defaultPresetId).existsAsFile())
        return quor::defaultPresetId;
    return "Default";
}

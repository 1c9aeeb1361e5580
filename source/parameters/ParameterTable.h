#pragma once

// The one list of the plug-in's parameters. Everything else that needs "every parameter" or
// "every tracked parameter" derives it from here. No JUCE: the engine reads this too.

#include <array>
#include <cstddef>

namespace quor
{
/** How a parameter is set: on or off, one of a few named positions, or anywhere in a range. */
enum class ParameterKind
{
    toggle,
    choice,
    continuous
};

/** Position in the change tracker's order for a parameter it does not follow. */
inline constexpr int notTracked = -1;

// One row per parameter, in the order the host sees them (never reorder or rename: hosts store
// automation by id and index). Columns: id, the name the host shows, kind, position in the change
// tracker's order (its comparison texts and signatures are written in that order), the step the
// tracker rounds a value to before comparing (0: compared as it is), and the default as a plain
// value (a toggle's 0 or 1, a choice's index).
// Each use below expands the list with its own QUOR_PARAMETER.
// The table reads by its columns: formatting would lose them.
// clang-format off
#define QUOR_PARAMETER_LIST                                                                     \
    QUOR_PARAMETER (bypassOn,     "Bypass",            toggle,     notTracked, 0.0,   0)        \
    QUOR_PARAMETER (inputGain,    "Input",             continuous, 0,          0.1,   0.0f)     \
    QUOR_PARAMETER (outputGain,   "Output",            continuous, 1,          0.1,   0.0f)     \
    QUOR_PARAMETER (releaseMs,    "Release",           continuous, 3,          1.0,   100.0f)   \
    QUOR_PARAMETER (threshold,    "Threshold",         continuous, 2,          0.1,   -18.0f)   \
    QUOR_PARAMETER (kneeHard,     "Soft Knee",         toggle,     19,         0.0,   0)        \
    QUOR_PARAMETER (detectorPeak, "Detector",          toggle,     18,         0.0,   1)        \
    QUOR_PARAMETER (autoRelease,  "Auto Release Mode", toggle,     14,         0.0,   0)        \
    QUOR_PARAMETER (autoGainOn,   "Auto Gain",         toggle,     17,         0.0,   0)        \
    QUOR_PARAMETER (dualMono,     "Dual Mono",         toggle,     16,         0.0,   0)        \
    QUOR_PARAMETER (mix,          "Global Mix",        continuous, 8,          0.01,  1.0f)     \
    QUOR_PARAMETER (outputHpf,    "Output HPF",        continuous, 9,          1.0,   0.0f)     \
    QUOR_PARAMETER (outputLpf,    "Output LPF",        continuous, 10,         1.0,   20001.0f) \
    QUOR_PARAMETER (mode,         "Compressor Type",   choice,     20,         0.0,   0)        \
    QUOR_PARAMETER (safeMode,     "Limiter Mode",      choice,     13,         0.0,   1)        \
    QUOR_PARAMETER (scHpf,        "Sidechain HPF",     continuous, 11,         1.0,   0.0f)     \
    QUOR_PARAMETER (depth,        "Depth",             continuous, 7,          0.0,   0.0f)     \
    QUOR_PARAMETER (tilt,         "Tone",              continuous, 6,          0.0,   0.0f)     \
    QUOR_PARAMETER (clarity,      "Clarity",           continuous, 4,          0.0,   0.0f)     \
    QUOR_PARAMETER (drive,        "Drive",             continuous, 12,         0.01,  0.0f)     \
    QUOR_PARAMETER (detail,       "Detail",            continuous, 5,          0.01,  0.0f)     \
    QUOR_PARAMETER (trafoOn,      "Transformer",       toggle,     15,         0.0,   1)
// clang-format on

/** Each parameter's place in the host's order: Param::threshold indexes parameterTable. */
namespace Param
{
    enum Index : int
    {
#define QUOR_PARAMETER(id, name, kind, tracked, step, def) id,
        QUOR_PARAMETER_LIST
#undef QUOR_PARAMETER
    };
} // namespace Param

/** Parameter ids as the host and saved states know them. */
namespace ParamIds
{
#define QUOR_PARAMETER(id, name, kind, tracked, step, def) inline constexpr const char* id = #id;
    QUOR_PARAMETER_LIST
#undef QUOR_PARAMETER
} // namespace ParamIds

struct ParameterInfo
{
    Param::Index index;
    const char* id;
    const char* name;
    ParameterKind kind;
    int trackedPosition;
    double snapStep;
    float defaultValue;
};

inline constexpr ParameterInfo parameterTable[] = {
#define QUOR_PARAMETER(id, name, kind, tracked, step, def) \
    { Param::id, ParamIds::id, name, ParameterKind::kind, tracked, step, def },
    QUOR_PARAMETER_LIST
#undef QUOR_PARAMETER
};

#undef QUOR_PARAMETER_LIST

inline constexpr int numParameters = (int) std::size (parameterTable);

/** A parameter's default as a plain value. */
constexpr float defaultValueOf (Param::Index index) noexcept { return parameterTable[index].defaultValue; }

/** A toggle's default. */
constexpr bool defaultSwitchOf (Param::Index index) noexcept { return parameterTable[index].defaultValue != 0.0f; }

/** A choice's default position. */
constexpr int defaultIndexOf (Param::Index index) noexcept
{
    return static_cast<int> (parameterTable[index].defaultValue);
}

namespace tableDetail
{
    constexpr int countTracked() noexcept
    {
        int n = 0;
        for (const auto& row : parameterTable)
            n += row.trackedPosition != notTracked ? 1 : 0;
        return n;
    }
} // namespace tableDetail

inline constexpr int numTrackedParameters = tableDetail::countTracked();

namespace tableDetail
{
    constexpr auto makeIdList() noexcept
    {
        std::array<const char*, numParameters> ids {};
        for (int i = 0; i < numParameters; ++i)
            ids[(std::size_t) i] = parameterTable[i].id;
        return ids;
    }

    constexpr auto makeTrackedOrder() noexcept
    {
        std::array<Param::Index, numTrackedParameters> order {};
        for (const auto& row : parameterTable)
            if (row.trackedPosition != notTracked)
                order[(std::size_t) row.trackedPosition] = row.index;
        return order;
    }

    constexpr bool rowsAreInIndexOrder() noexcept
    {
        for (int i = 0; i < numParameters; ++i)
            if (parameterTable[i].index != i)
                return false;
        return true;
    }

    // A toggle defaults to 0 or 1 and a choice to a whole position, which the accessors above read.
    constexpr bool defaultsFitTheirKinds() noexcept
    {
        for (const auto& row : parameterTable)
        {
            const auto d = row.defaultValue;
            if (row.kind == ParameterKind::toggle && d != 0.0f && d != 1.0f)
                return false;
            if (row.kind == ParameterKind::choice && (d < 0.0f || d != static_cast<float> (static_cast<int> (d))))
                return false;
        }
        return true;
    }

    // Every position from 0 to numTrackedParameters - 1 used exactly once.
    constexpr bool trackedPositionsArePermutation() noexcept
    {
        for (int position = 0; position < numTrackedParameters; ++position)
        {
            int uses = 0;
            for (const auto& row : parameterTable)
                uses += row.trackedPosition == position ? 1 : 0;
            if (uses != 1)
                return false;
        }
        return true;
    }
} // namespace tableDetail

/** All ids in the host's order. */
inline constexpr auto allParameterIds = tableDetail::makeIdList();

/** The parameters the change tracker follows, in its order. */
inline constexpr auto trackedParameterOrder = tableDetail::makeTrackedOrder();

static_assert (numParameters == 22, "hosts know exactly 22 parameters");
static_assert (tableDetail::rowsAreInIndexOrder());
static_assert (tableDetail::trackedPositionsArePermutation());
static_assert (tableDetail::defaultsFitTheirKinds());
} // namespace quor

#pragma once

#include "engine/CompressionPath.h"
#include "engine/OutputStage.h"

namespace quor::test
{
// The switch to the plain forms is a protected member of each stage, out of the product's
// interface. A subclass may name it, and a pointer to it reaches the stage inside any owner, the
// engine's included.
struct CompressionPathSeam : CompressionPath
{
    static constexpr auto plainForms = &CompressionPathSeam::plainFormsForTesting;
};

struct OutputStageSeam : OutputStage
{
    static constexpr auto plainForms = &OutputStageSeam::plainFormsForTesting;
};

/** Makes the stage run the plain per-sample forms that its faster forms stand in for. */
inline void usePlainForms (CompressionPath& path, bool on) noexcept { path.*CompressionPathSeam::plainForms = on; }

/** Makes the stage run the plain per-sample forms that its faster forms stand in for. */
inline void usePlainForms (OutputStage& stage, bool on) noexcept { stage.*OutputStageSeam::plainForms = on; }
} // namespace quor::test

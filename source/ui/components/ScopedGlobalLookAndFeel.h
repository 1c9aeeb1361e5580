#pragma once

#include "ZavGlobalLNF.h"

namespace quor::ui
{
/** Makes a ZavGlobalLNF JUCE's default look-and-feel while at least one instance exists.

    JUCE resolves a font without a typeface of its own (a plain Font (16.0f), or any font
    re-styled to bold) through the default look-and-feel only, never a component's own, and
    caches the answer. Each editor holds one of these so that such fonts reach the embedded
    typefaces too. The first instance installs the shared look-and-feel, the last one restores
    the previous default; both clear JUCE's typeface cache so that no answer of the other
    look-and-feel survives. Message thread only. */
class ScopedGlobalLookAndFeel
{
public:
    ScopedGlobalLookAndFeel();
    ~ScopedGlobalLookAndFeel();

    /** The installed shared look-and-feel, or null while no instance exists. */
    [[nodiscard]] static ZavGlobalLNF* getInstalled() noexcept;

    ScopedGlobalLookAndFeel (const ScopedGlobalLookAndFeel&) = delete;
    ScopedGlobalLookAndFeel& operator= (const ScopedGlobalLookAndFeel&) = delete;
};
} // namespace quor::ui

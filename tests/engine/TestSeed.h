#pragma once

#include <cstdio>
#include <cstdlib>
#include <random>

namespace quor::test
{
/** A fresh seed for random test input, printed so that a failure can be replayed with
    QUOR_TEST_SEED=<seed>. */
inline unsigned testSeed()
{
    unsigned seed = 0;
    if (const char* fixed = std::getenv ("QUOR_TEST_SEED"))
        seed = static_cast<unsigned> (std::strtoul (fixed, nullptr, 10));
    else
        seed = std::random_device {}();
    std::printf ("random input seed %u\n", seed);
    return seed;
}
} // namespace quor::test

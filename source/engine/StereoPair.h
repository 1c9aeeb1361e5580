#pragma once

// Kept for the stages not yet moved onto the layer.
#include "engine/simd/Lanes.h"

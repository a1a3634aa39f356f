// clipper.h - keeps the mixed output within range.
#pragma once

// The round-off ceiling, 0.95 x 0.9862875: about 0.937.
constexpr float roundoffCeiling = 0.95f * 0.9862875f;

// Round-off: y = 0.95 (0.87x - 0.1x^3) for |x| < 1.65, +-roundoffCeiling beyond. Quiet signals
// pass with a gain of 0.8265; the curve flattens towards +-1.65, where it meets the ceiling,
// so no sample goes past 0.937.
void clipRoundoff(float *samples, unsigned count);
// Hard clamp to -1..1; the identity inside.
void clipHard(float *samples, unsigned count);

// clipper.h - keeps the mixed output within -1..1.
#pragma once

// Round-off: y = x - 4x^3/27 on x clamped to -1.5..1.5. Slope 1 at 0, so quiet signals pass
// nearly unchanged (-0.15% at 0.1, -3.7% at 0.5); slope 0 at +-1.5, where it reaches +-1, so
// the curve joins the limits smoothly and no sample leaves -1..1.
void clipRoundoff(float *samples, unsigned count);
// Hard clamp to -1..1; the identity inside.
void clipHard(float *samples, unsigned count);

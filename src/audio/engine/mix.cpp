// mix.cpp - the mix: voices summed into planar blocks, the reverb, clipping, interleave.
#include <algorithm>
#include <cstring>

#include "clipper.h"
#include "reverb.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>

// Denormals slow the reverb's feedback loops to a crawl as its tail dies away: flush them
// to zero for the mix and give the caller's floating-point mode back afterwards.
struct FlushDenormals {
  unsigned saved = _mm_getcsr();
  FlushDenormals() { _mm_setcsr(saved | 0x8040); }  // FTZ | DAZ
  ~FlushDenormals() { _mm_setcsr(saved); }
};
#else
struct FlushDenormals {};
#endif

// The one inner loop of the voices; a mono voice passes the same data for both channels.
static void addVoice(float *__restrict left, float *__restrict right, const float *__restrict a,
                     const float *__restrict b, float gainLeft, float gainRight, unsigned frames) {
  for (unsigned i = 0; i < frames; ++i) {
    left[i] += a[i] * gainLeft;
    right[i] += b[i] * gainRight;
  }
}

void Mixer::mixBlock(float *out, unsigned frames) {
  std::memset(mixLeft, 0, frames * sizeof(float));
  std::memset(mixRight, 0, frames * sizeof(float));
  for (Voice &voice : voices) {
    if (!voice.sound) continue;
    unsigned at = std::min(voice.delay, frames);
    voice.delay -= at;
    unsigned count = std::min(frames - at, voice.frames - voice.position);
    addVoice(mixLeft + at, mixRight + at, voice.data[0] + voice.position,
             voice.data[1] + voice.position, voice.gain[0], voice.gain[1], count);
    voice.position += count;
    if (voice.position == voice.frames) voice.sound = nullptr;
  }
  if (reverb) reverb->filter(mixLeft, mixRight, frames);
  void (*clipped)(float *, unsigned) = clip == Clip::Roundoff ? clipRoundoff : clipHard;
  clipped(mixLeft, frames);
  clipped(mixRight, frames);
  for (unsigned i = 0; i < frames; ++i) {
    out[2 * i] = mixLeft[i];
    out[2 * i + 1] = mixRight[i];
  }
}

void Mixer::mix(float *interleavedStereo, unsigned frames) {
  FlushDenormals flush;
  std::lock_guard<std::mutex> hold(lock);
  hasClockReference = false;
  for (unsigned done = 0; done < frames; done += blockFrames)
    mixBlock(interleavedStereo + 2 * done, std::min(blockFrames, frames - done));
}

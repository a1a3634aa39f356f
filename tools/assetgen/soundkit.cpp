// soundkit.cpp - shaping helpers shared by the note and percussion synthesisers.
#include <cmath>

#include "assetgen.h"

void finishSound(std::vector<float> &s, double attackSec, double fadeSec, double silenceSec,
                 double peakDb) {
  const double pi = 3.14159265358979323846;
  int n = (int)s.size();
  int attack = (int)(attackSec * sampleRate);
  int fade = (int)(fadeSec * sampleRate);
  // Raised-cosine ramps start and end the sound at exactly 0, which avoids clicks. A zero length
  // skips its loop and with it the division.
  for (int i = 0; i < attack && i < n; i++) s[i] *= (float)(0.5 - 0.5 * std::cos(pi * i / attack));
  for (int i = 0; i < fade && i < n; i++)
    s[n - 1 - i] *= (float)(0.5 - 0.5 * std::cos(pi * i / fade));
  // Silence is added after the fade, which would otherwise fall on the padding.
  s.resize(n + (size_t)(silenceSec * sampleRate), 0.0f);

  // Measured after the ramps, which may have lowered the peak. A peakDb of -3 scales the loudest
  // sample to about 0.708; a silent buffer is left alone.
  float peak = 0.0f;
  for (float v : s) peak = std::fmax(peak, std::fabs(v));
  if (peak > 0.0f) {
    float gain = (float)(std::pow(10.0, peakDb / 20.0) / peak);
    for (float &v : s) v *= gain;
  }
}

void addContactNoise(std::vector<float> &s, Rng &rng, double amplitude, double decaySec,
                     double lowpassHz) {
  const double pi = 3.14159265358979323846;
  double k = 1.0 - std::exp(-2.0 * pi * lowpassHz / sampleRate);
  double decay = std::exp(-1.0 / (decaySec * sampleRate));
  double env = amplitude, lp1 = 0.0, lp2 = 0.0;
  // After 12 decay times the envelope is down to about 0.000006 of its start, so the rest is not
  // computed.
  int n = (int)std::fmin((double)s.size(), 12.0 * decaySec * sampleRate);
  for (int i = 0; i < n; i++) {
    double white = randomRange(rng, -1.0f, 1.0f);
    lp1 += k * (white - lp1);  // two one-pole stages: a gentle 12 dB/octave roll-off
    lp2 += k * (lp1 - lp2);
    s[i] += (float)(env * lp2);
    env *= decay;
  }
}

void addMode(std::vector<float> &s, double hz, double amp, double decaySec, double glide,
             double glideSec) {
  const double pi = 3.14159265358979323846;
  // The pitch is highest at the start, so that is the value tested; a mode too high is left out.
  if (hz * (1.0 + glide) >= 0.45 * sampleRate) return;  // would alias
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); i++) {
    double t = (double)i / sampleRate;
    s[i] += (float)(amp * std::exp(-t / decaySec) * std::sin(phase));
    // Phase is summed step by step so that the gliding pitch makes no jumps. The knock's 380 Hz
    // mode with glide 0.08 starts at 410.4 Hz and settles towards 380.
    phase += 2.0 * pi * hz * (1.0 + glide * std::exp(-t / glideSec)) / sampleRate;
  }
}

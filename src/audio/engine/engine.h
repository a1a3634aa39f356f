// engine.h - a compact audio engine: decoded samples, voices, a global filter chain and an
// SDL2 output, with an offline mix for tools and tests. Knows nothing of the program.
//
// Placeholder interface: the engine itself lands with the audio work. The public surface
// the program and its tools rely on:
//
//   Soloud engine;             engine.init(Soloud::CLIP_ROUNDOFF, Soloud::SDL2, 44100, 2048, 2)
//   Wav sample;                sample.load("snd/1.ogg")  -> 0 or an error code
//   FreeverbFilter reverb;     engine.setGlobalFilter(0, &reverb)
//   engine.setFilterParameter(0, 0, FreeverbFilter::WET, 0.25f)
//   engine.play(sample, volume, pan)   engine.playClocked(timeSec, sample, volume, pan)
//   engine.mix(out, frames)    offline: mixes `frames` interleaved stereo float frames
#pragma once
class Wav {};

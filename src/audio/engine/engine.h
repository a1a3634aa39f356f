// engine.h - a compact audio engine: decoded samples, voices, one global reverb and an SDL2
// output, with an offline mix for tools and tests. Knows nothing of the program.
//
//   Soloud engine;             engine.init(Soloud::CLIP_ROUNDOFF, Soloud::SDL2, 44100, 2048, 2)
//   Wav sample;                sample.load("snd/1.ogg", engine.getBackendSampleRate())
//                              -> 0 or an error code; engineResultText(code) says why
//   FreeverbFilter reverb;     engine.setGlobalFilter(0, &reverb)
//   engine.setFilterParameter(0, 0, FreeverbFilter::WET, 0.25f)
//   engine.play(sample, volume, pan)   engine.playClocked(timeSec, sample, volume, pan)
//   engine.mix(out, frames)    mixes `frames` interleaved stereo float frames; the SDL
//                              callback runs the same mix, offline use calls it directly
//
// Every voice is mixed, up to the table's 256: an engine that mixes only the 16 loudest lets
// a quiet play wait, sometimes for seconds, until a louder voice ends, and a late note is a
// fault, not a character of the sound.
//
// Threads: every public call may be made from any thread; one engine lock guards the voices
// and the reverb, and the mix holds it for a whole buffer. A sample is decoded completely at
// load time, so the mix never touches a file or a decoder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Results of the operations that can fail; 0 is success.
enum EngineResult {
  ENGINE_OK = 0,
  INVALID_PARAMETER,
  FILE_NOT_FOUND,
  FILE_UNREADABLE,
  NOT_A_FILE,         // a directory, pipe, device or socket
  FILE_TOO_LARGE,     // more than sampleFileByteLimit bytes
  FILE_LOAD_FAILED,   // not an Ogg Vorbis stream, or a damaged one
  TOO_MANY_CHANNELS,  // more than 8
  UNSUPPORTED_RATE,   // beyond the converter's factor of 256 from the output rate
  SAMPLE_TOO_LONG,    // beyond sampleSecondLimit or sampleSourceLimit
  OUT_OF_MEMORY,
  BACKEND_FAILED,
};

// A short text for a result, for a line such as "snd/1.ogg: not a regular file".
const char *engineResultText(int result);

// What a sample may be: every limit is checked before the data it bounds is held, so any file
// costs at most this much memory and decoding time. The file is read whole; the decoded data,
// counted over all its channels before conversion, bounds the decoding work; the length at the
// output rate bounds what is kept. 20 s of stereo at up to 48 kHz fits all three.
constexpr size_t sampleFileByteLimit = 16 << 20;
constexpr size_t sampleSourceLimit = 2000000;
constexpr unsigned sampleSecondLimit = 20;

// One whole sound decoded into memory (mono or stereo, float, planar), converted at load time
// to the rate it is given, which is that of the engine that plays it: a voice steps one
// frame per output frame. Loading again or destroying the sample first stops every voice
// that plays it.
//
// Ogg Vorbis files of 1 to 8 channels are read. More than two are mixed down to stereo from
// the Vorbis channel order, the centre and the surrounds at -3 dB (0.7071), a rear centre at
// -6 dB into each side, the LFE left out (L, R: left and right sums):
//   3: L C R              L = L + .7071 C                  R = R + .7071 C
//   4: FL FR RL RR        L = FL + .7071 RL                R = FR + .7071 RR
//   5: FL C FR RL RR      L = FL + .7071 (C + RL)          R = FR + .7071 (C + RR)
//   6: 5 + LFE            as 5
//   7: FL C FR SL SR RC LFE   L = FL + .7071 (C + SL) + .5 RC, R likewise
//   8: FL C FR SL SR RL RR LFE  L = FL + .7071 (C + SL + RL), R likewise
// A chained file is converted section by section: to stereo once any section is not mono,
// each section from its own rate.
class Wav {
 public:
  Wav() = default;
  ~Wav();
  Wav(const Wav &) = delete;
  Wav &operator=(const Wav &) = delete;

  // Reads a whole Ogg Vorbis file, which must be a regular file, and decodes it at
  // `sampleRate`. On failure the sample is left empty.
  int load(const char *path, unsigned sampleRate);
  // The same from an Ogg Vorbis file held in memory.
  int loadMem(const unsigned char *bytes, size_t size, unsigned sampleRate);

  unsigned frames() const { return frameCount; }
  unsigned channels() const { return channelCount; }
  // Frame data of one channel; a mono sample answers channel 0 for both.
  const float *channelData(unsigned channel) const;

 private:
  void clear();

  std::vector<float> samples;
  unsigned frameCount = 0;
  unsigned channelCount = 0;
};

// Schroeder/Moorer reverb with the classic public tunings: per channel 8 parallel
// lowpass-feedback combs into 4 series allpasses, the right channel's delays longer by the
// stereo spread. The fields are the definition's values for the running reverb; it starts
// with WET 1. Output = 2 (1 - wet) x dry + 3 wet x the width-mixed reverb, so wet 1 is the
// reverb alone at three times the model's level and wet 0 the dry signal doubled.
class FreeverbFilter {
 public:
  enum Param { WET = 0 };

  float roomSize = 0.5f;
  float damp = 0.5f;
  float width = 1;
};

class Soloud {
 public:
  enum Flags : unsigned {
    // Soft round-off of the output instead of a hard clamp to -1..1.
    CLIP_ROUNDOFF = 1,
  };
  enum Backend : unsigned { SDL2, NULLDRIVER };

  // Voice table size: a hit every tick lasting 0.3 s and notes of a few seconds fit well.
  // When it is full, the voice started longest ago yields to the new play.
  static constexpr unsigned maxVoices = 256;
  // The mix works through its buffer in blocks of this many frames.
  static constexpr unsigned blockFrames = 512;

  Soloud();
  ~Soloud();
  Soloud(const Soloud &) = delete;
  Soloud &operator=(const Soloud &) = delete;

  // Starts the engine, stopping it first if it runs. With SDL2 the default output device is
  // opened and mixed in SDL's callback at the rate and buffer size it grants. Without a
  // device the result is BACKEND_FAILED and the engine stays usable and silent at the asked
  // rate. Only 2 channels are mixed.
  int init(unsigned flags = CLIP_ROUNDOFF, unsigned backend = SDL2, unsigned sampleRate = 44100,
           unsigned bufferSize = 2048, unsigned channels = 2);

  // Starts `sound` on a voice of its own. Volume scales the sample; pan runs from -1 (left)
  // through 0 to 1 (right) with constant power: left gain = volume * cos((pan + 1) * pi / 4),
  // right gain = volume * sin((pan + 1) * pi / 4). A mono sample feeds both channels; a
  // stereo one its left channel to the left, right to the right. An empty sample plays
  // nothing.
  void play(Wav &sound, float volume = 1, float pan = 0);
  // As play, but placed in the output by time (seconds, any clock). Between two buffer mixes
  // the first clocked play fixes the reference; each later one in that interval is delayed
  // by floor((time - reference) * rate) frames, unless that is below 0 or above the buffer
  // size asked at init, when it starts at once. Each mix clears the reference.
  void playClocked(double timeSec, Wav &sound, float volume = 1, float pan = 0);
  unsigned getActiveVoiceCount();

  // The one global filter slot, 0, holds the reverb or (null) nothing. Set it after init: the
  // running reverb is made for the engine's output rate.
  int setGlobalFilter(unsigned slot, const FreeverbFilter *filter);
  // Handle 0 addresses the global filters; WET is the one parameter that can change.
  int setFilterParameter(unsigned handle, unsigned slot, unsigned param, float value);

  unsigned getBackendSampleRate() const { return outputRate; }

  // Mixes `frames` frames of interleaved stereo float into out. The device callback runs
  // this; offline use (tools, tests) calls it directly.
  void mix(float *interleavedStereo, unsigned frames);

  // Stops `sound` on every engine that exists (a sample that goes away or reloads).
  static void stopSoundEverywhere(const Wav &sound);

  class Reverb;  // the running reverb, made by setGlobalFilter (reverb.h, inside the engine)

 private:
  struct Voice {
    const Wav *sound;  // null when the voice is free
    const float *data[2];
    unsigned frames;
    unsigned position;
    unsigned delay;  // frames of silence before the start
    float gain[2];
    uint32_t serial;  // the age of the voice
  };

  void deinit();
  void stopSound(const Wav &sound);
  void startVoice(Wav &sound, float volume, float pan, unsigned delay);
  void mixBlock(float *out, unsigned frames);
  int openSdl(unsigned sampleRate, unsigned bufferSize);
  void closeSdl();
  void mixDevice(uint8_t *stream, int bytes);
  static void sdlCallback(void *engine, uint8_t *stream, int bytes);

  std::mutex lock;
  Voice voices[maxVoices] = {};
  std::unique_ptr<Reverb> reverb;
  uint32_t nextSerial = 1;
  unsigned flags = CLIP_ROUNDOFF;
  unsigned outputRate = 44100;
  unsigned clockedDelayLimit = 2048;
  bool hasClockReference = false;
  double clockReference = 0;
  float mixLeft[blockFrames] = {};
  float mixRight[blockFrames] = {};

  // SDL2 back end
  uint32_t device = 0;
  bool deviceS16 = false;
  bool startedSdlAudio = false;
  std::vector<float> deviceScratch;

  Soloud *nextEngine = nullptr;  // list of existing engines, for samples that go away
};

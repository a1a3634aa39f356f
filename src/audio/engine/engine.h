// engine.h - the audio engine: decoded samples, a mixer of voices with one global reverb and
// a clipper, mixed offline by tools and tests or pulled by a device output (output.h).
// Knows nothing of the program.
//
//   Mixer mixer;               mixer.start(44100, 2048, Clip::Roundoff)
//   Sample sample;             sample.load("snd/1.ogg", mixer.rate())
//                              -> EngineOk or what went wrong; engineResultText(result) says it
//   Reverb reverb;             mixer.setReverb(reverb); mixer.setWet(0.25f)
//   mixer.play(sample, volume, pan)   mixer.playClocked(timeSec, sample, volume, pan)
//   mixer.mix(out, frames)     mixes `frames` interleaved stereo float frames; a device
//                              output runs the same mix in its callback
//
// Every voice is mixed, up to the table's 256: a mixer that mixes only the 16 loudest lets
// a quiet play wait, sometimes for seconds, until a louder voice ends, and a late note is a
// fault, not a character of the sound.
//
// Threads: every public call may be made from any thread; one mixer lock guards the voices
// and the reverb, and the mix holds it for a whole buffer. A sample is decoded completely at
// load time, so the mix never touches a file or a decoder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// What an operation that can fail came to; EngineOk (0) is success.
enum EngineResult {
  EngineOk = 0,
  BadArgument,
  NoSuchFile,
  FileUnreadable,
  NotAFile,         // a directory, pipe, device or socket
  FileTooLarge,     // more than sampleFileByteLimit bytes
  NotOggVorbis,     // not an Ogg Vorbis stream, or a damaged one
  TooManyChannels,  // more than 8
  RateOutOfReach,   // beyond the converter's factor of 256 from the output rate
  SampleTooLong,    // beyond sampleSecondLimit or sampleSourceLimit
  OutOfMemory,
  NoOutputDevice,
};

// A short text for a result, for a line such as "snd/1.ogg: not a regular file".
const char *engineResultText(EngineResult result);

// What a sample may be: every limit is checked before the data it bounds is held, so any file
// costs at most this much memory and decoding time. The file is read whole; the decoded data,
// counted over all its channels before conversion, bounds the decoding work; the length at the
// output rate bounds what is kept. 20 s of stereo at up to 48 kHz fits all three.
constexpr size_t sampleFileByteLimit = 16 << 20;
constexpr size_t sampleSourceLimit = 2000000;
constexpr unsigned sampleSecondLimit = 20;

// One whole sound decoded into memory (mono or stereo, float, planar), converted at load time
// to the rate it is given, which is that of the mixer that plays it: a voice steps one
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
class Sample {
 public:
  Sample() = default;
  ~Sample();
  Sample(const Sample &) = delete;
  Sample &operator=(const Sample &) = delete;

  // Reads a whole Ogg Vorbis file, which must be a regular file, and decodes it at
  // `sampleRate`. On failure the sample is left empty.
  EngineResult load(const char *path, unsigned sampleRate);
  // The same from an Ogg Vorbis file held in memory.
  EngineResult loadBytes(const unsigned char *bytes, size_t size, unsigned sampleRate);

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

// The global reverb's definition: a Schroeder/Moorer reverb with the classic public tunings,
// per channel 8 parallel lowpass-feedback combs into 4 series allpasses, the right channel's
// delays longer by the stereo spread. A reverb set into a mixer starts with wet 1; output =
// 2 (1 - wet) x dry + 3 wet x the width-mixed reverb, so wet 1 is the reverb alone at three
// times the model's level and wet 0 the dry signal doubled.
struct Reverb {
  float roomSize = 0.5f;
  float damp = 0.5f;
  float width = 1;
};

// How the mixed output is kept in range (clipper.h): a hard clamp to -1..1, or a soft
// round-off that stays below 0.937.
enum class Clip { Hard, Roundoff };

class Mixer {
 public:
  // Voice table size: a hit every tick lasting 0.3 s and notes of a few seconds fit well.
  // When it is full, the voice started longest ago yields to the new play.
  static constexpr unsigned maxVoices = 256;

  Mixer();
  ~Mixer();
  Mixer(const Mixer &) = delete;
  Mixer &operator=(const Mixer &) = delete;

  // Sets the output rate, the buffer size that bounds a clocked delay, and the clip; stops
  // every voice and takes the reverb out, which is made for a rate. Until then the mixer
  // runs at 44100 Hz, 2048 frames, round-off. A rate or size of 0 is a BadArgument.
  EngineResult start(unsigned sampleRate, unsigned bufferFrames, Clip clip);
  unsigned rate() const { return outputRate; }

  // Starts `sound` on a voice of its own. Volume scales the sample; pan runs from -1 (left)
  // through 0 to 1 (right) with constant power: left gain = volume * cos((pan + 1) * pi / 4),
  // right gain = volume * sin((pan + 1) * pi / 4). A mono sample feeds both channels; a
  // stereo one its left channel to the left, right to the right. An empty sample plays
  // nothing.
  void play(Sample &sound, float volume, float pan);
  // As play, but placed in the output by time (seconds, any clock). Between two mixes the
  // first clocked play fixes the reference; each later one in that interval is delayed by
  // floor((time - reference) * rate) frames, unless that is below 0 or above the buffer size
  // given to start, when it starts at once. Each mix clears the reference.
  void playClocked(double timeSec, Sample &sound, float volume, float pan);
  unsigned activeVoices();

  // Puts a reverb made from `definition` over the whole mix, in place of any before it, at
  // wet 1; setWet then changes its wet level. Without a reverb, setWet does nothing.
  void setReverb(const Reverb &definition);
  void setWet(float wet);

  // Mixes `frames` frames of interleaved stereo float into out.
  void mix(float *interleavedStereo, unsigned frames);

  class RunningReverb;  // the reverb as it runs, made by setReverb (reverb.h, inside the engine)

 private:
  friend class Sample;
  // The mix works through its buffer in blocks of this many frames.
  static constexpr unsigned blockFrames = 512;

  struct Voice {
    const Sample *sound;  // null when the voice is free
    const float *data[2];
    unsigned frames;
    unsigned position;
    unsigned delay;  // frames of silence before the start
    float gain[2];
    uint32_t serial;  // the age of the voice
  };

  // Stops `sound` on every mixer that exists (a sample that goes away or reloads).
  static void stopSoundEverywhere(const Sample &sound);
  void stopSound(const Sample &sound);
  void startVoice(Sample &sound, float volume, float pan, unsigned delay);
  void mixBlock(float *out, unsigned frames);

  std::mutex lock;
  Voice voices[maxVoices] = {};
  std::unique_ptr<RunningReverb> reverb;
  uint32_t nextSerial = 1;
  Clip clip = Clip::Roundoff;
  unsigned outputRate = 44100;
  unsigned clockedDelayLimit = 2048;
  bool hasClockReference = false;
  double clockReference = 0;
  float mixLeft[blockFrames] = {};
  float mixRight[blockFrames] = {};

  Mixer *nextMixer = nullptr;  // list of existing mixers, for samples that go away
};

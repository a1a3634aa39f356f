// engine.h - a compact audio engine: decoded samples, voices, a global filter chain and an
// SDL2 output, with an offline mix for tools and tests. Knows nothing of the program.
//
//   Soloud engine;             engine.init(Soloud::CLIP_ROUNDOFF, Soloud::SDL2, 44100, 2048, 2)
//   Wav sample;                sample.load("snd/1.ogg")  -> 0 or an error code
//   FreeverbFilter reverb;     engine.setGlobalFilter(0, &reverb)
//   engine.setFilterParameter(0, 0, FreeverbFilter::WET, 0.25f)
//   engine.play(sample, volume, pan)   engine.playClocked(timeSec, sample, volume, pan)
//   engine.mix(out, frames)    mixes `frames` interleaved stereo float frames; the SDL
//                              callback runs the same mix, offline use calls it directly
//
// Threads: every public call may be made from any thread; one engine lock guards the voices
// and filters, and the mix holds it for a whole buffer. A sample is decoded completely at
// load time, so the mix never touches a file or a decoder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// Results of the operations that can fail; 0 is success.
enum EngineResult {
  ENGINE_OK = 0,
  INVALID_PARAMETER,
  FILE_NOT_FOUND,
  FILE_LOAD_FAILED,
  BACKEND_FAILED,
};

// One whole sound decoded into memory (mono or stereo, float, planar), at the output rate of
// the running engine (44100 Hz when none runs) so that a voice steps one frame per frame.
// Loading again or destroying the sample first stops every voice that plays it.
class Wav {
 public:
  Wav() = default;
  ~Wav();
  Wav(const Wav &) = delete;
  Wav &operator=(const Wav &) = delete;

  // Reads a whole Ogg Vorbis file and decodes it. On failure the sample is left empty.
  int load(const char *path);
  // The same from an Ogg Vorbis file held in memory.
  int loadMem(const unsigned char *bytes, size_t size);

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

// A running filter: processes planar stereo in place, keeps its own state.
class FilterInstance {
 public:
  virtual ~FilterInstance() = default;
  virtual void filter(float *left, float *right, unsigned frames) = 0;
  virtual void setParameter(unsigned param, float value) = 0;
  virtual float getParameter(unsigned param) const = 0;
};

// A filter definition; the engine makes one instance of it per slot it is set into, so the
// definition may go away while its instance runs.
class Filter {
 public:
  virtual ~Filter() = default;
  virtual FilterInstance *createInstance(unsigned sampleRate) const = 0;
  virtual unsigned getParamCount() const = 0;
  virtual const char *getParamName(unsigned param) const = 0;
};

// Schroeder/Moorer reverb with the classic public tunings: per channel 8 parallel
// lowpass-feedback combs into 4 series allpasses, the right channel's delays longer by the
// stereo spread. The fields are the definition's values for new instances; a new instance
// starts with WET 1. WET blends: out = dry + (reverb - dry) * wet.
class FreeverbFilter : public Filter {
 public:
  enum Param { WET = 0, FREEZE, ROOMSIZE, DAMP, WIDTH, PARAM_COUNT };

  float freeze = 0;  // 0 off, 1 on: the tail holds and no new input enters
  float roomSize = 0.5f;
  float damp = 0.5f;
  float width = 1;

  FilterInstance *createInstance(unsigned sampleRate) const override;
  unsigned getParamCount() const override { return PARAM_COUNT; }
  const char *getParamName(unsigned param) const override;
};

class Soloud {
 public:
  enum Flags : unsigned {
    // Soft round-off of the output instead of a hard clamp to -1..1.
    CLIP_ROUNDOFF = 1,
  };
  enum Backend : unsigned { AUTO = 0, SDL2, NULLDRIVER };

  // Voice table size: a hit every tick lasting 0.3 s and notes of a few seconds fit well.
  // When it is full, the voice started longest ago yields to the new play.
  static constexpr unsigned maxVoices = 256;
  static constexpr unsigned maxFilters = 4;
  // The mix works through its buffer in blocks of this many frames.
  static constexpr unsigned blockFrames = 512;

  Soloud();
  ~Soloud();
  Soloud(const Soloud &) = delete;
  Soloud &operator=(const Soloud &) = delete;

  // Starts the engine, stopping it first if it runs. AUTO means SDL2, the only device back
  // end. With SDL2 the default output device is opened and mixed in SDL's callback at the
  // rate and buffer size it grants. Without a device the result is BACKEND_FAILED and the
  // engine stays usable and silent at the asked rate. Only 2 channels are mixed.
  int init(unsigned flags = CLIP_ROUNDOFF, unsigned backend = AUTO, unsigned sampleRate = 44100,
           unsigned bufferSize = 2048, unsigned channels = 2);
  // Stops every voice, closes the device and frees the filter instances.
  void deinit();

  // Starts `sound` on a voice of its own and returns the voice handle (never 0). Volume
  // scales the sample; pan runs from -1 (left) through 0 to 1 (right) with constant power:
  // left gain = volume * cos((pan + 1) * pi / 4), right gain = volume * sin((pan + 1) * pi / 4).
  // A mono sample feeds both channels; a stereo one its left channel to the left, right to
  // the right. An empty sample gets a handle whose voice has already ended. Bus 0, the main
  // output, is the only bus: other buses give 0 and play nothing.
  unsigned play(Wav &sound, float volume = 1, float pan = 0, bool paused = false, unsigned bus = 0);
  // As play, but placed in the output by time (seconds, any clock). Between two buffer mixes
  // the first clocked play fixes the reference; each later one in that interval is delayed
  // by floor((time - reference) * rate) frames, unless that is below 0 or above the buffer
  // size asked at init, when it starts at once. Each mix clears the reference.
  unsigned playClocked(double timeSec, Wav &sound, float volume = 1, float pan = 0,
                       unsigned bus = 0);
  void setPause(unsigned handle, bool paused);
  void stopSound(const Wav &sound);
  void stopAll();
  bool isValidVoiceHandle(unsigned handle);
  unsigned getActiveVoiceCount();

  // Global filters run in slot order over the whole mix; a null filter empties the slot.
  // Set them after init: the instance is made for the engine's output rate.
  int setGlobalFilter(unsigned slot, const Filter *filter);
  // Handle 0 addresses the global filters; voices have none.
  int setFilterParameter(unsigned handle, unsigned slot, unsigned param, float value);
  float getFilterParameter(unsigned handle, unsigned slot, unsigned param);

  unsigned getBackendSampleRate() const { return outputRate; }
  unsigned getBackendBufferSize() const { return outputBufferFrames; }

  // Mixes `frames` frames of interleaved stereo float into out. The device callback runs
  // this; offline use (tools, tests) calls it directly.
  void mix(float *interleavedStereo, unsigned frames);

  // Rate a sample loaded now is converted to: that of a running engine, else 44100.
  static unsigned loadingSampleRate();
  // Stops `sound` on every engine that exists.
  static void stopSoundEverywhere(const Wav &sound);

 private:
  struct Voice {
    const Wav *sound;  // null when the voice is free
    const float *data[2];
    unsigned frames;
    unsigned position;
    unsigned delay;  // frames of silence before the start
    float gain[2];
    bool paused;
    uint32_t serial;  // bits 8 and up of the handle; also the age of the voice
  };

  unsigned startVoice(Wav &sound, float volume, float pan, bool paused, unsigned delay);
  Voice *findVoice(unsigned handle);
  void mixBlock(float *out, unsigned frames);
  int openSdl(unsigned sampleRate, unsigned bufferSize);
  void closeSdl();
  void mixDevice(uint8_t *stream, int bytes);
  static void sdlCallback(void *engine, uint8_t *stream, int bytes);

  std::mutex lock;
  Voice voices[maxVoices] = {};
  FilterInstance *filters[maxFilters] = {};
  uint32_t nextSerial = 1;
  unsigned flags = CLIP_ROUNDOFF;
  unsigned outputRate = 44100;
  unsigned outputBufferFrames = 2048;
  unsigned clockedDelayLimit = 2048;
  bool running = false;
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

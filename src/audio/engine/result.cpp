// result.cpp - the texts of the engine's results.
#include "engine.h"

// The texts name the limits.
static_assert(sampleFileByteLimit == 16 << 20 && sampleSourceLimit == 2000000 &&
              sampleSecondLimit == 20);

// Each text is a string literal, so the pointer stays valid for the whole run, is never null and
// must not be freed.
const char *engineResultText(EngineResult result) {
  switch (result) {
    case EngineOk:
      return "no error";
    case BadArgument:
      return "invalid parameter";
    case NoSuchFile:
      return "no such file";
    case FileUnreadable:
      return "cannot be read";
    case NotAFile:
      return "not a regular file (a directory, pipe, device or socket)";
    case FileTooLarge:
      return "file larger than 16 MiB";
    case NotOggVorbis:
      return "not an Ogg Vorbis file, or a damaged one";
    case TooManyChannels:
      return "more than 8 channels";
    case RateOutOfReach:
      return "sample rate too far from the output rate to convert";
    case SampleTooLong:
      // One result covers two limits; the second counts all channels together, so stereo reaches
      // it at 1000000 frames, about 20.8 s at 48 kHz.
      return "longer than 20 s at the output rate or 2000000 decoded samples";
    case OutOfMemory:
      return "out of memory";
    case NoOutputDevice:
      return "no audio output device";
    // Also catches an enumerator added without a text here.
    default:
      return "unknown error";
  }
}

// budget.cpp - the encoders' rates. By default each codec runs at the constant quality of
// docs/performance.md's table. Under --max-size the picture gets the highest rate that the
// size holds in the worst case, through x264's and VP9's buffer models (VBV), which bound
// every stretch on its own: at most its length at that rate plus what the buffer holds at
// its start. So the stretches stay independent and parallel, and the bound over them all is
// known before the work. x264 then runs at a constant quality capped by that rate (its hard
// parts at the cap, the rest better for fewer bytes than an average rate gives), VP9 at that
// constant rate, and Opus at a constant rate too (its average overshoots by a third).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "export.h"

// The default constant quality of each codec, and x264's under a size limit: the best that
// the limit can give, where more bytes no longer show.
constexpr int32_t x264Crf = 23, vp9Crf = 36, x264CappedCrf = 15;
// The sound's rates: the default, and under a size limit a quarter of the whole rate within
// these bounds (below the floor AAC and Opus lose their highs audibly).
constexpr int32_t aacKbps = 192, aacFloorKbps = 64, opusKbps = 160, opusFloorKbps = 48;
// The picture's floor: below this, the piece's letters and sparks smear into blocks.
constexpr int32_t videoFloorKbps = 150;
// The buffer each stretch's encoder works in, in seconds of the rate, and the share of it
// that is full at a stretch's start (x264's vbv-init, passed to both encoders).
constexpr double bufferSeconds = 1.0, bufferStart = 0.9;
// Room for the containers' index (measured: 15 bytes a packet in MP4, less in WebM) and a
// margin for AAC, whose rate is an average.
constexpr double packetBytes = 16, fixedBytes = 16384, margin = 0.03;

static int32_t soundPackets(OutputFormat format) { return format == Mp4 ? 44 : 50; }

static double overheadBytes(const ExportRequest &request, double seconds, int64_t frameCount) {
  return fixedBytes + packetBytes * ((double)frameCount + soundPackets(request.format) * seconds);
}

// The picture's worst case in seconds of its rate: its length, and each stretch's start.
static double ratedSeconds(double seconds, int stretchCount) {
  return seconds + stretchCount * bufferSeconds * bufferStart;
}

// A size needed, rounded up to three figures ("181k", "1.24M"), so that it never reads as
// less than it is, nor as the size given when that falls short.
static std::string neededText(double bytes) {
  const char *unit = bytes >= 1e9 ? "G" : bytes >= 1e6 ? "M" : bytes >= 1e3 ? "k" : "";
  const double scale = bytes >= 1e9 ? 1e9 : bytes >= 1e6 ? 1e6 : bytes >= 1e3 ? 1e3 : 1;
  const double value = bytes / scale;
  const int decimals = value >= 100 || scale == 1 ? 0 : value >= 10 ? 1 : 2;
  const double step = std::pow(10.0, decimals);
  char text[32];
  snprintf(text, sizeof text, "%.*f%s", decimals, std::ceil(value * step) / step, unit);
  return text;
}

void planEncoding(ExportRequest &request, int64_t frameCount, int stretchCount) {
  const bool mp4 = request.format == Mp4;
  const int32_t soundDefault = mp4 ? aacKbps : opusKbps,
                soundFloor = mp4 ? aacFloorKbps : opusFloorKbps;
  request.audioKbps = soundDefault;
  request.videoKbps = 0;
  if (!request.maxBytes) return;
  const double seconds = (double)frameCount / request.fps;
  const double usable =
      (double)request.maxBytes * (1 - margin) - overheadBytes(request, seconds, frameCount);
  const double wholeKbps = usable * 8 / 1000 / seconds;
  request.audioKbps = std::clamp((int32_t)(wholeKbps / 4), soundFloor, soundDefault);
  const double videoBits = usable * 8 - request.audioKbps * 1000.0 * seconds;
  const double videoKbps = videoBits / 1000 / ratedSeconds(seconds, stretchCount);
  if (videoKbps >= videoFloorKbps) {
    request.videoKbps = (int32_t)std::min(videoKbps, 1e6);
    return;
  }
  // The least that holds this length at the floors, and the length that fits the size (the
  // stretches grow with the length: one per four seconds, near enough).
  const double floorBytes =
      (videoFloorKbps * ratedSeconds(seconds, stretchCount) + soundFloor * seconds) * 1000 / 8 +
      overheadBytes(request, seconds, frameCount);
  const double perSecond = floorBytes / seconds;
  fail(2,
       "--max-size %s cannot hold %.1f s of video at a watchable quality (a picture of at "
       "least %d kbit/s): that takes %s, and %s holds about %.0f s",
       request.maxSizeText, seconds, videoFloorKbps, neededText(floorBytes / (1 - margin)).c_str(),
       request.maxSizeText, std::floor((double)request.maxBytes * (1 - margin) / perSecond));
}

std::string encodingSummary(const ExportRequest &request) {
  if (request.format == Mkv) return "FFV1 and FLAC, lossless";
  const bool mp4 = request.format == Mp4;
  const std::string rate = std::to_string(request.videoKbps) + " kbit/s";
  std::string picture = mp4 ? "H.264 " : "VP9 ";
  if (!request.videoKbps)
    picture += "crf " + std::to_string(mp4 ? x264Crf : vp9Crf);
  else
    picture += mp4 ? "crf " + std::to_string(x264CappedCrf) + " within " + rate : "at " + rate;
  std::string sound =
      std::string(mp4 ? ", AAC " : ", Opus ") + std::to_string(request.audioKbps) + " kbit/s";
  if (!request.maxBytes) return picture + sound;
  return picture + sound + " for " + request.maxSizeText;
}

std::string videoRateWords(const ExportRequest &request) {
  const bool mp4 = request.format == Mp4;
  if (!request.videoKbps)
    return mp4 ? "-crf " + std::to_string(x264Crf) : "-crf " + std::to_string(vp9Crf) + " -b:v 0";
  const std::string rate = std::to_string(request.videoKbps) + "k";
  const int64_t buffer = std::lround(request.videoKbps * 1000.0 * bufferSeconds);
  const std::string capped = "-maxrate " + rate + " -bufsize " + std::to_string(buffer);
  // x264 starts its buffer 0.9 full by itself; VP9 is told.
  if (mp4) return "-crf " + std::to_string(x264CappedCrf) + " " + capped;
  return "-b:v " + rate + " -minrate " + rate + " " + capped + " -rc_init_occupancy " +
         std::to_string(std::lround(buffer * bufferStart));
}

std::string audioRateWords(const ExportRequest &request) {
  const std::string rate = "-b:a " + std::to_string(request.audioKbps) + "k";
  return request.maxBytes && request.format == WebM ? rate + " -vbr off" : rate;
}

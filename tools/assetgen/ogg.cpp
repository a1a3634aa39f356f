// ogg.cpp - writes mono samples as an Ogg Vorbis file. The stream serial number is fixed
// and nothing depends on the clock, so the same samples always give the same bytes.
#include <cstdio>

#include "assetgen.h"
#include "oggenc.h"

static const int streamSerial = 0x52757630;

bool writeOgg(const std::string &path, const std::vector<float> &samples) {
  std::vector<unsigned char> bytes =
      encodeVorbis(samples.data(), samples.size(), 1, sampleRate, streamSerial);
  if (bytes.empty()) return false;
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

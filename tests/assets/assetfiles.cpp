// assetfiles.cpp - the list of generated files and their decoders.
#include "assetfiles.h"

#include <stb_image.h>
#include <vorbis/vorbisfile.h>

// Lists the expected generated files with their image sizes, and decodes a sound or an image from
// disk into an object the caller owns.
static std::vector<AssetFile> listAssets() {
  std::vector<AssetFile> files;
  for (int n = 1; n <= 18; n++) files.push_back({"snd/" + std::to_string(n) + ".ogg", 0, 0});
  for (int n = 1; n <= 4; n++) files.push_back({"snd/d" + std::to_string(n) + ".ogg", 0, 0});
  for (const char *layer : {"img/l0.png", "img/l1.png", "img/l2.png"})
    files.push_back({layer, 960, 540});
  files.push_back({"img/fona.png", 1024, 1024});
  for (int size : {16, 32, 48, 64, 128, 256})
    files.push_back({"icons/ruvo-" + std::to_string(size) + ".png", size, size});
  return files;
}

// Filled during static initialisation, so another file's static initialiser must not rely on it
// being ready.
const std::vector<AssetFile> assetFiles = listAssets();

std::string builtAsset(const std::string &path) { return std::string(ASSET_DIR) + "/" + path; }

bool decodeSound(const std::string &file, Sound &sound) {
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) return false;
  vorbis_info *info = ov_info(&vf, -1);
  sound.rate = (int)info->rate;
  sound.channels = info->channels;
  sound.samples.clear();
  float **pcm;
  int section;
  long n;
  // A positive n counts samples per channel, and only pcm[0] is kept. Zero is the end of the
  // stream and a negative value an error, so a damaged file returns false with the samples read so
  // far left in sound.
  while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0)
    sound.samples.insert(sound.samples.end(), pcm[0], pcm[0] + n);
  ov_clear(&vf);
  return n == 0;
}

bool readImageFile(const std::string &file, Image &image) {
  int channels;
  // The 4 forces RGBA output whatever the file holds, which the size computed below relies on.
  unsigned char *px = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
  if (!px) return false;
  image.rgba.assign(px, px + (size_t)image.width * image.height * 4);
  stbi_image_free(px);
  return true;
}

// assetfiles.h - every file the asset build step writes, and how the tests read them back:
// samples decoded with libvorbisfile, images with stb_image.
#pragma once
#include <string>
#include <vector>

struct AssetFile {
  std::string path;   // relative to the folder the generator wrote into
  int width, height;  // images only; 0 for samples
};

extern const std::vector<AssetFile> assetFiles;

// The build folder, where the build step put the assets.
std::string builtAsset(const std::string &path);

struct Sound {
  int rate = 0, channels = 0;
  std::vector<float> samples;  // the first channel
};
// False when the file is missing or not Ogg Vorbis.
bool decodeSound(const std::string &file, Sound &sound);

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // 8-bit RGBA, first row at the top
  const unsigned char *at(int x, int y) const { return &rgba[((size_t)y * width + x) * 4]; }
};
// Decoded to RGBA as the toy does; false when the file is missing or not an image.
bool readImageFile(const std::string &file, Image &image);

// main.cpp - ruvo-assets: writes every sample and image the toy reads, and its icons.
//
//   ruvo-assets OUTDIR FONT.ttf   ->  OUTDIR/snd/*.ogg, OUTDIR/img/*.png, OUTDIR/icons/*.png
//
// The output depends on nothing but the font: the same bytes on every run.
#include <cstdio>
#include <filesystem>

#include "assetgen.h"
#include "font.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: ruvo-assets OUTDIR FONT.ttf\n");
    return 2;
  }
  std::string out = argv[1];
  Font font;
  if (!loadFont(font, argv[2])) return 1;
  std::error_code ec;
  for (const char *dir : {"snd", "img", "icons"}) {
    std::filesystem::create_directories(out + "/" + dir, ec);
    if (ec) {
      fprintf(stderr, "ruvo-assets: cannot make %s/%s: %s\n", out.c_str(), dir,
              ec.message().c_str());
      return 1;
    }
  }
  bool ok = writeNotes(out + "/snd") && writePercussion(out + "/snd") &&
            writeLayers(out + "/img") && writeAtlas(out + "/img", font) &&
            writeIcons(out + "/icons", font);
  if (!ok) {
    fprintf(stderr, "ruvo-assets: writing the assets into %s failed\n", out.c_str());
    return 1;
  }
  return 0;
}

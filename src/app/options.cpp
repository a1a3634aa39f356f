// options.cpp - the program's command line. "--greeting FILE" and "--help" are options; any
// other argument asks for a 960 x 540 window instead of the full screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app.h"
#include "glyphcells.h"
#include "greetingfile.h"

static const char usage[] =
    "usage: ruvo [--greeting FILE] [--glyphs OUT.png] [window]\n"
    "A new-year greeting that falls, hops and plays. Run it from the folder that holds\n"
    "snd/ and img/; releasing Escape or closing the window ends it.\n"
    "  --glyphs OUT.png writes the greeting's glyphs, one per distinct character, as a PNG\n"
    "                   and ends, without window or sound\n"
    "  --greeting FILE  lets FILE fall instead of the built-in greeting: UTF-8 text in any\n"
    "                   script, one disc per character; - reads standard input\n"
    "  window           or any other argument: a 960 x 540 window instead of the full screen\n"
    "  --help           prints this text\n";

// "--glyphs OUT.png": the greeting's glyph sheet (glyphcells.h) instead of a run. Ends the
// process: 0 when the sheet is written, 1 when it cannot be, 2 without OUT.png.
static void previewGlyphsIfAsked(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--glyphs") != 0) continue;
    if (i + 1 == argc) {
      fputs("ruvo: --glyphs wants a file name for the PNG\n", stderr);
      exit(2);
    }
    drawGlyphCells();
    exit(writeGlyphSheet(argv[i + 1]) ? 0 : 1);
  }
}

int readOptions(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (!strcmp(argv[i], "--help")) {
      fputs(usage, stdout);
      exit(0);
    }
  argc = takeGreetingOption(argc, argv, "ruvo");
  previewGlyphsIfAsked(argc, argv);
  return argc;
}

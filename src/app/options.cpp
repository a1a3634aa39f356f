// options.cpp - the program's command line. "--greeting FILE", "--glyphs OUT.png", "--help" and
// "--version" are options; any other argument asks for a 960 x 540 window instead of the full
// screen.
#include <getopt.h>

#include "app.h"
#include "buildinfo.h"
#include "glyphcells.h"
#include "process.h"

static const char usage[] =
    "usage: ruvo [--greeting FILE] [--glyphs OUT.png] [window]\n"
    "A new-year greeting that falls, hops and plays. Run it from the folder that holds\n"
    "snd/ and img/; releasing Escape or closing the window ends it.\n"
    "  --glyphs OUT.png writes the greeting's glyphs, one per distinct character, as a PNG\n"
    "                   and ends, without window or sound; - writes it to standard output\n"
    "  --greeting FILE  lets FILE fall instead of the built-in greeting: UTF-8 text in any\n"
    "                   script, one disc per character; - reads standard input (also\n"
    "                   --greeting=FILE)\n"
    "  window           or any other argument: a 960 x 540 window instead of the full screen\n"
    "  --help           prints this text\n"
    "  --version        prints the program's name and version\n"
    "  --               ends the options: what follows is an argument, whatever it says\n";

// File names are gathered in the loop and acted on after it, so --greeting and --glyphs may come
// in either order. --help and --version end the program as soon as the loop reaches them, so a
// refusal earlier on the line wins.
WindowMode readOptions(int argc, char **argv) {
  enum { greetingOption = firstLongOption, glyphsOption, helpOption, versionOption };
  // The ids count up from 256, above any character code, so none collides with the 1, ':' or '?'
  // that getopt_long returns.
  static const option options[] = {{"greeting", required_argument, nullptr, greetingOption},
                                   {"glyphs", required_argument, nullptr, glyphsOption},
                                   {"help", no_argument, nullptr, helpOption},
                                   {"version", no_argument, nullptr, versionOption},
                                   {nullptr, 0, nullptr, 0}};
  // Silences getopt_long's own messages; the refusals here and in refuseOption speak instead.
  opterr = 0;
  WindowMode mode = FullScreen;
  const char *greeting = nullptr, *glyphSheet = nullptr;
  for (int found; (found = getopt_long(argc, argv, "-:", options, nullptr)) != -1;) {
    // For a missing value optopt holds the option's id, which tells --glyphs from --greeting;
    // refuseOption answers for the latter.
    if (found == ':' && optopt == glyphsOption)
      endProgram(2, stderr, "ruvo: --glyphs wants a file name for the PNG\n");
    refuseOption(found, argv);
    if (found == greetingOption) noteGreetingOption(&greeting, optarg);
    // Tested before the assignment below, which would otherwise make the first --glyphs look like
    // a second one.
    if (found == glyphsOption && glyphSheet) endProgram(2, stderr, "ruvo: one --glyphs only\n");
    if (found == glyphsOption) glyphSheet = optarg;
    if (found == helpOption || found == versionOption) requireStandardOutput();
    if (found == helpOption) endProgram(0, stdout, "%s", usage);
    if (found == versionOption) endProgram(0, stdout, "ruvo %s\n", RUVO_VERSION);
    if (found == 1 || found == '?') mode = Windowed;  // a word, or one like "-x"
  }
  // With "ruvo -- --help" optind ends at 2 and argc is 3, so the mode is Windowed and no help is
  // printed.
  if (optind < argc) mode = Windowed;  // the words after "--"
  if (glyphSheet) checkGlyphSheetName(glyphSheet, greeting);
  takeGreeting(greeting);
  // "--glyphs OUT.png": the greeting's glyph sheet instead of a run.
  if (glyphSheet) {
    drawGlyphCells();
    writeGlyphSheet(glyphSheet);
  }
  return mode;
}

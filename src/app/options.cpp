// options.cpp - the program's command line. "--greeting FILE" and "--help" are options; any
// other argument asks for a 960 x 540 window instead of the full screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app.h"
#include "greetingfile.h"

static const char usage[] =
    "usage: ruvo [--greeting FILE] [window]\n"
    "A new-year greeting that falls, hops and plays. Run it from the folder that holds\n"
    "snd/ and img/; releasing Escape or closing the window ends it.\n"
    "  --greeting FILE  lets FILE fall instead of the built-in greeting: UTF-8 text in any\n"
    "                   script, one disc per character; - reads standard input\n"
    "  window           or any other argument: a 960 x 540 window instead of the full screen\n"
    "  --help           prints this text\n";

int readOptions(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (!strcmp(argv[i], "--help")) {
      fputs(usage, stdout);
      exit(0);
    }
  return takeGreetingOption(argc, argv, "ruvo");
}

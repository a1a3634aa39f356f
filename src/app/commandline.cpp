// commandline.cpp - what ruvo and ruvo-trace refuse alike on their command lines, and the
// greeting both take.
#include <getopt.h>

#include <string>

#include "greetingfile.h"
#include "printable.h"
#include "process.h"

void refuseOption(int found, char **argv) {
  if (found == ':')
    endProgram(2, stderr, "%s: --greeting wants a FILE (- for standard input)\n", programName);
  // getopt_long leaves optopt at 0 for an unknown long name, at the option's own code when a value
  // is attached to one that takes none, and at the character for a short option; only the last
  // returns to the caller.
  if (found != '?' || (optopt > 0 && optopt < firstLongOption)) return;  // a short option
  // optind has already moved past the refused long option.
  std::string given = printable(argv[optind - 1]);
  if (optopt == 0)
    endProgram(2, stderr, "%s: unknown option \"%s\" (%s --help lists the options)\n", programName,
               given.c_str(), programName);
  endProgram(2, stderr, "%s: \"%s\": the option takes no value\n", programName, given.c_str());
}

// Keeps the pointer without reading the file; *path must start null, since that marks the option
// as not yet seen.
void noteGreetingOption(const char **path, const char *given) {
  if (*path) endProgram(2, stderr, "%s: one --greeting only\n", programName);
  *path = given;
}

// A null path, when no greeting was named, reads nothing.
void takeGreeting(const char *path) {
  char why[1024];
  if (path && !readGreeting(path, why, sizeof why))
    endProgram(2, stderr, "%s: %s\n", programName, why);
}

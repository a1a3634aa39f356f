// process.h - the edges of a program's process, shared by ruvo, ruvo-trace and ruvo-export.
//
//   takeStandardDescriptors()        first thing in main: /dev/null on a closed 0, 1 or 2
//   requireStandardOutput()          status 1 for work that is lost without standard output
//   useUnicodeArguments(argc, argv)  Windows: the arguments as typed, in UTF-8
//   writeMessage(stream, text)       a message as the terminal shows it
//   endProgram(status, ...)          every ending of the program
//   refuseOption, noteGreetingOption, takeGreeting: the command line's shared parts
//
// One file per platform: standardstreams_posix.cpp, standardstreams_win.cpp.
#pragma once
#include <cstdio>

// The program's name, for the messages that carry it ("ruvo" unless the program sets another).
extern const char *programName;

// Opens /dev/null on each of descriptors 0 to 2 that the program was started without, so
// that no descriptor opened later (a library's connection to the display above all) takes
// its place and receives what is written to standard error; and lets a write to a closed
// pipe fail with EPIPE, to be reported, instead of ending the process without a word.
void takeStandardDescriptors();
// Whether descriptor fd (1 or 2) was closed when the program started, before
// takeStandardDescriptors filled it (never on Windows, whose programs have no such gap).
bool startedWithout(int fd);

// For work whose whole job is standard output (--help, --version, a trace, --glyphs -): a
// program started with it closed ends at once with status 1, saying so on standard error
// unless that was closed too. Runs and exports write elsewhere and keep /dev/null in its place.
void requireStandardOutput();

// Standard output in binary mode, for bytes that are no text (a PNG); Windows only needs it.
void binaryStandardOutput();

// On Windows, replaces argv by the wide command line in UTF-8 (the narrow one has lost every
// character outside the ANSI code page); elsewhere the arguments are already what was typed.
void useUnicodeArguments(int *argc, char ***argv);

// Writes UTF-8 text to stream; on a Windows console through the console's own characters,
// so that names in any script show as they are.
void writeMessage(FILE *stream, const char *text);

// Ends the process with `status`, running the destructors of static objects (which stop the
// sound). A message given (a printf format and its arguments, one line ending in "\n") goes
// to `stream` first. If anything written to standard output was lost (a full disk, a closed
// pipe), one line on standard error says so, and status 0 becomes 1.
[[noreturn]] void endProgram(int status, FILE *stream = nullptr, const char *format = nullptr, ...)
    __attribute__((format(printf, 3, 4)));

// The command line, read with getopt_long (an option string starting "-:", so that words
// come back in their place as 1 and a missing value as ':'). Each refusal is one line on
// standard error and status 2.
//   refuseOption(found, argv)   ends the program for an unknown option that begins with
//                               "--", one given a value it does not take, or --greeting
//                               without its FILE; returns for anything
//                               else (a word, a short option), which each program reads its way
//   noteGreetingOption(&path, optarg)  keeps --greeting's FILE; a second one is refused
//   takeGreeting(path)          makes FILE the greeting (none: the built-in one stays), or
//                               refuses it with readGreeting's reason
// Long options return firstLongOption and up, so that a short option getopt_long does not
// know (optopt below it) is told apart from a long one given a value it does not take.
constexpr int firstLongOption = 256;
void refuseOption(int found, char **argv);
void noteGreetingOption(const char **path, const char *given);
void takeGreeting(const char *path);

// How the process leaves once endProgram has spoken: ending.cpp, ending_web.cpp.
[[noreturn]] void leaveProcess(int status);

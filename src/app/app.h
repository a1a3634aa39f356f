// app.h - the application shell: start-up, the endless loop and the 10 ms clock.
//
//   pumpEvents()   drains the event queue; Escape released or a close request ends the process
//   runFrame()     one frame pass: the ticks that are due, then a picture if any tick ran
//   planFrame()    the pure decision behind runFrame, for a given elapsed and simulation time
//   startUp(argc, argv)  the start-up before the black frames: options, SDL, sound, window,
//                        images, title
//   presentBlankFrame()  one of the black frames that follow it
#pragma once
#include <cstdint>

#include "gfx.h"
#include "process.h"

extern const char windowTitle[];

// The command line, read with getopt_long before anything starts: --help prints the usage
// and --version the name and version, each ending with status 0; --greeting FILE (or
// --greeting=FILE) sets the greeting; an unknown option beginning with "--" or a greeting
// that cannot be used ends with one line and status 2. Any other argument, and any after
// "--", asks for a window.
WindowMode readOptions(int argc, char **argv);

// --glyphs OUT.png (glyphsheet.cpp): checkGlyphSheetName refuses, with status 2, a name the
// sheet cannot take (the greeting file itself, a folder, a pipe or a device; "-" is standard
// output); writeGlyphSheet writes the sheet of the glyph cells drawn and ends the program:
// status 0, or 1 and the cause when it cannot be made or written.
void checkGlyphSheetName(const char *sheet, const char *greeting);
[[noreturn]] void writeGlyphSheet(const char *sheet);

extern uint32_t startTicks;
extern int32_t elapsedMs;

void startUp(int argc, char **argv);
void presentBlankFrame();

// The program that cannot start ends with status 1 and its message (the window system's
// words where "%s" stands): "Video initialization failed: %s" or, after SDL_Quit, "Video mode
// set failed: %s" on standard error; GL entry points that cannot be called end it with
// "Something went wrong!" on standard output and status -1. A lost display connection or an
// unexpected X error ends it with the line watchDisplayErrors gives and status 1.
[[noreturn]] void endForVideo(VideoOutcome outcome, const char *reason);
[[noreturn]] void endForDisplay(const char *line);

void pumpEvents();
void runFrame();

// A stop signal or the window's destruction ends the process as a close request does.
void endIfAsked();
// Holds the black screen for `ms`, or until a close request or either of those comes;
// holdIsOver is one look at it, `ms` after `start` (from SDL_GetTicks).
void holdBlackScreen(uint32_t ms);
bool holdIsOver(uint32_t start, uint32_t ms);

// Platform edges, each in a sibling file per system:
//   watchStopSignals()    from now on the system's stop signals (SIGINT, SIGTERM, SIGHUP) only
//                         ask the program to stop (signals_posix.cpp, signals_win.cpp)
//   stopRequested()       whether one has come
//   chooseVideoDrivers()  the video drivers SDL may try (display_posix.cpp, display_sdl.cpp)
//   videoInitFailure()    why SDL's video did not start, in words
//   quietSoundLibrary()   the sound system's library keeps its complaints to itself, so that
//                         a missing device costs one line of the program's own (sound_posix.cpp,
//                         sound_sdl.cpp)
void watchStopSignals();
bool stopRequested();
void chooseVideoDrivers();
const char *videoInitFailure();
void quietSoundLibrary();

struct FramePlan {
  int32_t ticks;      // stepWorld calls to make (0 to 100)
  bool draw;          // a picture is drawn and presented (exactly when ticks > 0)
  int32_t simTimeMs;  // the simulation clock after the pass
};
FramePlan planFrame(int32_t elapsed, int32_t simTime);

// Routes the world's sound outlet to the sample banks.
void connectWorldSound();
// In the browser, routes the world's letter outlet to the page (letterlink_web.cpp).
void connectPageLetters();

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

extern const char windowTitle[];

// The command line, read before anything starts: --help prints the usage and ends with
// status 0, --greeting FILE sets the greeting (bad input ends with status 2). Returns the
// argument count for setupVideo, the options left out.
int readOptions(int argc, char **argv);

extern uint32_t startTicks;
extern int32_t elapsedMs;

void startUp(int argc, char **argv);
void presentBlankFrame();

// Ends the process with its static objects' destructors (which stop the sound); one file per
// platform (ending*.cpp).
[[noreturn]] void endProgram(int status);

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
void watchStopSignals();
bool stopRequested();
void chooseVideoDrivers();
const char *videoInitFailure();

struct FramePlan {
  int32_t ticks;      // stepWorld calls to make (0 to 100)
  bool draw;          // a picture is drawn and presented (exactly when ticks > 0)
  int32_t simTimeMs;  // the simulation clock after the pass
};
FramePlan planFrame(int32_t elapsed, int32_t simTime);

// Routes the world's sound outlet to the sample banks.
void connectWorldSound();

// app.h - the application shell: start-up, the endless loop and the 10 ms clock.
//
//   pumpEvents()   drains the event queue; Escape released or a close request ends the process
//   runFrame()     one frame pass: the ticks that are due, then a picture if any tick ran
//   planFrame()    the pure decision behind runFrame, for a given elapsed and simulation time
//   startUp(argc)  the start-up before the black frames: SDL, sound, window, images, title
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

void startUp(int argc);
void presentBlankFrame();

// Ends the process with its static objects' destructors (which stop the sound); one file per
// platform (ending*.cpp).
[[noreturn]] void endProgram(int status);

void pumpEvents();
void runFrame();

struct FramePlan {
  int32_t ticks;      // stepWorld calls to make (0 to 100)
  bool draw;          // a picture is drawn and presented (exactly when ticks > 0)
  int32_t simTimeMs;  // the simulation clock after the pass
};
FramePlan planFrame(int32_t elapsed, int32_t simTime);

// Routes the world's sound outlet to the sample banks.
void connectWorldSound();

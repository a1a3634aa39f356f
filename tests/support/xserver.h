// xserver.h - a private virtual X server (Xvfb, Mesa software GL) for one test process.
//
// startXServer(w, h, clients) starts Xvfb on a free display with a w x h x 24 screen, taking
// at most `clients` connections (64 to 2048, a power of two; 0: the server's own 256), waits
// until it accepts clients, points DISPLAY at it and returns the display name ("" on failure). The
// server is ended when the process exits, by stopXServer(), or by the next startXServer: one
// at a time, so several cases in one process each get a fresh one. It is also killed by the
// kernel when the thread that started it dies, crash or not. Each test process has its own,
// so end-to-end cases can run in parallel. Mesa's software renderer is held to two threads.
//
// dieWithParent(parent), called in a child right after fork(), has the kernel kill the child
// when its parent `parent` dies; every process a test starts calls it.
#pragma once
#include <sys/types.h>

#include <string>

std::string startXServer(int width = 1280, int height = 720, int clients = 0);
void stopXServer();
void dieWithParent(pid_t parent);

// xserver.h - a private virtual X server (Xvfb, Mesa software GL) for one test process.
//
// startXServer(w, h) starts Xvfb on a free display with a w x h x 24 screen, waits until it
// accepts clients, points DISPLAY at it and returns the display name ("" on failure). The
// server is ended when the process exits, by stopXServer(), or by the next startXServer: one
// at a time, so several cases in one process each get a fresh one. Each test process has its
// own, so end-to-end cases can run in parallel.
#pragma once
#include <string>

std::string startXServer(int width = 1280, int height = 720);
void stopXServer();

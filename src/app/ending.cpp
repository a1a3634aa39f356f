// ending.cpp - the process ends as any C++ program does.
#include <cstdlib>

#include "app.h"

void endProgram(int status) { exit(status); }

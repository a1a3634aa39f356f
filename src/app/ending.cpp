// ending.cpp - the process ends as any C++ program does.
#include <cstdlib>

#include "process.h"

void leaveProcess(int status) { exit(status); }

// outputfile.cpp - what an output's error says, the same on every platform.
#include <cstring>

#include "outputfile.h"

const char *outputErrorText(int error) {
  return error == outputReservedName ? "a name Windows keeps for a device" : strerror(error);
}

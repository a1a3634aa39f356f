// title.cpp - the window title, set once the window and its textures are ready.
#include "app.h"
#include "buildinfo.h"

const char windowTitle[] = RUVO_TITLE;

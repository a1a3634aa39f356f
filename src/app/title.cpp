// title.cpp - the window title, set once the window and its textures are ready.
#include "app.h"

const char windowTitle[] = "Ruvo 2023 - https://ruvo.example.org";

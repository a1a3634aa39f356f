// layers.cpp - writes the three background layers.
#include "layers.h"

#include "assetgen.h"

bool writeLayers(const std::string &imgDir) {
  return writePng(imgDir + "/l0.png", paintSky()) && writePng(imgDir + "/l1.png", paintTown()) &&
         writePng(imgDir + "/l2.png", paintForeground());
}

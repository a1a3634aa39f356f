// datafolder.cpp - where ruvo-export finds snd/ and img/: the working folder when it holds
// the program's files (a build folder), else the program's own folder (the build folder,
// called from elsewhere), else the data folder of an installation (<prefix>/share/ruvo
// beside <prefix>/lib/ruvo). A folder counts only when every sample and image the piece
// reads is there, so that no stray snd/ and img/ give a silent or blank video. Paths the
// user gave stay relative to the folder they were given in.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "export.h"

// The files the sound and the picture read, as their loaders name them.
static const char *const assetFiles[] = {
    "snd/1.ogg",  "snd/2.ogg",   "snd/3.ogg",  "snd/4.ogg",  "snd/5.ogg",  "snd/6.ogg",
    "snd/7.ogg",  "snd/8.ogg",   "snd/9.ogg",  "snd/10.ogg", "snd/11.ogg", "snd/12.ogg",
    "snd/13.ogg", "snd/14.ogg",  "snd/15.ogg", "snd/16.ogg", "snd/17.ogg", "snd/18.ogg",
    "snd/d1.ogg", "snd/d2.ogg",  "snd/d3.ogg", "snd/d4.ogg", "img/l0.png", "img/l1.png",
    "img/l2.png", "img/fona.png"};

// The first asset missing from folder (not a regular file there), or nullptr.
static const char *missingAsset(const std::string &folder) {
  for (const char *file : assetFiles) {
    struct stat st;
    if (stat((folder + "/" + file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return file;
  }
  return nullptr;
}

std::string absolutePath(const char *path) {
  if (path[0] == '/') return path;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) fail(2, "cannot tell the working folder for \"%s\"", path);
  return std::string(here) + "/" + path;
}

void enterDataFolder() {
  if (!missingAsset(".")) return;
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string programDir(exe, (size_t)n);
    programDir.erase(programDir.rfind('/'));
    for (const std::string &folder : {programDir, programDir + "/../../share/ruvo"})
      if (!missingAsset(folder) && !chdir(folder.c_str())) return;
  }
  fail(2,
       "no snd/ and img/ with the program's samples and images found here, beside the "
       "program or in its installation (%s is missing here)",
       missingAsset("."));
}

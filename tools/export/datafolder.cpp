// datafolder.cpp - where ruvo-export finds snd/ and img/: the working folder when it holds
// them (a build folder), else the program's own folder (the build folder, called from
// elsewhere), else the data folder of an installation (<prefix>/share/ruvo beside
// <prefix>/lib/ruvo). Paths the user gave stay relative to the folder they were given in.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "export.h"

static bool holdsAssets(const std::string &folder) {
  return !access((folder + "/snd").c_str(), F_OK) && !access((folder + "/img").c_str(), F_OK);
}

std::string absolutePath(const char *path) {
  if (path[0] == '/') return path;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) fail(2, "cannot tell the working folder for \"%s\"", path);
  return std::string(here) + "/" + path;
}

void enterDataFolder() {
  if (holdsAssets(".")) return;
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string programDir(exe, (size_t)n);
    programDir.erase(programDir.rfind('/'));
    for (const std::string &folder : {programDir, programDir + "/../../share/ruvo"})
      if (holdsAssets(folder) && !chdir(folder.c_str())) return;
  }
  fail(2, "no snd/ and img/ found here, beside the program or in its installation");
}

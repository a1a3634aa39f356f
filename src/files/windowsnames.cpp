// windowsnames.cpp - Windows' device names. Windows drops trailing dots and spaces from a
// name, and sees a device in any name whose part before the first dot (its trailing spaces
// dropped) is a device's, so "con", "CON.txt", "Con .tar.gz" and "nul." all open a device.
#include "windowsnames.h"

#include <cstring>
#include <string>

static char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

static bool isDevice(const std::string &stem) {
  static const char *const plain[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char *device : plain)
    if (stem == device) return true;
  if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0))
    return false;
  const std::string digit = stem.substr(3);
  if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
  // ¹ ² ³ in UTF-8.
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

bool reservedOnWindows(const char *name) {
  const char *last = name;
  for (const char *p = name; *p; ++p)
    if (*p == '/' || *p == '\\') last = p + 1;
  std::string stem(last, strcspn(last, "."));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char &c : stem) c = upper(c);
  return isDevice(stem);
}

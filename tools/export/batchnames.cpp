// batchnames.cpp - what a row's `file` may be: the name of one file in FOLDER that every
// system shows as it reads, on every system the folder may be shared with.
#include <utf8proc.h>

#include <cstdlib>
#include <cstring>

#include "batch.h"
#include "utf8.h"
#include "windowsnames.h"

// Direction overrides and isolates turn the name around on the screen: "gpj.exe" shown as
// "exe.jpg".
static bool reordersText(int32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string fileNameProblem(const std::string &file, const char *extension, long longest) {
  if (file.empty()) return "is empty";
  const unsigned char *p = reinterpret_cast<const unsigned char *>(file.data());
  for (size_t at = 0, n; at < file.size(); at += n) {
    int32_t c = nextUtf8Char(p, file.size(), at, &n);
    if (c == '/' || c == '\\') return "has a path separator";
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return "has a control character";
    if (reordersText(c)) return "has a character that reverses the text's direction";
  }
  if (file[0] == '.') return "begins with a dot";
  if (file.back() == '.' || file.back() == ' ') return "ends with a dot or a space";
  if (reservedOnWindows(file.c_str())) return "is a name Windows keeps for a device";
  const size_t bytes = file.size() + 1 + strlen(extension);
  if ((long)bytes > longest)
    return "is too long: with its extension " + std::to_string(bytes) +
           " bytes, and the folder takes " + std::to_string(longest);
  return "";
}

std::string comparableName(const std::string &file) {
  utf8proc_uint8_t *folded = nullptr;
  utf8proc_ssize_t n = utf8proc_map(
      reinterpret_cast<const utf8proc_uint8_t *>(file.data()), (utf8proc_ssize_t)file.size(),
      &folded, (utf8proc_option_t)(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
  std::string out = n >= 0 ? std::string(reinterpret_cast<char *>(folded), (size_t)n) : file;
  free(folded);
  return out;
}

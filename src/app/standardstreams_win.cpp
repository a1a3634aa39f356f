// standardstreams_win.cpp - Windows: the wide command line and the console's own characters,
// so that arguments and messages carry names in any script.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <string>
#include <vector>

#include "process.h"

// A program without a console has no standard handles to fill, and one with a console or
// redirected handles has them from its parent; there is no pipe signal to silence.
void takeStandardDescriptors() {}

bool startedWithout(int) { return false; }

void binaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }

static std::string utf8Of(const wchar_t *wide) {
  int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], size, nullptr, nullptr);
  return text;
}

void useUnicodeArguments(int *argc, char ***argv) {
  static std::vector<std::string> texts;
  static std::vector<char *> pointers;
  int count = 0;
  wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return;
  for (int i = 0; i < count; ++i) texts.push_back(utf8Of(wide[i]));
  LocalFree(wide);
  for (std::string &text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  *argc = count;
  *argv = pointers.data();
}

void writeMessage(FILE *stream, const char *text) {
  HANDLE handle = GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode;
  if ((stream != stdout && stream != stderr) || !GetConsoleMode(handle, &mode)) {
    fputs(text, stream);
    return;
  }
  fflush(stream);
  int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::vector<wchar_t> wide(size > 0 ? size : 1);
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
  DWORD written;
  WriteConsoleW(handle, wide.data(), (DWORD)(size > 0 ? size - 1 : 0), &written, nullptr);
}

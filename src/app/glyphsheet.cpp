// glyphsheet.cpp - ruvo --glyphs OUT.png: the greeting's glyph sheet, written whole or not at
// all (outputfile.h), or onto standard output for "-". A name that cannot be a sheet (the
// greeting itself, a pipe or a device, which would block or swallow it) is refused before any
// work, with status 2; a sheet that cannot be made or written ends with status 1 and its cause.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app.h"
#include "glyphcells.h"
#include "openfile.h"
#include "outputfile.h"
#include "printable.h"
#include "process.h"

namespace fs = std::filesystem;

static FileRefusal kindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:
      return FileRefusal::None;
    case fs::file_type::directory:
      return FileRefusal::Directory;
    case fs::file_type::fifo:
      return FileRefusal::Pipe;
    case fs::file_type::socket:
      return FileRefusal::Socket;
    case fs::file_type::block:
    case fs::file_type::character:
      return FileRefusal::Device;
    default:
      return FileRefusal::OtherKind;
  }
}

void checkGlyphSheetName(const char *sheet, const char *greeting) {
  if (std::string(sheet) == "-") return;
  const std::string shown = printable(sheet);
  std::error_code error;
  const fs::path path = fs::u8path(sheet);
  FileRefusal kind = kindOf(fs::status(path, error).type());
  if (kind != FileRefusal::None)
    endProgram(2, stderr, "ruvo: --glyphs \"%s\": %s (- writes the sheet to standard output)\n",
               shown.c_str(), fileRefusalText(kind));
  if (greeting && std::string(greeting) != "-" && fs::equivalent(path, fs::u8path(greeting), error))
    endProgram(2, stderr,
               "ruvo: --glyphs \"%s\" is the greeting file itself: the sheet needs a name of its "
               "own\n",
               shown.c_str());
}

void writeGlyphSheet(const char *sheet) {
  std::vector<uint8_t> png;
  if (const char *why = encodeGlyphSheet(png))
    endProgram(1, stderr, "ruvo: cannot make the glyph sheet: %s\n", why);
  if (std::string(sheet) == "-") {
    requireStandardOutput();
    binaryStandardOutput();
    fwrite(png.data(), 1, png.size(), stdout);
    endProgram(0);  // which reports a write to standard output that failed
  }
  // A symbolic link stays, and the file it names gets the sheet.
  int error = 0;
  const std::string target = resolveOutputLinks(sheet, &error);
  OutputFile out;
  if (!error) error = beginOutput(out, target);
  if (!error) error = writeOutput(out, png.data(), png.size());
  // A stop signal that came while the sheet was made leaves no sheet.
  if (!error && stopRequested()) {
    abandonOutput(out);
    endIfAsked();
  }
  if (!error) error = finishOutput(out);
  if (!error) endProgram(0);
  abandonOutput(out);
  endProgram(1, stderr, "ruvo: cannot write the glyph sheet \"%s\": %s\n", printable(sheet).c_str(),
             outputErrorText(error));
}

// batch.h - ruvo-export --batch LIST.csv FOLDER: one greeting for every row of a list, each
// drawn by the plain export in a child process, resumable, in shares for a cluster.
//
//   runBatch(argc, argv)            the whole batch; never returns
//   readBatchList(...)              the list, read and checked before anything is drawn
//   sha256Hex / sha256OfFile        the digests of the records and results
//   pageLink(page, greeting, at)    the address that plays a row's greeting
//   writeResultsPart / rebuildSummaries   the share's results and the folder's two lists
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "export.h"

struct BatchRequest {
  const char *list;       // LIST.csv, absolute
  const char *listShown;  // as it was given
  std::string folder;     // FOLDER, absolute, without a trailing slash
  OutputFormat format;
  const char *extension;  // "mp4", "webm", "mkv", "wav"
  int32_t durationMs;     // --seconds, 0 for each greeting's own length
  int32_t fps;
  int32_t jobs;
  bool floatWav;
  int64_t maxBytes;
  const char *draw;  // --draw's word, "" for the export's own way
  std::string page;  // the page's address, "" for no links
  int32_t shareIndex, shareCount;
};

// True when the command line asks for a batch (--batch before any "--").
bool batchAsked(int argc, char **argv);
[[noreturn]] void runBatch(int argc, char **argv);
BatchRequest readBatchCommandLine(int argc, char **argv);

struct BatchRow {
  int32_t index;     // among the list's rows, from 0
  int32_t sheetRow;  // the spreadsheet's row: the header is row 1
  int32_t line;      // where the row starts in the file, from 1
  std::string file, greeting, seconds, at;
  int32_t durationMs;  // the row's seconds, else --seconds, else 0 (the greeting's own length)
};

// Reads LIST.csv (UTF-8, a BOM allowed, comma- or semicolon-separated) and checks every row
// for the folder and extension given. Every problem is added to `problems` as one line, by
// row and line; a list that cannot be read or is not UTF-8 makes one problem alone.
std::vector<BatchRow> readBatchList(const BatchRequest &request, std::string *listDigest,
                                    std::vector<std::string> *problems);
// Why a `file` cell cannot name a file in the folder with the extension ("" when it can);
// longest is the folder's longest name in bytes.
std::string fileNameProblem(const std::string &file, const char *extension, long longest);
// The name as folders that ignore case and normalisation compare it.
std::string comparableName(const std::string &file);

std::string sha256Hex(const std::string &bytes);
// The file's SHA-256 and size; false when it cannot be read.
bool sha256OfFile(const std::string &path, std::string *hex, int64_t *bytes);

// PAGE#greeting=<text>, then &at=<at> when there is one, both percent-encoded UTF-8.
std::string pageLink(const std::string &page, const std::string &greeting, const std::string &at);
constexpr size_t longestLink = 8000;

// One row's outcome in the results.
struct RowResult {
  int32_t index;
  std::string file;    // with its extension
  std::string status;  // "drawn", "unchanged" or "failed: reason"
  int64_t bytes;
  std::string sha256;
  double seconds;
};

// The share's part of the results, in FOLDER/.ruvo-batch/, named by the list's digest; then
// results.csv (from every part of this list) and links.csv (from the list) rebuilt and put
// in place whole. Returns false with errno set when they cannot be written.
bool writeResultsPart(const BatchRequest &request, const std::string &listDigest,
                      const std::vector<RowResult> &results);
bool rebuildSummaries(const BatchRequest &request, const std::string &listDigest,
                      const std::vector<BatchRow> &rows);
// A file of the folder written whole (built unnamed, or under a dot-name beside it), synced
// and put in place in one step; false with errno set when it cannot be.
bool replaceFile(const std::string &path, const std::string &bytes);
// The same with the bytes of the file `from` (node-local scratch, for a folder without
// unnamed files).
bool copyInPlace(const std::string &path, const std::string &from);
// One CSV line of the fields, each quoted where it needs to be.
std::string csvLine(const std::vector<std::string> &fields);

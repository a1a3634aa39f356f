// batchlist.cpp - the batch's list: CSV as spreadsheets save it (RFC 4180 through libcsv),
// UTF-8 with or without a byte order mark, a header row whose names are trimmed and compared
// without case, semicolons when the header has them and no comma. Every row is checked
// before anything is drawn, and every problem is reported by the spreadsheet's row (the
// header is row 1) and the line where the row starts.
#include <csv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "batch.h"
#include "greetingfile.h"
#include "utf8.h"

namespace {

struct Record {
  std::vector<std::string> fields;
  int32_t line;
};

struct Reader {
  size_t at;        // the byte being fed
  size_t rowStart;  // where the record being read began (the byte after the last one's end)
  bool pendingCr;   // the last record ended in a CR: the LF after it ends nothing
  std::vector<std::string> fields;
  std::vector<Record> records;
  std::vector<size_t> lineStarts;  // the offset of each line
};

int32_t lineAt(const Reader &r, size_t offset) {
  size_t lo = 0, hi = r.lineStarts.size();
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    (r.lineStarts[mid] <= offset ? lo : hi) = mid;
  }
  return (int32_t)lo + 1;
}

void onField(void *data, size_t size, void *context) {
  Reader &r = *static_cast<Reader *>(context);
  r.fields.emplace_back(data ? static_cast<const char *>(data) : "", data ? size : 0);
  r.pendingCr = false;
}

// Every unquoted line break ends a record (CSV_REPALL_NL), so that a blank line counts as a
// row of the sheet, as spreadsheets show it; a CR LF is one break.
void onRecord(int terminator, void *context) {
  Reader &r = *static_cast<Reader *>(context);
  const bool lfAfterCr = terminator == '\n' && r.pendingCr && r.fields.empty();
  r.pendingCr = terminator == '\r';
  if (!lfAfterCr) {
    r.records.push_back({std::move(r.fields), lineAt(r, r.rowStart)});
    r.fields.clear();
  }
  r.rowStart = r.at + 1;
}

int noSpace(unsigned char) { return 0; }  // a cell keeps its bytes as they are

std::string trimmedLower(const std::string &s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  std::string out = a == std::string::npos ? "" : s.substr(a, b - a + 1);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return out;
}

// The offset of the first byte that is no UTF-8, or -1.
long firstNonUtf8(const std::string &s) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(s.data());
  for (size_t at = 0, n; at < s.size(); at += n)
    if (nextUtf8Char(p, s.size(), at, &n) < 0) return (long)at;
  return -1;
}

bool readAll(const char *path, std::string *out) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  char chunk[65536];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) out->append(chunk, n);
  const bool ok = !ferror(f);
  fclose(f);
  return ok;
}

// The folder's longest name: the nearest folder that exists answers for one to be made in it.
long longestName(std::string folder) {
  for (;;) {
    long n = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (n > 0) return n;
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos || folder == "/") return 255;
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
}

std::vector<Record> parse(const std::string &bytes, size_t start, std::string *error) {
  Reader r{start, start, false, {}, {}, {0}};
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') r.lineStarts.push_back(i + 1);
  // A header with semicolons and no comma: the list of a locale whose decimal mark is the
  // comma.
  const size_t headerEnd = bytes.find_first_of("\r\n", start);
  const std::string header = bytes.substr(start, headerEnd - start);
  const bool semicolons =
      header.find(';') != std::string::npos && header.find(',') == std::string::npos;
  csv_parser p;
  csv_init(&p, CSV_REPALL_NL | CSV_APPEND_NULL);
  std::unique_ptr<csv_parser, void (*)(csv_parser *)> freed(&p, csv_free);
  csv_set_space_func(&p, noSpace);
  if (semicolons) csv_set_delim(&p, ';');
  // One byte at a time, so that each record knows where it began.
  for (; r.at < bytes.size(); ++r.at)
    if (csv_parse(&p, &bytes[r.at], 1, onField, onRecord, &r) != 1) {
      *error = csv_strerror(csv_error(&p));
      return {};
    }
  csv_fini(&p, onField, onRecord, &r);
  return std::move(r.records);
}

}  // namespace

std::vector<BatchRow> readBatchList(const BatchRequest &request, std::string *listDigest,
                                    std::vector<std::string> *problems) {
  const std::string shown = printable(request.listShown);
  std::string bytes;
  if (!readAll(request.list, &bytes)) {
    problems->push_back("cannot read the list \"" + shown + "\": " + strerror(errno));
    return {};
  }
  *listDigest = sha256Hex(bytes);
  const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const long bad = firstNonUtf8(bytes);
  if (bad >= 0) {
    const long line = 1 + (long)std::count(bytes.begin(), bytes.begin() + bad, '\n');
    problems->push_back("the list \"" + shown + "\" is not UTF-8 (line " + std::to_string(line) +
                        ", byte offset " + std::to_string(bad) + "): save it as CSV UTF-8");
    return {};
  }
  std::string error;
  std::vector<Record> records = parse(bytes, start, &error);
  if (!error.empty()) {
    problems->push_back("cannot read the list \"" + shown + "\": " + error);
    return {};
  }
  if (records.empty()) {
    problems->push_back("the list \"" + shown + "\" is empty: it needs a header row");
    return {};
  }

  // The columns, by name.
  const char *const names[] = {"file", "greeting", "seconds", "at"};
  int column[4] = {-1, -1, -1, -1};
  const Record &header = records.front();
  auto where = [&](const Record &rec, int row) {
    return "row " + std::to_string(row) + " (line " + std::to_string(rec.line) + "): ";
  };
  for (size_t c = 0; c < header.fields.size(); ++c)
    for (int k = 0; k < 4; ++k)
      if (trimmedLower(header.fields[c]) == names[k]) {
        if (column[k] >= 0)
          problems->push_back(where(header, 1) + "the column \"" + names[k] + "\" comes twice");
        column[k] = (int)c;
      }
  for (int k = 0; k < 2; ++k)
    if (column[k] < 0) problems->push_back(where(header, 1) + "no column \"" + names[k] + "\"");
  if (column[0] < 0 || column[1] < 0) return {};

  const long longest = longestName(request.folder);
  std::vector<BatchRow> rows;
  std::vector<std::string> seen;  // comparable names, by row
  static DecodedGreeting decoded;
  for (size_t i = 1; i < records.size(); ++i) {
    const Record &rec = records[i];
    const int sheetRow = (int)i + 1;
    if (rec.fields.empty() || (rec.fields.size() == 1 && rec.fields[0].empty()))
      continue;  // a blank line
    auto cell = [&](int k) {
      return column[k] >= 0 && (size_t)column[k] < rec.fields.size() ? rec.fields[column[k]]
                                                                     : std::string();
    };
    BatchRow row{(int32_t)rows.size(), sheetRow, rec.line, cell(0), cell(1), cell(2), cell(3),
                 request.durationMs};
    const std::string at = where(rec, sheetRow);
    const std::string why = fileNameProblem(row.file, request.extension, longest);
    if (!why.empty()) {
      std::string line = at;
      line += "file \"" + printable(row.file.c_str()) + "\" ";
      problems->push_back(line + why);
    }
    const std::string same = comparableName(row.file);
    for (size_t j = 0; j < seen.size() && !row.file.empty(); ++j)
      if (seen[j] == same) {
        problems->push_back(at + "file \"" + printable(row.file.c_str()) +
                            "\" is the same name as row " + std::to_string(rows[j].sheetRow) +
                            "'s in a folder that ignores case");
        break;
      }
    seen.push_back(same);
    char reason[1024];
    if (row.greeting.empty())
      problems->push_back(at + "the greeting is empty");
    else if (!decodeGreeting(reinterpret_cast<const unsigned char *>(row.greeting.data()),
                             row.greeting.size(), &decoded, reason, sizeof reason))
      problems->push_back(at + "the greeting cannot be used: " + reason);
    if (!row.seconds.empty() && !parseSeconds(row.seconds.c_str(), &row.durationMs))
      problems->push_back(at + "seconds wants a number from 0.001 to 86400, not \"" +
                          printable(row.seconds.c_str()) + "\"");
    rows.push_back(std::move(row));
  }
  if (rows.empty() && problems->empty())
    problems->push_back("the list \"" + shown + "\" has no rows below its header");
  return rows;
}

// batchresults.cpp - what a batch leaves beside its files: FOLDER/results.csv (every row's
// outcome) and FOLDER/links.csv (every row's address on the page). Each share writes its
// own part of the results into FOLDER/.ruvo-batch/, named by the digest of the list and the
// settings, and then, holding the folder's lock, rebuilds both files from every part of
// that list, so that they are complete once the last share is done.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "batch.h"

std::string csvLine(const std::vector<std::string> &fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    const std::string &f = fields[i];
    if (f.find_first_of(",\"\r\n;") == std::string::npos) {
      line += f;
      continue;
    }
    line += '"';
    for (char c : f) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + "\r\n";
}

static std::string percentEncoded(const std::string &text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        strchr("-._~", c)) {
      out += (char)c;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string pageLink(const std::string &page, const std::string &greeting, const std::string &at) {
  std::string link = page + "#greeting=" + percentEncoded(greeting);
  if (!at.empty()) link += "&at=" + percentEncoded(at);
  return link;
}

static std::string recordsFolder(const BatchRequest &request) {
  return request.folder + "/.ruvo-batch/";
}

static std::string partPrefix(const std::string &listDigest) {
  return "part-" + listDigest.substr(0, 32) + "-";
}

bool writeResultsPart(const BatchRequest &request, const std::string &listDigest,
                      const std::vector<RowResult> &results) {
  std::string part;
  for (const RowResult &r : results) {
    char seconds[32];
    snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
    // Tabs part the fields: a name holds no control character and a reason is printable.
    part += std::to_string(r.index) + "\t" + r.file + "\t" + r.status + "\t" +
            std::to_string(r.bytes) + "\t" + r.sha256 + "\t" + seconds + "\n";
  }
  const std::string name = partPrefix(listDigest) + std::to_string(request.shareIndex) + "of" +
                           std::to_string(request.shareCount) + ".tsv";
  return replaceFile(recordsFolder(request) + name, part);
}

// Every row of this list's parts, the newest part's word on a row winning.
static std::map<int32_t, std::vector<std::string>> partRows(const BatchRequest &request,
                                                            const std::string &listDigest) {
  const std::string folder = recordsFolder(request), prefix = partPrefix(listDigest);
  std::vector<std::pair<struct timespec, std::string>> parts;
  if (DIR *dir = opendir(folder.c_str())) {
    while (dirent *e = readdir(dir)) {
      struct stat st;
      if (!strncmp(e->d_name, prefix.c_str(), prefix.size()) &&
          stat((folder + e->d_name).c_str(), &st) == 0)
        parts.emplace_back(st.st_mtim, folder + e->d_name);
    }
    closedir(dir);
  }
  std::sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) {
    return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec < b.first.tv_sec
                                            : a.first.tv_nsec < b.first.tv_nsec;
  });
  std::map<int32_t, std::vector<std::string>> rows;
  for (const auto &part : parts) {
    FILE *f = fopen(part.second.c_str(), "rb");
    if (!f) continue;
    char *line = nullptr;
    size_t size = 0;
    for (ssize_t n; (n = getline(&line, &size, f)) > 0;) {
      std::vector<std::string> fields;
      std::string s(line, (size_t)n - (line[n - 1] == '\n'));
      for (size_t at = 0;;) {
        size_t tab = s.find('\t', at);
        fields.push_back(s.substr(at, tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      if (fields.size() == 6) rows[atoi(fields[0].c_str())] = {fields.begin() + 1, fields.end()};
    }
    free(line);
    fclose(f);
  }
  return rows;
}

bool rebuildSummaries(const BatchRequest &request, const std::string &listDigest,
                      const std::vector<BatchRow> &rows) {
  const std::string lockName = recordsFolder(request) + "lock";
  int lock = open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (lock < 0) return false;
  while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  std::string results = csvLine({"file", "status", "bytes", "sha256", "seconds"});
  for (const auto &row : partRows(request, listDigest)) results += csvLine(row.second);
  bool ok = replaceFile(request.folder + "/results.csv", results);
  if (ok && !request.page.empty()) {
    std::string links = csvLine({"file", "link", "over 8000 bytes"});
    for (const BatchRow &row : rows) {
      const std::string link = pageLink(request.page, row.greeting, row.at);
      links += csvLine({row.file, link, link.size() > longestLink ? "yes" : ""});
    }
    ok = replaceFile(request.folder + "/links.csv", links);
  }
  const int err = errno;
  close(lock);  // and the lock with it
  errno = err;
  return ok;
}

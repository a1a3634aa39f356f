// batch.cpp - the batch itself: the list checked, then the share's rows drawn, several at
// once, each by this program's plain export in a child process (so that a row's file is
// the very file one export of its text makes), skipped when the record says it is there
// already with the same text and settings.
//
// A row's record, FOLDER/.ruvo-batch/<digest of its name>, holds the digest of its text
// and settings and, once its file is in place, that file's SHA-256. It is written before
// the row is drawn, so that a file under a row's name with no record is someone else's and
// is left alone.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "batch.h"
#include "buildinfo.h"

namespace {

// Draws one share of a list by running this program once per row, then writes the share's results
// and the folder's summaries. runBatch reads the whole list first and stops before making anything
// if it has problems; then it makes the folders and picks where children draw. Its loop starts
// children through startRow until enough run at once, waits for one to end and hands each row's
// outcome to finish. The helpers read the request and the scratch folder from shared globals, so
// runBatch must set these before it uses paths, digests or startRow.
struct Running {
  pid_t pid;
  size_t row;       // in the share's rows
  int said;         // what the child wrote on standard error
  std::string out;  // where it draws: the row's name, or node-local scratch
  std::chrono::steady_clock::time_point started;
};

BatchRequest request;
std::string listDigest, scratchFolder;  // scratchFolder: "" where FOLDER has unnamed files
const char *const recordsName = "/.ruvo-batch";

// A change to any value in here makes the row's record stop matching, so the next run draws it
// again. The jobs, the page and the share are not part of it, so a run with others still finds its
// rows unchanged.
std::string settingsDigest(const BatchRow &row) {
  char settings[256];
  snprintf(settings, sizeof settings,
           "ruvo-export %s\nformat %s\nfps %d\nms %d\nmax %lld\nfloat %d\ndraw %s\n", RUVO_VERSION,
           request.extension, request.fps, row.durationMs, (long long)request.maxBytes,
           request.floatWav ? 1 : 0, request.draw);
  return sha256Hex(settings + row.file + "\n" + row.greeting);
}

// 32 hex digits of the digest (128 bits) give every record a name of the same length, however long
// the row's own name is.
std::string recordPath(const BatchRow &row) {
  return request.folder + recordsName + "/" + sha256Hex(row.file).substr(0, 32);
}

std::string outputPath(const BatchRow &row) {
  return request.folder + "/" + row.file + "." + request.extension;
}

// A missing or unreadable file gives the same "" as an empty one; runBatch takes "" to mean that
// the row has no record.
std::string readSmallFile(const std::string &path) {
  std::string out;
  if (FILE *f = fopen(path.c_str(), "rb")) {
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) out.append(chunk, n);
    fclose(f);
  }
  return out;
}

// Reads errno, so it has to be called before anything else can change it.
[[noreturn]] void cannotStore(const std::string &what) {
  fail(1, "cannot write \"%s\": %s", what.c_str(), strerror(errno));
}

// The first line the child said, without its program's name.
std::string childReason(int said, int status) {
  if (WIFSIGNALED(status)) return "died of signal " + std::to_string(WTERMSIG(status));
  // The child wrote through the same open file, so the shared offset stands after its last byte;
  // without the seek there would be nothing to read.
  lseek(said, 0, SEEK_SET);
  // fclose closes only this duplicate; the caller still owns said and closes it.
  FILE *f = fdopen(dup(said), "rb");
  std::string words = f ? firstWords(f) : "";
  if (f) fclose(f);
  const std::string prefix = "ruvo-export: ";
  if (words.compare(0, prefix.size(), prefix) == 0) words.erase(0, prefix.size());
  return words.empty() ? "failed with status " + std::to_string(WEXITSTATUS(status)) : words;
}

// The file has no name in any folder and vanishes with its last descriptor, which the caller must
// close.
int memoryFile(const char *name, const std::string &bytes) {
  int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0 || !writeAll(fd, bytes.data(), bytes.size()))
    fail(1, "cannot hand a row to its export: %s", strerror(errno));
  return fd;
}

// The plain export of one row, with its text in an unnamed file.
Running startRow(const BatchRow &row, size_t index, int jobsEach) {
  Running run{0, index, memoryFile("said", ""), outputPath(row), std::chrono::steady_clock::now()};
  // The index is unique within the share and mkdtemp made the folder for this process alone, so
  // scratch names cannot collide.
  if (!scratchFolder.empty())
    run.out = scratchFolder + "/" + std::to_string(index) + "." + request.extension;
  const int text = memoryFile("greeting", row.greeting);
  std::vector<std::string> words = {"/proc/self/exe",
                                    "--greeting",
                                    fdPath(text),
                                    "--fps",
                                    std::to_string(request.fps),
                                    "--jobs",
                                    std::to_string(jobsEach)};
  if (row.durationMs) {
    char seconds[32];
    // Whole milliseconds are split without floating point: 61005 becomes "61.005".
    snprintf(seconds, sizeof seconds, "%d.%03d", row.durationMs / 1000, row.durationMs % 1000);
    words.insert(words.end(), {"--seconds", seconds});
  }
  if (request.maxBytes) words.insert(words.end(), {"--max-size", std::to_string(request.maxBytes)});
  if (request.floatWav) words.push_back("--float");
  if (*request.draw) words.insert(words.end(), {"--draw", request.draw});
  words.insert(words.end(), {"--", run.out});
  std::vector<char *> argv;
  argv.reserve(words.size() + 1);
  // argv points into the strings of words, so words must not change from here until the child has
  // been started.
  for (std::string &w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  const int stdio[3] = {-1, -1, run.said};
  run.pid = runProgram(argv.data(), stdio, &text, 1);
  close(text);
  return run;
}

// The child's failure arrives only as text, so it is matched against the system's own wording for
// a full disk and an exceeded quota.
bool fullDisk(const std::string &reason) {
  return reason.find(strerror(ENOSPC)) != std::string::npos ||
         reason.find(strerror(EDQUOT)) != std::string::npos;
}

void reportProblems(const std::vector<std::string> &problems) {
  const std::string list = printable(request.listShown);
  for (const std::string &p : problems)
    fprintf(stderr, "ruvo-export: %s: %s\n", list.c_str(), printable(p.c_str()).c_str());
  fprintf(stderr, "ruvo-export: %zu problem%s in the list; nothing was drawn\n", problems.size(),
          problems.size() == 1 ? "" : "s");
  quit(2);
}

void makeFolders() {
  // Makes each parent in turn, starting at 1 to skip the leading slash: "/data/out" makes "/data",
  // then "/data/out". EEXIST is accepted because another share may make the same folder at the
  // same moment.
  for (size_t at = 1; at <= request.folder.size(); ++at)
    if (at == request.folder.size() || request.folder[at] == '/') {
      const std::string part = request.folder.substr(0, at);
      if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) cannotStore(part);
    }
  const std::string records = request.folder + recordsName;
  if (mkdir(records.c_str(), 0777) != 0 && errno != EEXIST) cannotStore(records);
}

// A folder without unnamed files (NFS) gets each row drawn in node-local scratch and copied
// in.
void chooseWhereToDraw() {
  // A trial open is the test: the unnamed file disappears at close, and scratchFolder stays ""
  // when it works.
  int fd = open(request.folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  if (fd >= 0) return;
  const char *tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ruvo-batch-XXXXXX";
  // mkdtemp replaces the X's in pattern itself, which then holds the folder's real name.
  if (!mkdtemp(&pattern[0]))
    fail(1, "cannot make scratch in \"%s\": %s", pattern.c_str(), strerror(errno));
  scratchFolder = pattern;
}

}  // namespace

[[noreturn]] void runBatch(int argc, char **argv) {
  request = readBatchCommandLine(argc, argv);
  std::vector<std::string> problems;
  std::vector<BatchRow> all = readBatchList(request, &listDigest, &problems);
  if (!problems.empty()) reportProblems(problems);
  {
    // Shares with the same list and settings arrive at the same digest, so their result parts
    // belong together; other settings give another set of parts.
    char settings[160];
    snprintf(settings, sizeof settings, " %s %s %d %d %lld %d %s", RUVO_VERSION, request.extension,
             request.fps, request.durationMs, (long long)request.maxBytes, request.floatWav,
             request.draw);
    listDigest = sha256Hex(listDigest + settings);
  }
  enterDataFolder();
  makeFolders();
  chooseWhereToDraw();
  if (request.page.empty())
    fprintf(stderr, "ruvo-export: no links.csv: give --page URL, the page's address\n");

  // These point into all, which must not grow or shrink from here on. With shareCount 4 and
  // shareIndex 1 the share gets rows 1, 5, 9 and so on.
  std::vector<const BatchRow *> rows;
  for (const BatchRow &row : all)
    if (row.index % request.shareCount == request.shareIndex) rows.push_back(&row);
  std::vector<RowResult> results(rows.size());
  // One child gets at most 4 jobs and the rest goes into more children: 16 jobs make 4 children of
  // 4, 6 jobs make one child of 4, 2 jobs one child of 2.
  const int jobsEach = std::min(request.jobs, 4);
  const size_t atOnce = (size_t)std::max(1, request.jobs / jobsEach);

  if (!rows.empty()) startProgress("rows", "");
  const bool onTerminal = isatty(2);
  std::vector<Running> running;
  size_t next = 0, done = 0;
  int failed = 0;
  // Called once for each row of the share, drawn or not, since the main loop ends by counting
  // done. Results are stored by i, so they keep the list's order though children end in any order.
  auto finish = [&](size_t i, const std::string &status, double seconds) {
    const BatchRow &row = *rows[i];
    RowResult &r = results[i];
    r = {row.index, row.file + "." + request.extension, status, 0, "", seconds};
    if (status == "drawn" || status == "unchanged") {
      if (!sha256OfFile(outputPath(row), &r.sha256, &r.bytes)) cannotStore(outputPath(row));
      // Only now does the record get its second line. A run stopped between the file's arrival and
      // this write leaves the digest alone, and the next run draws the row again.
      if (status == "drawn" &&
          !replaceFile(recordPath(row), settingsDigest(row) + "\n" + r.sha256 + "\n"))
        cannotStore(recordPath(row));
    } else {
      ++failed;
    }
    ++done;
    if (!onTerminal)
      fprintf(stderr, "ruvo-export: %zu/%zu %s: %s (%.1f s)\n", done, rows.size(),
              printable(r.file.c_str()).c_str(), status.c_str(), seconds);
  };
  while (done < rows.size()) {
    while (next < rows.size() && running.size() < atOnce) {
      const size_t i = next++;
      const BatchRow &row = *rows[i];
      const std::string record = readSmallFile(recordPath(row)), digest = settingsDigest(row);
      std::string sha;
      int64_t bytes;
      struct stat st;
      // lstat counts a symbolic link as present even when its target is missing.
      const bool there = lstat(outputPath(row).c_str(), &st) == 0;
      // The order matters: the comparison proves the record holds the digest and its newline, 65
      // bytes, before substr skips them. The file is then hashed anew, so one edited since it was
      // drawn is not taken as unchanged.
      if (there && record.compare(0, digest.size() + 1, digest + "\n") == 0 &&
          sha256OfFile(outputPath(row), &sha, &bytes) &&
          record.substr(digest.size() + 1) == sha + "\n") {
        finish(i, "unchanged", 0);
        continue;
      }
      if (there && record.empty()) {
        finish(i,
               "failed: \"" + printable(outputPath(row).c_str()) +
                   "\" is there already and this batch did not make it: move it away",
               0);
        continue;
      }
      // This also drops an old SHA-256 line, so a row whose drawing fails or is interrupted cannot
      // pass as unchanged later.
      if (!replaceFile(recordPath(row), digest + "\n")) cannotStore(recordPath(row));
      running.push_back(startRow(row, i, jobsEach));
      noteProgress("drawing " + row.file + "." + request.extension);
    }
    // Every row left was settled without a child, so there is nothing to wait for.
    if (running.empty()) continue;
    // On a terminal the line is redrawn while the rows are drawn, so that its clock runs.
    int status;
    pid_t pid;
    // Without a terminal the second argument is true and nothing is redrawn; on one, 0 means no
    // child has ended yet and the loop looks again after a quarter of a second.
    while ((pid = reapChild(&status, !onTerminal)) == 0) {
      showProgress((int64_t)done, (int64_t)rows.size());
      usleep(250000);
    }
    auto it = std::find_if(running.begin(), running.end(),
                           [&](const Running &r) { return r.pid == pid; });
    if (it == running.end()) continue;
    Running run = *it;
    running.erase(it);
    const BatchRow &row = *rows[run.row];
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
    const bool well = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::string reason = well ? "" : childReason(run.said, status);
    // Closed only after childReason has read from it.
    close(run.said);
    if (well && !scratchFolder.empty()) {
      if (!copyInPlace(outputPath(row), run.out))
        reason = "cannot write \"" + outputPath(row) + "\": " + strerror(errno);
      unlink(run.out.c_str());
    }
    // A full disk ends the whole batch here, before any results are written; the row's record
    // still lacks its SHA-256, so a later run draws it.
    if (fullDisk(reason)) fail(1, "%s: %s", row.file.c_str(), reason.c_str());
    finish(run.row, reason.empty() ? "drawn" : "failed: " + printable(reason.c_str()), seconds);
  }
  noteProgress("");
  if (!rows.empty()) showProgress((int64_t)done, (int64_t)rows.size());
  endProgress();
  if (!scratchFolder.empty()) rmdir(scratchFolder.c_str());  // each row's copy is gone already
  // The share's own part comes first, because results.csv is rebuilt from the parts.
  if (!writeResultsPart(request, listDigest, results) ||
      !rebuildSummaries(request, listDigest, all))
    cannotStore(request.folder + "/results.csv");
  if (failed)
    fprintf(stderr, "ruvo-export: %d of %zu rows failed (see results.csv)\n", failed, rows.size());
  // Status 1 means that rows failed, while problems in the list end with 2.
  quit(failed ? 1 : 0);
}

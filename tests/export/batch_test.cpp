// batch_test.cpp - ruvo-export --batch: the list checked whole (a table of bad lists), each
// row's file the plain export's, names in any script, records that make a second run draw
// only what changed, shares, links, a folder without unnamed files and a full disk.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "exportrun.h"
#include "runner.h"
#include "xserver.h"

namespace {

// Cases append their own settings behind these entries, so for a variable named twice the later
// entry has to win: the shares case passes JOB_COMPLETION_INDEX=0 after the bare name here. The
// two job variables are listed because the program picks its share from them, and a test run that
// is itself inside such a job would otherwise draw only some rows or be refused.
const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=none",
                                            "SLURM_ARRAY_TASK_ID", "JOB_COMPLETION_INDEX"};

// Several cases compare the complete contents of their folder, so each needs a name of its own.
// mkdir makes one level only, and a folder that already exists is used as it stands.
std::string folderFor(const std::string &name) {
  const std::string dir = scratchDir() + "/" + name;
  mkdir(dir.c_str(), 0755);
  return dir;
}

// The list always has the same name, so a second call for the same folder replaces the first list;
// the resume and shares cases use this. Binary mode keeps CR LF, BOMs and invalid bytes as given,
// and the temporary stream is closed at the end of its statement, before the path is returned.
std::string writeList(const std::string &dir, const std::string &bytes) {
  std::ofstream(dir + "/list.csv", std::ios::binary) << bytes;
  return dir + "/list.csv";
}

// What the batch shows on a terminal, and its status.
int onTerminal(const std::vector<std::string> &args, std::string *shown) {
  std::vector<std::string> words = {"ruvo-export"};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers lead into the strings of `words`, which must not change from here until execv.
  // execv finds the end of the arguments by the null pointer.
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  int terminal;
  // Taken before the fork, because in the child getpid() would give the child's own number.
  const pid_t parent = getpid();
  // forkpty makes the new terminal the child's standard input, output and error, so the program
  // finds a terminal there and whatever it writes to either stream arrives mixed at `terminal`.
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    dieWithParent(parent);
    unsetenv("SLURM_ARRAY_TASK_ID");
    unsetenv("JOB_COMPLETION_INDEX");
    execv((buildDir + "/ruvo-export").c_str(), argv.data());
    // Reached only if execv fails. _exit leaves out the exit handlers and buffered output copied
    // from the test process, and 127 is a status that the caller does not expect.
    _exit(127);
  }
  char buf[4096];
  // The output is read to its end before waitpid, since a child that fills the terminal's buffer
  // would block and never exit. On Linux the read fails with EIO once the child's side is closed,
  // so a negative result is the usual end here.
  for (ssize_t n; (n = read(terminal, buf, sizeof buf)) > 0;) shown->append(buf, (size_t)n);
  close(terminal);
  int status = -1;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and gives -1, which matches no expected status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A plain export of one text, for comparing.
std::string plainWav(const std::string &dir, const std::string &text, const char *seconds) {
  // Binary mode matters for the greeting with CR LF inside, which must reach the plain export byte
  // for byte. Both files have fixed names in `dir`, so each call replaces the text of the one
  // before. The check below is an EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  std::ofstream(dir + "/text.txt", std::ios::binary) << text;
  const std::string out = dir + "/plain.wav";
  Outcome run = runExport({"--greeting", dir + "/text.txt", "--seconds", seconds, out}, noDisplay);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string bytes = readFile(out);
  unlink(out.c_str());
  return bytes;
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is in
// "aaa" twice. The words counted here cannot overlap themselves.
int countOf(const std::string &text, const std::string &word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// `name` is both the case's folder and the end of its gtest name, so it must be unique and made of
// letters and digits only.
struct BadList {
  const char *name;
  std::string list;
  std::vector<std::string> says;  // each must appear in the report
};

class BatchRefused : public testing::TestWithParam<BadList> {};

// Nothing is drawn, nothing is written (not even the folder), every problem is named by its
// row and line, and the report ends with the count.
TEST_P(BatchRefused, EveryProblemByRowAndLineNothingWritten) {
  const std::string dir = folderFor(GetParam().name);
  const std::string list = writeList(dir, GetParam().list);
  // The output folder is inside `dir` and does not exist yet, so finding only list.csv there
  // afterwards shows that not even the folder was made.
  Outcome run = runExport({"--batch", list, "--format", "wav", dir + "/out"}, noDisplay);
  EXPECT_EQ(run.status, 2) << run.err;
  for (const std::string &s : GetParam().says)
    EXPECT_NE(run.err.find(s), std::string::npos) << s << "\n" << run.err;
  EXPECT_NE(run.err.find("nothing was drawn"), std::string::npos) << run.err;
  EXPECT_EQ(entries(dir), std::vector<std::string>{"list.csv"});
}

// Its length counts in the NotUtf8 case: the header is 14 bytes, "caf" takes offsets 14 to 16, and
// the bad byte is at 17, counted from 0.
const std::string head = "file,greeting\n";

INSTANTIATE_TEST_SUITE_P(
    Export, BatchRefused,
    testing::Values(
        BadList{"NoFileColumn", "name,greeting\na,b\n", {"row 1 (line 1): no column \"file\""}},
        BadList{"NoGreetingColumn", "file\na\n", {"no column \"greeting\""}},
        BadList{"RepeatedColumn", "file,Greeting, FILE \na,b,c\n", {"\"file\" comes twice"}},
        BadList{"NotUtf8",
                head + "caf\xe9,hello\n",
                {"(line 2, byte offset 17): save it as CSV UTF-8"}},
        BadList{"OnlyAHeader", head, {"no rows below its header"}},
        BadList{"BadSeconds",
                "file,greeting,seconds\na,hi,0\nb,hi,soon\n",
                {"row 2 (line 2): seconds", "row 3 (line 3): seconds"}},
        // A quoted line break: the rows after it start a line further down.
        BadList{"EveryProblemAtOnce",
                head +
                    "ok,\"two\nlines\"\n,empty name\nempty greeting,\nCON,device\n"
                    ".hidden,dot\ntrail.,dot\ntrail ,space\na/b,slash\na\\b,backslash\n"
                    "\"tab\there\",tab\nevil\xe2\x80\xaegpj.exe,override\n"
                    "iso\xe2\x81\xa6x,isolate\nCaf\xc3\xa9,nfc\ncafe\xcc\x81,nfd\n"
                    "OK,case\nbell,\"ring\x07\"\n" +
                    std::string(252, 'n') + ",long\n",
                {"row 3 (line 4): file \"\" is empty", "row 4 (line 5): the greeting is empty",
                 "row 5 (line 6): file \"CON\" is a name Windows keeps",
                 "row 6 (line 7): file \".hidden\" begins with a dot",
                 "row 7 (line 8): file \"trail.\" ends with a dot or a space",
                 "row 8 (line 9): file \"trail \" ends with a dot or a space",
                 "row 9 (line 10): file \"a/b\" has a path separator",
                 "row 10 (line 11): file \"a\\b\" has a path separator",
                 "row 11 (line 12): file \"tab<U+0009>here\" has a control character",
                 "row 12 (line 13)", "row 13 (line 14)",
                 "row 15 (line 16): file \"cafe\xcc\x81\" is the same name as row 14's",
                 "row 16 (line 17): file \"OK\" is the same name as row 2's",
                 "row 17 (line 18): the greeting cannot be used: line 1, column 5: the control "
                 "character U+0007",
                 "row 18 (line 19): file \"nnnn", "is too long: with its extension 256 bytes",
                 "15 problems in the list"}},
        BadList{"SemicolonsBomAndCrLf",
                "\xef\xbb\xbf"
                "File ; GREETING\r\nx;\r\n;y\r\n",
                {"row 2 (line 2): the greeting is empty", "row 3 (line 3): file \"\" is empty"}},
        BadList{"BlankLinesCountAsRows", head + "\n\nCON,x\n", {"row 4 (line 4): file \"CON\""}}),
    [](const testing::TestParamInfo<BadList> &info) { return std::string(info.param.name); });

TEST(ExportBatch, CommandLinesThatCannotBeABatch) {
  const std::string dir = folderFor("badcommands");
  // The list itself is good, so each refusal below can come only from the arguments or the
  // environment.
  const std::string list = writeList(dir, head + "a,hi\n");
  const std::string out = dir + "/out";
  // Shares count from 0, so of two shares the last is 1/2, and both 2/2 and an index of 2 are out
  // of range. In the last case tasks 1 to 7 in steps of 1 would be seven, but the count says
  // three, so a task's number does not tell its place among them.
  struct Case {
    std::vector<std::string> args, env;
    const char *says;
  } cases[] = {
      {{"--greeting", list}, {}, "--greeting is for one export"},
      {{"--format", "mkv", "--max-size", "10M"}, {}, "--max-size is for --format mp4 or webm"},
      {{"--format", "avi"}, {}, "--format wants mp4, webm, mkv or wav"},
      {{"--format", "wav", "--draw", "gl"}, {}, "--draw is for a video"},
      {{"--draw", "gpu"}, {}, "--draw wants cpu or gl"},
      {{"--float"}, {}, "--float is for --format wav only"},
      {{"--format", "wav", "--max-size", "10M"}, {}, "--max-size is for --format mp4 or webm"},
      {{"--page", "ftp://example.org/"}, {}, "--page wants the page's http or https address"},
      {{"--page", "https://example.org/#x"}, {}, "without a #part"},
      {{"--share", "2/2"}, {}, "--share wants I/N"},
      {{"--share", "0/2", "--shares", "2"}, {}, "--share or --shares"},
      {{"--shares", "2"}, {}, "--shares wants JOB_COMPLETION_INDEX"},
      {{"--shares", "2"}, {"JOB_COMPLETION_INDEX=2"}, "not a share from 0 to 1"},
      {{}, {"JOB_COMPLETION_INDEX=0"}, "give --shares N"},
      // --array=1,2,7: not one step.
      {{},
       {"SLURM_ARRAY_TASK_ID=7", "SLURM_ARRAY_TASK_MIN=1", "SLURM_ARRAY_TASK_MAX=7",
        "SLURM_ARRAY_TASK_STEP=1", "SLURM_ARRAY_TASK_COUNT=3"},
       "not an evenly stepped range"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"--batch", list};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(out);
    std::vector<std::string> env = noDisplay;
    env.insert(env.end(), c.env.begin(), c.env.end());
    Outcome run = runExport(args, env);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Exactly one line break: a wrong command line gets a single line of explanation.
    EXPECT_EQ(countOf(run.err, "\n"), 1) << run.err;
  }
  // Checked once after all the cases, which share one output path: had any of them made the
  // folder, it would still be there.
  EXPECT_EQ(entries(dir), std::vector<std::string>{"list.csv"});
}

// A list as a spreadsheet in a semicolon locale saves it: a BOM, CR LF, quoted fields with
// the separator, quotes and a line break, a column to ignore; names in four scripts.
TEST(ExportBatch, EachRowIsThePlainExportUnderExactlyItsName) {
  const std::string dir = folderFor("scripts");
  // The first greeting reads `Feliz; "año"`, CR LF, `nuevo` once unquoted: doubled quotes become
  // one, and the separator and line break inside the quotes belong to the text. A row's own
  // seconds win over --seconds, and the rows with an empty field get 0.75.
  const std::string list = writeList(dir,
                                     "\xef\xbb\xbfNote;File;Greeting;Seconds\r\n"
                                     "x;Ana María;\"Feliz; \"\"año\"\"\r\nnuevo\";0.5\r\n"
                                     "y;Наталья;С Новым годом;\r\n"
                                     "z;王小明;新年快乐;0.25\r\n"
                                     "w;فاطمة;سنة جديدة سعيدة;\r\n");
  const std::string out = dir + "/out";
  Outcome run =
      runExport({"--batch", list, "--format", "wav", "--seconds", "0.75", out}, noDisplay);
  ASSERT_EQ(run.status, 0) << run.err;
  // The expected names are in the order of their UTF-8 bytes: the dot, "A" and "r" come first,
  // then Cyrillic (lead byte D0), Arabic (D9) and Chinese (E7).
  EXPECT_EQ(entries(out), (std::vector<std::string>{".ruvo-batch", "Ana María.wav", "results.csv",
                                                    "Наталья.wav", "فاطمة.wav", "王小明.wav"}));
  EXPECT_EQ(readFile(out + "/Ana María.wav"), plainWav(dir, "Feliz; \"año\"\r\nnuevo", "0.5"));
  EXPECT_EQ(readFile(out + "/Наталья.wav"), plainWav(dir, "С Новым годом", "0.75"));
  EXPECT_EQ(readFile(out + "/王小明.wav"), plainWav(dir, "新年快乐", "0.25"));
  EXPECT_EQ(readFile(out + "/فاطمة.wav"), plainWav(dir, "سنة جديدة سعيدة", "0.75"));
  EXPECT_NE(run.err.find("no links.csv"), std::string::npos);
  // This counts the word in the whole of standard error, so a closing summary that also said
  // "drawn" would make it five.
  EXPECT_EQ(countOf(run.err, "drawn"), 4) << "one line a row, off a terminal:\n" << run.err;
  const std::string results = readFile(out + "/results.csv");
  // rfind with position 0 can match only at the start, so this checks how the file begins: the
  // header, then the list's first row.
  EXPECT_EQ(results.rfind("file,status,bytes,sha256,seconds\r\nAna María.wav,drawn,", 0), 0u)
      << results;
  EXPECT_EQ(countOf(results, ",drawn,"), 4) << results;
}

// Each video format, and each way of drawing, as the plain export makes it.
TEST(ExportBatch, AVideoRowIsThePlainExportsVideo) {
  const std::string dir = folderFor("video");
  const std::string list = writeList(dir, head + "one,\"Hi, you\"\n");
  std::ofstream(dir + "/text.txt") << "Hi, you";
  const std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "SLURM_ARRAY_TASK_ID"};
  const struct {
    const char *format;
    std::vector<std::string> options;
  } cases[] = {{"webm", {"--seconds", "1", "--fps", "5", "--jobs", "2"}},
               {"mkv", {"--seconds", "1", "--fps", "5", "--jobs", "2"}},
               {"mp4", {"--seconds", "1", "--fps", "5", "--draw", "gl"}}};
  for (const auto &c : cases) {
    // For the batch this is a folder, named after the format, so the three runs do not meet each
    // other's files.
    const std::string out = dir + "/" + c.format;
    std::vector<std::string> args = {"--batch", list, "--format", c.format};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(out);
    Outcome run = runExport(args, env);
    ASSERT_EQ(run.status, 0) << run.err;
    args = {"--greeting", dir + "/text.txt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The plain export goes into the folder the batch has just made, so it has to run second, and
    // its name must differ from the row's "one".
    args.push_back(out + "/plain." + c.format);
    run = runExport(args, env);
    ASSERT_EQ(run.status, 0) << run.err;
    // Equal byte for byte, which holds only while a video depends on nothing but its text and
    // options: a creation time, a random ID in the container or a result that varied with the
    // timing of the jobs would break it.
    EXPECT_EQ(readFile(out + "/one." + c.format), readFile(out + "/plain." + c.format)) << c.format;
  }
}

// On a terminal, one line: rows done of the total, the row being drawn, the time left; no
// line a row.
TEST(ExportBatch, OneProgressLineOnATerminal) {
  const std::string dir = folderFor("terminal");
  const std::string list = writeList(dir, head + "a,one\nb,two\nc,three\n");
  std::string shown;
  ASSERT_EQ(onTerminal(
                {"--batch", list, "--format", "wav", "--seconds", "1", "--jobs", "1", dir + "/out"},
                &shown),
            0)
      << shown;
  // `shown` keeps everything that was sent, including states of the line that were later
  // overwritten. That is why both the final 3/3 and the early "drawing a.wav" can be found in it.
  EXPECT_NE(shown.find("] 3/3 rows "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" left  drawing a.wav"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(": drawn"), std::string::npos) << shown;
  // The terminal turns a line break into CR LF on its way out, so the last character is still the
  // line feed.
  EXPECT_EQ(shown.back(), '\n') << "the line is left open: " << shown;
}

// A second run draws nothing; a changed text or length is drawn again, the rest kept; a
// file the batch did not make is left alone and its row fails; a file changed since is
// drawn again.
TEST(ExportBatch, ASecondRunDrawsOnlyWhatChanged) {
  const std::string dir = folderFor("resume");
  const std::string out = dir + "/out";
  // Each call rewrites list.csv and runs into the same `out`, so what one run leaves there is what
  // the next one finds.
  auto batch = [&](const std::string &rows) {
    return runExport(
        {"--batch", writeList(dir, head + rows), "--format", "wav", "--seconds", "0.25", out},
        noDisplay);
  };
  Outcome run = batch("a,one\nb,two\nc,three\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string b = readFile(out + "/b.wav");
  run = batch("a,one\nb,two\nc,three\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(countOf(run.err, ": unchanged"), 3) << run.err;
  // c.wav is changed behind the batch's back while its row stays the same, and d.wav exists before
  // any list names it. The next run has to tell these two apart: the first was made by the batch
  // and may be replaced, the second may not.
  std::ofstream(out + "/c.wav", std::ios::app) << "tampered";
  std::ofstream(out + "/d.wav") << "someone else's";
  run = batch("a,uno\nb,two\nc,three\nd,four\n");
  // Status 1 stands for a row that failed, against 2 for a refused list. The other rows are still
  // handled, as the checks for a, b and c show.
  EXPECT_EQ(run.status, 1) << run.err;
  // The leading space makes the match begin at the start of the file's name.
  EXPECT_NE(run.err.find(" a.wav: drawn"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" b.wav: unchanged"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" c.wav: drawn"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" d.wav: failed: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("this batch did not make it"), std::string::npos) << run.err;
  EXPECT_EQ(readFile(out + "/d.wav"), "someone else's");
  EXPECT_EQ(readFile(out + "/b.wav"), b);
  EXPECT_EQ(readFile(out + "/a.wav"), plainWav(dir, "uno", "0.25"));
  EXPECT_EQ(readFile(out + "/c.wav"), plainWav(dir, "three", "0.25"));
  // The quote before "failed" shows that the cause is written as a quoted CSV field.
  EXPECT_NE(readFile(out + "/results.csv").find("d.wav,\"failed: "), std::string::npos);
}

// Two shares draw the rows r mod 2 = 0 and 1; after the second, results.csv holds every row
// and links.csv every link. Slurm's variables and a Kubernetes index choose the same shares.
TEST(ExportBatch, SharesDrawTheirRowsAndTheLastCompletesTheSummaries) {
  const std::string dir = folderFor("shares");
  const std::string list =
      writeList(dir, "file,greeting,at\nr0,zero,\nr1,one,1:30\nr2,\"two, too\",\nr3," +
                         std::string(3000, 'x') + ",\n");
  const std::string out = dir + "/out";
  const std::vector<std::string> common = {
      "--batch",   list,   "--format", "wav",
      "--seconds", "0.25", "--page",   "https://ruvo.example.org/play"};
  // The job's variables go behind noDisplay's bare names so that they take effect, and the folder
  // stays the last argument.
  auto share = [&](std::vector<std::string> extra, std::vector<std::string> env) {
    std::vector<std::string> args = common;
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(out);
    std::vector<std::string> e = noDisplay;
    e.insert(e.end(), env.begin(), env.end());
    return runExport(args, e);
  };
  // Task 7 of an array from 3 to 7 in steps of 4 is (7 - 3) / 4 = 1, the second of two shares, so
  // it draws r1 and r3. The higher share runs first on purpose: the summaries must not depend on
  // the order in which shares finish.
  Outcome run =
      share({}, {"SLURM_ARRAY_TASK_ID=7", "SLURM_ARRAY_TASK_MIN=3", "SLURM_ARRAY_TASK_MAX=7",
                 "SLURM_ARRAY_TASK_STEP=4", "SLURM_ARRAY_TASK_COUNT=2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(entries(out), (std::vector<std::string>{".ruvo-batch", "links.csv", "r1.wav", "r3.wav",
                                                    "results.csv"}));
  // The header and the two rows of this share; the rows of the other share are not listed until it
  // has run.
  EXPECT_EQ(countOf(readFile(out + "/results.csv"), "\r\n"), 3);
  run = share({"--shares", "2"}, {"JOB_COMPLETION_INDEX=0"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(entries(out), (std::vector<std::string>{".ruvo-batch", "links.csv", "r0.wav", "r1.wav",
                                                    "r2.wav", "r3.wav", "results.csv"}));
  const std::string results = readFile(out + "/results.csv");
  EXPECT_EQ(countOf(results, ",drawn,"), 4) << results;
  // r0 was drawn in the later run and still stands before r1.
  EXPECT_LT(results.find("r0.wav"), results.find("r1.wav")) << "in the list's order";
  // A link's text is percent-encoded: the colon of 1:30 becomes %3A, and the comma and space of
  // "two, too" become %2C%20. The empty field after each address is the flag for one that is too
  // long.
  const std::string links = readFile(out + "/links.csv");
  EXPECT_NE(links.find("r0,https://ruvo.example.org/play#greeting=zero,\r\n"), std::string::npos)
      << links;
  EXPECT_NE(links.find("r1,https://ruvo.example.org/play#greeting=one&at=1%3A30,\r\n"),
            std::string::npos);
  EXPECT_NE(links.find("r2,https://ruvo.example.org/play#greeting=two%2C%20too,\r\n"),
            std::string::npos);
  EXPECT_NE(links.find(std::string(3000, 'x') + ",\r\n"), std::string::npos);
  // Under one share, the same list in one run: the same files.
  const std::string whole = dir + "/whole";
  // This comparison has to come before the next list is written, because that one replaces
  // list.csv, which `common` names.
  std::vector<std::string> args = common;
  args.push_back(whole);
  ASSERT_EQ(runExport(args, noDisplay).status, 0);
  for (const char *f : {"/r0.wav", "/r1.wav", "/r2.wav", "/r3.wav"})
    EXPECT_EQ(readFile(out + f), readFile(whole + f)) << f;
  EXPECT_EQ(readFile(out + "/links.csv"), readFile(whole + "/links.csv"));
  // Another list into the same folder: the parts of the first are not its results.
  std::vector<std::string> other = common;
  // Element 1 of `common` is the list's path, after "--batch". The new list has a single row,
  // number 0, which belongs to share 0 of 2.
  other[1] = writeList(dir, head + "z,last\n");
  other.insert(other.end(), {"--share", "0/2", out});
  ASSERT_EQ(runExport(other, noDisplay).status, 0);
  // Two line ends are the header and z alone: the rows of r0 to r3 are gone from the summary
  // although their files are still in the folder.
  EXPECT_EQ(countOf(readFile(out + "/results.csv"), "\r\n"), 2) << readFile(out + "/results.csv");
  EXPECT_NE(readFile(out + "/results.csv").find("z.wav,drawn,"), std::string::npos);
}

TEST(ExportBatch, AnAddressOver8000BytesIsFlagged) {
  const std::string dir = folderFor("longlink");
  // 1000 Cyrillic letters: 2000 bytes, 6000 once percent-encoded; 1400 pass 8000.
  std::string longText, longerText;
  // Each letter is two bytes in UTF-8 and becomes the six characters %D0%B6, so 1400 of them make
  // 8400.
  for (int i = 0; i < 1000; ++i) longText += "ж";
  for (int i = 0; i < 1400; ++i) longerText += "ж";
  const std::string list =
      writeList(dir, head + "short," + longText + "\nlong," + longerText + "\n");
  Outcome run = runExport({"--batch", list, "--format", "wav", "--seconds", "0.1", "--page",
                           "http://localhost:8000/", dir + "/out"},
                          noDisplay);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("no links.csv"), std::string::npos);
  const std::string links = readFile(dir + "/out/links.csv");
  // The short row's address ends in an encoded letter, then come an empty flag and the next row.
  EXPECT_NE(links.find("%D0%B6,\r\nlong,"), std::string::npos) << "the short one is not flagged";
  // The tail compared is six characters long, the CR LF included, and the long row is the last in
  // the list.
  EXPECT_EQ(links.substr(links.size() - 6), ",yes\r\n");
}

// Where the folder has no unnamed files (none anywhere here, preloaded), each row is drawn
// in $TMPDIR and copied in under a dot-name; the files are the same and nothing else is
// left anywhere.
TEST(ExportBatch, AFolderWithoutUnnamedFilesGetsTheSameFiles) {
  const std::string dir = folderFor("nfs");
  const std::string scratch = folderFor("nfs-scratch");
  const std::string list = writeList(dir, head + "a,one\nb,two\n");
  std::vector<std::string> env = noDisplay;
  for (const std::string &e : withoutUnnamedFiles()) env.push_back(e);
  env.push_back("TMPDIR=" + scratch);
  Outcome run =
      runExport({"--batch", list, "--format", "wav", "--seconds", "0.25", dir + "/out"}, env);
  ASSERT_EQ(run.status, 0) << run.err;
  // Dot-names are listed too, as .ruvo-batch shows, so a temporary copy left in the folder would
  // be found here.
  EXPECT_EQ(entries(dir + "/out"),
            (std::vector<std::string>{".ruvo-batch", "a.wav", "b.wav", "results.csv"}));
  // An empty scratch folder shows that the drafts drawn there were removed after being copied.
  EXPECT_EQ(entries(scratch), std::vector<std::string>{});
  EXPECT_EQ(readFile(dir + "/out/b.wav"), plainWav(dir, "two", "0.25"));
}

// A full disk ends the batch at the row that met it, with status 1 and the cause: a small
// tmpfs in a mount namespace of the case's own, so that nothing outlives it.
TEST(ExportBatch, AFullDiskEndsTheBatchAtOnce) {
  // A trial mount in a throwaway namespace: without the right to do it the shell prints nothing
  // and the case is skipped. The mount over /mnt is seen only inside that namespace and goes away
  // with it.
  if (capture("unshare -m sh -c 'mount -t tmpfs -o size=8k tmpfs /mnt && echo yes' 2>/dev/null") !=
      "yes\n")
    GTEST_SKIP() << "no mount namespace to mount a tmpfs in (needs root)";
  const std::string dir = folderFor("full"), disk = dir + "/disk";
  // 16-bit stereo at 44100 Hz: 176 kB a second, so the third row does not fit.
  const std::string list = writeList(dir, head + "a,one\nb,two\nc,three\nd,four\ne,five\n");
  // The listing has to be made inside the namespace, since the tmpfs cannot be seen from outside
  // and ends with it. The exporter's status is saved first because ls would replace it. 99 marks a
  // failed mkdir or mount, so that it is not taken for the expected 1. With one job the rows are
  // drawn one after another, so a and b are finished when c meets the full disk.
  const std::string run = "mkdir -p '" + disk + "' && mount -t tmpfs -o size=400k tmpfs '" + disk +
                          "' || exit 99; '" + buildDir + "/ruvo-export' --batch '" + list +
                          "' --format wav --seconds 1 --jobs 1 '" + disk +
                          "/out'; status=$?; ls -A '" + disk + "/out'; exit $status";
  Program p = launchPath("/usr/bin/unshare", buildDir, {"-m", "sh", "-c", run}, noDisplay);
  EXPECT_EQ(waitExit(p, 240), 1);
  const std::string err = readFile(p.err);
  EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
  EXPECT_EQ(err.find("d.wav"), std::string::npos) << "went on after the full disk\n" << err;
  // ls -A lists dot-names as well, so this also shows that no part of c.wav stays behind and that
  // no results.csv was written.
  EXPECT_EQ(readFile(p.out), ".ruvo-batch\na.wav\nb.wav\n");
  unlink(p.out.c_str());
  unlink(p.err.c_str());
}

}  // namespace

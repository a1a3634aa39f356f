// input_test.cpp - what the export tool refuses (bad command lines, nowhere to write, no
// assets) and how it fails (no display to draw through GL on, no ffmpeg, a failing encode): one
// line, a non-zero status and no file under OUTPUT's name; and its progress line on a terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <X11/Xlib.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "exportrun.h"
#include "runner.h"
#include "tempdir.h"
#include "xserver.h"

namespace {

bool oneLine(const std::string &err) {
  return err.rfind("ruvo-export: ", 0) == 0 && err.find('\n') == err.size() - 1;
}

struct Refusal {
  const char *name;
  std::vector<std::string> args;  // "@" stands for the scratch folder
  const char *says = "";          // what the message must hold
};

class Refused : public testing::TestWithParam<Refusal> {};

// The scratch folder holds a folder named like a video, a greeting whose one pass lasts
// longer than a WAV of float samples holds (30000 letters, about 5 hours) and a symbolic
// link to itself, which stays as it is.
TEST_P(Refused, OneLineStatusTwoNothingWritten) {
  const std::string dir = scratchDir();
  ASSERT_EQ(mkdir((dir + "/folder.mp4").c_str(), 0755), 0);
  std::ofstream(dir + "/long.txt") << std::string(30000, 'a');
  ASSERT_EQ(symlink("loop.mp4", (dir + "/loop.mp4").c_str()), 0);
  std::vector<std::string> args;
  for (std::string a : GetParam().args) {
    size_t at = a.find('@');
    if (at != std::string::npos) a = a.substr(0, at) + dir + a.substr(at + 1);
    args.push_back(a);
  }
  // No way to draw at all: a refusal must come before any attempt to.
  Outcome run = runExport(args, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=none"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(oneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"folder.mp4", "long.txt", "loop.mp4"}));
  EXPECT_EQ(entries(dir + "/folder.mp4"), std::vector<std::string>{});
  char to[16] = {};
  EXPECT_EQ(readlink((dir + "/loop.mp4").c_str(), to, sizeof to - 1), 8) << "the link is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Export, Refused,
    testing::Values(
        Refusal{"UnknownExtension", {"@/greeting.avi"}, ".mp4, .webm, .mkv or .wav"},
        Refusal{"NoExtension", {"@/greeting"}},
        Refusal{"ExtensionOfTheFolderOnly", {"@/folder.mp4/greeting"}},
        Refusal{"NoOutput", {"--fps", "30"}}, Refusal{"TwoOutputs", {"@/a.mp4", "@/b.mp4"}},
        Refusal{"UnknownOption", {"--frames", "10", "@/a.mp4"}, "\"--frames\""},
        Refusal{"UnknownOptionWithValue", {"--frames=10", "@/a.mp4"}, "--frames"},
        Refusal{"MisspeltGreeting", {"--greting", "@/long.txt", "@/a.mp4"}, "--greting"},
        Refusal{"UnknownShortOption", {"-x", "@/a.mp4"}, "unknown option"},
        Refusal{"DoubleDashEndsTheOptions", {"--", "--fps"}, "format of \"--fps\""},
        Refusal{
            "GreetingWithEquals", {"--greeting=@/none.txt", "@/a.mp4"}, "cannot read the greeting"},
        Refusal{"SecondsWithoutValue", {"@/a.mp4", "--seconds"}},
        Refusal{"GreetingWithoutFile", {"@/a.mp4", "--greeting"}},
        Refusal{"GreetingUnreadable", {"--greeting", "@/none.txt", "@/a.mp4"}},
        Refusal{"ZeroSeconds", {"--seconds", "0", "@/a.mp4"}},
        Refusal{"NegativeSeconds", {"--seconds", "-3", "@/a.mp4"}},
        Refusal{"SecondsBelowAMillisecond", {"--seconds", "0.0004", "@/a.mp4"}, "0.001"},
        Refusal{"SecondsJustBelowAMillisecond", {"--seconds=0.0006", "@/a.mp4"}, "0.001"},
        Refusal{"SecondsNotANumber", {"--seconds", "ten", "@/a.mp4"}},
        Refusal{"SecondsWithUnit", {"--seconds", "20s", "@/a.mp4"}},
        Refusal{"SecondsNaN", {"--seconds", "nan", "@/a.mp4"}},
        Refusal{"SecondsTooMany", {"--seconds", "1e9", "@/a.mp4"}},
        Refusal{"ZeroFps", {"--fps", "0", "@/a.mp4"}},
        Refusal{"FractionalFps", {"--fps", "29.97", "@/a.mp4"}},
        Refusal{"TooManyFps", {"--fps", "1001", "@/a.mp4"}},
        Refusal{"FpsEmpty", {"--fps", "", "@/a.mp4"}},
        Refusal{"ZeroJobs", {"--jobs", "0", "@/a.mp4"}},
        Refusal{"TooManyJobs", {"--jobs", "257", "@/a.mp4"}},
        Refusal{"FloatForAVideo", {"--float", "@/a.webm"}},
        Refusal{"TooLongForAWav", {"--seconds", "30000", "@/a.wav"}, "--seconds 30000"},
        Refusal{"GreetingTooLongForAWav",
                {"--float", "--greeting", "@/long.txt", "@/a.wav"},
                "the greeting lasts"},
        Refusal{"MaxSizeTooSmall", {"--max-size", "5M", "@/a.mp4"}, "holds about"},
        Refusal{"MaxSizeTooSmallForWebM",
                {"--max-size=90k", "--seconds", "5", "@/a.webm"},
                "holds about"},
        // The size as given, and the size it takes rounded up, never reading as the same.
        Refusal{"MaxSizeQuotedAsGiven",
                {"--max-size", "120K", "--seconds", "5", "@/a.mp4"},
                "--max-size 120K cannot hold 5.0 s of video at a watchable quality (a picture "
                "of at least 150 kbit/s): that takes 199k, and 120K holds about 3 s\n"},
        Refusal{"MaxSizeNotASize", {"--max-size", "25MB", "@/a.mp4"}, "25MB"},
        Refusal{"MaxSizeForAWav", {"--max-size", "25M", "@/a.wav"}, "video"},
        Refusal{"MaxSizeForTheLosslessMkv", {"--max-size", "25M", "@/a.mkv"}, "lossless"},
        Refusal{"DrawForAWav", {"--draw", "cpu", "@/a.wav"}, "video"},
        Refusal{"DrawNeitherCpuNorGl", {"--draw", "gpu", "@/a.mp4"}, "cpu or gl"},
        Refusal{"NameTooLong", {"@/" + std::string(252, 'n') + ".mp4"}, "too long"},
        Refusal{"PathTooLong", {"@/" + std::string(4100, 'n') + "/a.mp4"}, "too long"},
        Refusal{"MissingFolder", {"@/missing/a.mp4"}}, Refusal{"OutputIsAFolder", {"@/folder.mp4"}},
        Refusal{"OutputInAFile", {"@/long.txt/a.mp4"}, "Not a directory"},
        Refusal{"SymbolicLinkLoop", {"@/loop.mp4"}, "Too many levels of symbolic links"},
        Refusal{"ControlCharactersInTheName", {"@/a\nb\033[2J.avi"}, "a<U+000A>b<U+001B>[2J.avi"}),
    [](const testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

// A copy of the program with no snd/ and img/ where it runs, beside it or in an installation
// around it.
TEST(Export, NoAssetsAnywhereIsRefused) {
  const std::string dir = scratchDir() + "/lone";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(system(("cp '" + buildDir + "/ruvo-export' '" + dir + "/'").c_str()), 0);
  Program p = launchPath(dir + "/ruvo-export", dir, {"a.webm"}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(waitExit(p, 60), 2);
  std::string err = readFile(p.err);
  EXPECT_TRUE(oneLine(err)) << err;
  EXPECT_NE(err.find("snd/ and img/"), std::string::npos) << err;
  EXPECT_EQ(access((dir + "/a.webm").c_str(), F_OK), -1);
}

// A stand-in for ffmpeg that starts writing its output (the last argument) and then fails.
const char brokenEncoder[] =
    "#!/bin/sh\n"
    "for last; do :; done\n"
    "echo half a video > \"$last\"\n"
    "echo 'Encoder broke down' >&2\n"
    "exit 1\n";

// Stand-ins that end well without reading a frame, and that fail saying nothing but spaces.
const char idleEncoder[] = "#!/bin/sh\nexit 0\n";
const char blankEncoder[] = "#!/bin/sh\necho '   ' >&2\nexit 1\n";

struct Failure {
  const char *name;
  std::vector<std::string> env;         // "@" stands for the scratch folder
  const char *says;                     // a word the message must hold
  const char *encoder = brokenEncoder;  // @/bin/ffmpeg
  // An X server of 64 clients with all but these few connections held by the test (0: none
  // of its own), and the export's arguments before OUTPUT.
  int freeClients = 0;
  std::vector<std::string> args = {"--seconds", "1", "--fps", "10"};
};

class Fails : public testing::TestWithParam<Failure> {};

// The connections an X server takes, held but for `left`; closed when the case ends.
class HeldConnections {
 public:
  explicit HeldConnections(int left) {
    while (Display *d = XOpenDisplay(nullptr)) held.push_back(d);
    for (; left > 0 && !held.empty(); --left) {
      XCloseDisplay(held.back());
      held.pop_back();
    }
  }
  ~HeldConnections() {
    for (Display *d : held) XCloseDisplay(d);
  }
  std::vector<Display *> held;
};

TEST_P(Fails, OneLineNonZeroStatusNothingLeft) {
  const Failure &c = GetParam();
  std::unique_ptr<HeldConnections> connections;
  if (c.freeClients) {
    ASSERT_NE(startXServer(1280, 720, 64), "");
    connections = std::make_unique<HeldConnections>(c.freeClients);
    ASSERT_GT(connections->held.size(), 50u);
  }
  const std::string dir = scratchDir();
  ASSERT_EQ(mkdir((dir + "/bin").c_str(), 0755), 0);
  std::ofstream(dir + "/bin/ffmpeg") << GetParam().encoder;
  ASSERT_EQ(chmod((dir + "/bin/ffmpeg").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/empty").c_str(), 0755), 0);
  std::vector<std::string> env;
  for (std::string e : GetParam().env) {
    size_t at = e.find('@');
    if (at != std::string::npos) e = e.substr(0, at) + dir + e.substr(at + 1);
    env.push_back(e);
  }
  std::vector<std::string> args = c.args;
  args.push_back(dir + "/greeting.mp4");
  Outcome run = runExport(args, env);
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(oneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"bin", "empty"}));
}

INSTANTIATE_TEST_SUITE_P(
    Export, Fails,
    testing::Values(
        Failure{"NoWayToDraw",
                {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"},
                "display",
                brokenEncoder,
                0,
                {"--draw", "gl", "--seconds", "1", "--fps", "10"}},
        Failure{"NoEncoder", {"PATH=@/empty"}, "ffmpeg"},
        Failure{"EncoderFails", {"PATH=@/bin"}, "Encoder broke down"},
        Failure{"EncoderStopsReadingAndEndsWell", {"PATH=@/bin"}, "stopped reading", idleEncoder},
        Failure{"EncoderGivesABlankReason", {"PATH=@/bin"}, "gave no reason", blankEncoder},
        // Room for the first look at the display, not for two drawing processes at once.
        Failure{"TheXDisplayTakesNoMoreClients",
                {"SDL_VIDEODRIVER=x11"},
                "refused a drawing process's connection (x11: x11 not available; Maximum "
                "number of clients reached)",
                brokenEncoder,
                3,
                {"--draw", "gl", "--seconds", "8", "--fps", "2", "--jobs", "2"}}),
    [](const testing::TestParamInfo<Failure> &info) { return std::string(info.param.name); });

// Every process below `pid`, found through the parents named in /proc/N/stat.
std::vector<pid_t> descendants(pid_t pid) {
  std::vector<std::pair<pid_t, pid_t>> parentOf;  // (pid, its parent)
  DIR *proc = opendir("/proc");
  while (dirent *e = readdir(proc)) {
    std::string stat = readFile(std::string("/proc/") + e->d_name + "/stat");
    size_t close = stat.rfind(')');
    if (close != std::string::npos)
      parentOf.emplace_back(atoi(e->d_name), atoi(stat.c_str() + close + 4));  // ") S ppid"
  }
  closedir(proc);
  std::vector<pid_t> found{pid};
  for (size_t i = 0; i < found.size(); ++i)
    for (const auto &[child, parent] : parentOf)
      if (parent == found[i]) found.push_back(child);
  found.erase(found.begin());
  return found;
}

// A process that still runs: not gone, and not a zombie waiting for its new parent.
bool alive(pid_t pid) {
  std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close != std::string::npos && stat[close + 2] != 'Z';
}

// The bytes in the files the export holds open in `dir` (its unnamed files show there as
// "dir/#inode (deleted)").
long long bytesHeldIn(pid_t pid, const std::string &dir) {
  long long bytes = 0;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::vector<std::string> names = entries(fds);
  for (const std::string &fd : names) {
    char to[4096];
    ssize_t n = readlink((fds + "/" + fd).c_str(), to, sizeof to - 1);
    struct stat st;
    if (n > 0 && std::string(to, (size_t)n).rfind(dir + "/", 0) == 0 &&
        stat((fds + "/" + fd).c_str(), &st) == 0)
      bytes += st.st_size;
  }
  return bytes;
}

// Ended while it writes, by a stop signal or outright: its helpers end with it (ffmpeg, the
// sound and the drawing processes), and nothing is left in the folder.
TEST(Export, InterruptedOrKilledLeavesNothing) {
  for (int sig : {SIGINT, SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    const std::string dir = scratchDir() + "/" + std::to_string(sig);
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    Program p =
        launchPath(buildDir + "/ruvo-export", buildDir, {"--jobs", "2", dir + "/greeting.mp4"});
    bool writing = false;
    for (int i = 0; i < 600 && !writing; ++i) {
      sleepSeconds(0.1);
      writing = bytesHeldIn(p.pid, dir) > 100000;
    }
    ASSERT_TRUE(writing) << "no file of the export grew";
    std::vector<pid_t> helpers = descendants(p.pid);
    EXPECT_GE(helpers.size(), 5u) << "the sound, two workers and their ffmpeg";
    EXPECT_EQ(entries(dir), std::vector<std::string>{}) << "nothing has a name while it is written";
    kill(p.pid, sig);
    EXPECT_EQ(waitExit(p, 30), -2) << "it should die of the signal";
    unlink(p.out.c_str());
    unlink(p.err.c_str());
    for (pid_t helper : helpers) {
      for (int i = 0; i < 100 && alive(helper); ++i) sleepSeconds(0.1);
      EXPECT_FALSE(alive(helper)) << "helper " << helper << " outlived the export";
    }
    EXPECT_EQ(entries(dir), std::vector<std::string>{});
  }
}

// Where no file can be made unnamed, the output is built under a dot-named temporary beside
// it: named only when whole, and removed when a stop signal ends the export.
TEST(Export, WithoutUnnamedFilesWholeOrNothing) {
  const std::string dir = scratchDir() + "/dot-named";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  Outcome whole =
      runExport({"--seconds", "2", "--jobs", "2", dir + "/greeting.mp4"}, withoutUnnamedFiles());
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(entries(dir), std::vector<std::string>{"greeting.mp4"});
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    Program p = launchPath(buildDir + "/ruvo-export", buildDir,
                           {"--jobs", "2", dir + "/greeting.mp4"}, withoutUnnamedFiles());
    bool writing = false;
    for (int i = 0; i < 600 && !writing; ++i) {
      sleepSeconds(0.1);
      writing = bytesHeldIn(p.pid, dir) > 100000;
    }
    ASSERT_TRUE(writing) << "no file of the export grew";
    EXPECT_EQ(entries(dir).size(), 2u) << "the older file and the temporary";
    kill(p.pid, sig);
    EXPECT_EQ(waitExit(p, 30), -2) << "it should die of the signal";
    unlink(p.out.c_str());
    unlink(p.err.c_str());
    EXPECT_EQ(entries(dir), std::vector<std::string>{"greeting.mp4"});
  }
  removeFolder(dir);
}

// A stand-in for ffmpeg in front of the real one ($REAL_FFMPEG) whose stretch encoders take
// ten frames and then fail, while the progress line is shown.
const char failingLater[] =
    "#!/bin/sh\n"
    "case \" $* \" in *\" rawvideo \"*)\n"
    "  head -c 15552000 > /dev/null\n"
    "  echo 'Encoder broke down' >&2\n"
    "  exit 1 ;;\n"
    "esac\n"
    "exec \"$REAL_FFMPEG\" \"$@\"\n";

struct Progress {
  const char *name, *file;
  std::vector<std::string> args;
  std::vector<std::string> shows;  // what the terminal must show
  const char *encoder = nullptr;   // a stand-in for ffmpeg, or the real one
  bool interrupted = false;        // Ctrl-C once the bar shows
};

class ProgressLine : public testing::TestWithParam<Progress> {};

// On a terminal: a bar with what is done, time spent and time left and what was chosen,
// ending on all of it; a failure or an interrupt ends the line before anything else.
TEST_P(ProgressLine, OnATerminal) {
  const Progress &c = GetParam();
  const std::string file = scratchDir() + "/" + c.file, bin = scratchDir() + "/bin";
  std::string path = getenv("PATH");
  if (c.encoder) {
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    std::ofstream(bin + "/ffmpeg") << c.encoder;
    ASSERT_EQ(chmod((bin + "/ffmpeg").c_str(), 0755), 0);
    std::string real = capture("command -v ffmpeg");
    real.erase(real.find_last_not_of('\n') + 1);
    setenv("REAL_FFMPEG", real.c_str(), 1);
    path = bin + ":" + path;
  }
  std::vector<std::string> words = {"ruvo-export"};
  words.insert(words.end(), c.args.begin(), c.args.end());
  words.push_back(file);
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  int terminal;
  pid_t parent = getpid();
  pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dieWithParent(parent);
    if (chdir(buildDir.c_str()) != 0) _exit(126);
    setenv("PATH", path.c_str(), 1);
    execv("./ruvo-export", argv.data());
    _exit(127);
  }
  std::string shown;
  char buf[4096];
  ssize_t n;
  bool sent = false;
  while ((n = read(terminal, buf, sizeof buf)) > 0) {
    shown.append(buf, (size_t)n);
    if (c.interrupted && !sent && shown.find(" frames ") != std::string::npos)
      sent = kill(pid, SIGINT) == 0;
  }
  close(terminal);
  int status;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  for (const std::string &s : c.shows) EXPECT_NE(shown.find(s), std::string::npos) << shown;
  EXPECT_NE(shown.find(" elapsed "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
  EXPECT_EQ(shown.back(), '\n') << "the line is left open: " << shown;
  for (size_t at = shown.find("ruvo-export:"); at != std::string::npos;
       at = shown.find("ruvo-export:", at + 1))
    EXPECT_TRUE(at == 0 || shown[at - 1] == '\n') << "a message glued to the bar: " << shown;
  if (c.interrupted) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << shown;
  } else if (c.encoder) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << shown;
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_NE(access(file.c_str(), F_OK), -1);
  }
  if (c.interrupted || c.encoder) {
    EXPECT_EQ(access(file.c_str(), F_OK), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Export, ProgressLine,
    testing::Values(
        Progress{"Video",
                 "greeting.mp4",
                 {"--seconds", "2", "--fps", "10"},
                 {"] 20/20 frames", "H.264 crf 23, AAC 192 kbit/s"}},
        Progress{"VideoWithinASize",
                 "greeting.webm",
                 {"--seconds", "2", "--fps", "10", "--max-size", "1M"},
                 {"] 20/20 frames", "VP9 at ", "Opus 160 kbit/s for 1M"}},
        Progress{"Sound", "greeting.wav", {"--seconds", "2"}, {"] 2/2 seconds"}},
        Progress{"WorkerFails",
                 "greeting.mp4",
                 {"--seconds", "20", "--fps", "10", "--jobs", "1"},
                 {"ruvo-export: ffmpeg could not encode the picture: Encoder broke down"},
                 failingLater},
        Progress{
            "Interrupted", "greeting.mp4", {"--seconds", "60", "--jobs", "2"}, {}, nullptr, true}),
    [](const testing::TestParamInfo<Progress> &info) { return std::string(info.param.name); });

}  // namespace

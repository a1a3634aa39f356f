// The Debian package: its control fields, lintian's verdict, the unpacked layout, desktop
// entry, software-centre metadata, licence and manual pages, and the launcher starting the
// program from an unrelated working directory.
#include <X11/keysym.h>
#include <glob.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "runner.h"
#include "xserver.h"

static const std::string buildDir = RUVO_BUILD_DIR;

// Runs a shell command; returns what it wrote on standard output, and its exit status.
static std::string shell(const std::string &command, int *status) {
  std::string out;
  FILE *f = popen(command.c_str(), "r");
  if (!f) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  int s = pclose(f);
  *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

static std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

static std::string canonical(const std::string &path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? buf : "";
}

// The package the fixture made; its name carries the project's version.
static std::string debFile() {
  glob_t g;
  std::string found;
  if (glob(RUVO_DEB_DIR "/ruvo_" RUVO_VERSION "_*.deb", 0, nullptr, &g) == 0 && g.gl_pathc == 1)
    found = g.gl_pathv[0];
  globfree(&g);
  return found;
}

TEST(Package, ControlFieldsNameVersionMaintainerAndWorkedOutDependencies) {
  std::string deb = debFile();
  ASSERT_NE(deb, "") << "no single ruvo_" RUVO_VERSION "_*.deb in " RUVO_DEB_DIR;
  int status;
  shell("dpkg-deb --info '" + deb + "'", &status);
  EXPECT_EQ(status, 0) << "dpkg-deb --info";

  std::string arch = trimmed(shell("dpkg --print-architecture", &status));
  const struct {
    const char *field;
    std::string value;
  } fields[] = {
      {"Package", "ruvo"},    {"Version", RUVO_VERSION},
      {"Architecture", arch}, {"Maintainer", "Ruvo developers <ruvo@example.org>"},
      {"Section", "video"},
  };
  for (const auto &f : fields)
    EXPECT_EQ(trimmed(shell("dpkg-deb --field '" + deb + "' " + f.field, &status)), f.value)
        << f.field;

  std::string depends = shell("dpkg-deb --field '" + deb + "' Depends", &status);
  for (const char *library : {"libc6", "libsdl2-2.0-0", "libutf8proc2", "libfontconfig1",
                              "libfreetype6", "libharfbuzz0b"})
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  EXPECT_EQ(trimmed(shell("dpkg-deb --field '" + deb + "' Recommends", &status)),
            "ffmpeg, libegl1, fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji");

  // A summary line and an extended description below it.
  std::string description = shell("dpkg-deb --field '" + deb + "' Description", &status);
  EXPECT_NE(description.find("new-year greeting"), std::string::npos);
  EXPECT_GE(std::count(description.begin(), description.end(), '\n'), 3) << description;
}

// The lines of a checker's report that are warnings or errors ("W: ..." or "E: ...").
static std::string warningsAndErrors(const std::string &report) {
  std::istringstream lines(report);
  std::string line, found;
  while (std::getline(lines, line))
    if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) found += line + "\n";
  return found;
}

TEST(Package, LintianReportsNoWarningOrError) {
  std::string deb = debFile();
  ASSERT_NE(deb, "");
  int status;
  std::string report = shell("lintian --fail-on warning,error '" + deb + "' 2>/dev/null", &status);
  EXPECT_EQ(warningsAndErrors(report), "");
  EXPECT_EQ(status, 0) << report;
}

// The package unpacked with dpkg-deb -x into a fresh root of its own.
class Unpacked : public testing::Test {
 protected:
  std::string root;
  Program program;
  Display *display = nullptr;
  void SetUp() override {
    std::string deb = debFile();
    ASSERT_NE(deb, "");
    char name[] = "/tmp/ruvo-package-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    int status;
    shell("dpkg-deb -x '" + deb + "' '" + root + "'", &status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    if (program.pid > 0) waitExit(program, 0);
    if (display) XCloseDisplay(display);
    int status;
    if (!root.empty()) shell("rm -rf '" + root + "'", &status);
  }
};

TEST_F(Unpacked, ProgramLaunchersAndAssetsInPlace) {
  for (const char *program : {"/usr/lib/ruvo/ruvo", "/usr/bin/ruvo", "/usr/lib/ruvo/ruvo-export",
                              "/usr/lib/ruvo/ruvo-export-gl", "/usr/bin/ruvo-export"})
    EXPECT_EQ(access((root + program).c_str(), X_OK), 0) << program;

  // Every file the program reads, and every icon, as the build made it (or absent with it).
  std::vector<std::pair<std::string, std::string>> assets;  // in the build, in the package
  auto data = [&](const std::string &name) { assets.push_back({name, "/usr/share/ruvo/" + name}); };
  for (int i = 1; i <= 18; ++i) data("snd/" + std::to_string(i) + ".ogg");
  for (int i = 1; i <= 4; ++i) data("snd/d" + std::to_string(i) + ".ogg");
  for (const char *image : {"l0", "l1", "l2", "fona"}) data(std::string("img/") + image + ".png");
  for (int size : {16, 32, 48, 64, 128, 256}) {
    std::string n = std::to_string(size);
    assets.push_back(
        {"icons/ruvo-" + n + ".png", "/usr/share/icons/hicolor/" + n + "x" + n + "/apps/ruvo.png"});
  }
  for (const auto &a : assets)
    EXPECT_TRUE(readFile(buildDir + "/" + a.first) == readFile(root + a.second))
        << a.first << " differs from " << a.second;
  // The cluster's batch files, as they are in the source.
  for (const char *file : {"ruvo-batch.sbatch", "ruvo-batch-job.yaml", "Containerfile"})
    EXPECT_EQ(readFile(root + "/usr/share/ruvo/cluster/" + file),
              readFile(std::string(RUVO_SOURCE_DIR) + "/packaging/cluster/" + file))
        << file;
  EXPECT_EQ(access((root + "/usr/share/ruvo/cluster/ruvo-batch.sbatch").c_str(), X_OK), 0);
}

TEST_F(Unpacked, DesktopEntryIsValidAndStartsTheInstalledCommand) {
  int status;
  std::string entryPath = root + "/usr/share/applications/org.example.ruvo.desktop";
  EXPECT_EQ(shell("desktop-file-validate '" + entryPath + "' 2>&1", &status), "");
  EXPECT_EQ(status, 0);

  std::istringstream entry(readFile(entryPath));
  std::string line;
  int commands = 0;
  bool category = false;
  while (std::getline(entry, line)) {
    if (line.rfind("Exec=", 0) == 0) {
      std::string command = line.substr(5, line.find(' ') - 5);
      EXPECT_EQ(access((root + "/usr/bin/" + command).c_str(), X_OK), 0) << line;
      ++commands;
    }
    if (line.rfind("Icon=", 0) == 0)
      for (int size : {16, 32, 48, 64, 128, 256}) {
        std::string n = std::to_string(size);
        std::string icon = "/usr/share/icons/hicolor/" + n + "x" + n + "/apps/" + line.substr(5);
        EXPECT_EQ(access((root + icon + ".png").c_str(), R_OK), 0) << icon;
      }
    if (line.rfind("Categories=", 0) == 0)
      category =
          line.find("Game;") != std::string::npos || line.find("AudioVideo;") != std::string::npos;
  }
  EXPECT_GT(commands, 0);
  EXPECT_TRUE(category);
}

// What software centres read: valid as appstreamcli checks an installed tree (its desktop
// entry found by the launchable id), with the changelog's newest release and a screenshot
// whose image the source tree holds, for the site to serve.
TEST_F(Unpacked, SoftwareCentreMetadataIsValidAndNamesTheRelease) {
  int status;
  std::string report = shell(
      "appstreamcli validate-tree --no-net --pedantic --explain '" + root + "' 2>&1", &status);
  EXPECT_EQ(warningsAndErrors(report), "");
  EXPECT_EQ(status, 0) << report;

  std::string metainfo = readFile(root + "/usr/share/metainfo/org.example.ruvo.metainfo.xml");
  for (const char *part : {"<id>org.example.ruvo</id>", "<project_license>MIT</project_license>",
                           "<release version=\"" RUVO_VERSION "\" date=\"" RUVO_DATE "\"/>",
                           "<launchable type=\"desktop-id\">org.example.ruvo.desktop</launchable>",
                           "<content_rating type=\"oars-1.1\"/>", "<provides>", "<description>"})
    EXPECT_NE(metainfo.find(part), std::string::npos) << part;

  const std::string site = "https://ruvo.example.org/";
  size_t at = metainfo.find(">" + site);
  ASSERT_NE(at, std::string::npos) << "no screenshot on " << site;
  at += 1 + site.size();
  std::string image = metainfo.substr(at, metainfo.find('<', at) - at);
  EXPECT_EQ(readFile(RUVO_SOURCE_DIR "/packaging/" + image).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0)
      << image;
}

// The copyright file names the MIT licence (Expat, as Debian calls it) for all files, and
// a stand-alone licence paragraph carries its whole text as LICENSE holds it (indented, a
// blank line written " ."; a line of blanks alone would end the paragraph).
TEST_F(Unpacked, CopyrightCarriesTheLicence) {
  std::istringstream copyright(readFile(root + "/usr/share/doc/ruvo/copyright"));
  std::vector<std::vector<std::string>> paragraphs(1);
  std::string line;
  while (std::getline(copyright, line))
    if (line.find_first_not_of(" \t") == std::string::npos)
      paragraphs.emplace_back();
    else
      paragraphs.back().push_back(line);

  bool named = false;
  std::string licence;
  for (const auto &p : paragraphs) {
    if (p.empty()) continue;
    if (p[0] == "Files: *") named = std::find(p.begin(), p.end(), "License: Expat") != p.end();
    if (p[0] == "License: Expat")
      for (size_t i = 1; i < p.size(); ++i) licence += (p[i] == " ." ? "" : p[i].substr(1)) + "\n";
  }
  EXPECT_TRUE(named);
  std::string text = readFile(RUVO_SOURCE_DIR "/LICENSE");
  ASSERT_EQ(text.rfind("MIT License\n", 0), 0u);
  ASSERT_NE(text.find("Permission"), std::string::npos);
  EXPECT_EQ(licence, text.substr(text.find("Permission")));
}

TEST_F(Unpacked, ManualPagesRenderWithoutWarnings) {
  const struct {
    const char *page;
    std::vector<const char *> sections;
  } pages[] = {
      {"/usr/share/man/man6/ruvo.6.gz", {"NAME", "SYNOPSIS", "KEYS", "FILES", "EXIT STATUS"}},
      {"/usr/share/man/man1/ruvo-export.1.gz",
       {"NAME", "SYNOPSIS", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES"}},
  };
  for (const auto &p : pages) {
    int status;
    std::string text = shell(
        "MANWIDTH=80 man --warnings -E UTF-8 -l '" + root + p.page + "' 2>" + root + "/warnings",
        &status);
    EXPECT_EQ(status, 0) << p.page;
    EXPECT_EQ(readFile(root + "/warnings"), "") << p.page;
    for (const char *section : p.sections)
      EXPECT_NE(text.find(section), std::string::npos) << p.page << ": " << section;
    // The footer carries the project's version and the changelog's date, not a fixed year.
    EXPECT_NE(text.find("Ruvo " RUVO_VERSION), std::string::npos) << p.page;
    EXPECT_NE(text.find(RUVO_DATE), std::string::npos) << p.page;
  }
}

// The installed export, run from an unrelated folder: it finds the installation's assets
// and writes the relative OUTPUT into the caller's folder.
static void exportsFromAnyFolder(const std::string &root, const std::string &launcher) {
  std::string work = root + "/work";
  ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
  Program run = launchPath(root + launcher, work, {"--seconds", "1", "short.mp4"}, {});
  ASSERT_EQ(waitExit(run, 60), 0) << readFile(run.err);
  int status;
  std::string streams =
      shell("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" + work + "/short.mp4'",
            &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(streams.find("video"), std::string::npos) << streams;
  EXPECT_NE(streams.find("audio"), std::string::npos) << streams;
}

TEST_F(Unpacked, ExportFromAnyFolderWritesTheVideoThere) {
  ASSERT_NE(startXServer(1280, 720), "");
  exportsFromAnyFolder(root, "/usr/bin/ruvo-export");
}

// The same layout under any prefix, without the package.
TEST_F(Unpacked, InstalledUnderAnyPrefixTheExportWorksAlike) {
  ASSERT_NE(startXServer(1280, 720), "");
  std::string prefix = root + "/prefix";
  int status;
  shell("cmake --install '" + buildDir + "' --prefix '" + prefix + "' >/dev/null", &status);
  ASSERT_EQ(status, 0);
  exportsFromAnyFolder(prefix, "/bin/ruvo-export");
}

// Without a display the program says so at once: proof that the launcher found and ran it,
// called by its path or through a link of the user's elsewhere.
TEST_F(Unpacked, EachLauncherRunsTheProgramFromAnywhere) {
  ASSERT_EQ(mkdir((root + "/elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(symlink((root + "/usr/bin/ruvo").c_str(), (root + "/elsewhere/ruvo").c_str()), 0);
  for (const char *launcher : {"/usr/bin/ruvo", "/elsewhere/ruvo"}) {
    program = launchPath(root + launcher, "/", {"window"},
                         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(waitExit(program, 10), 1) << launcher;
    EXPECT_NE(readFile(program.err).find("Video initialization failed: "), std::string::npos)
        << launcher << ": " << readFile(program.err);
  }
}

// A greeting file named relative to the caller's folder is found there, though the program
// runs in its data folder: this one is read, and refused for its Latin-1 bytes.
TEST_F(Unpacked, LauncherFindsAGreetingFromTheCallersFolder) {
  const std::string folder = root + "/my greetings";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  FILE *f = fopen((folder + "/hyvää.txt").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("Hyv\xe4\xe4 uutta vuotta", f);
  fclose(f);
  program = launchPath(root + "/usr/bin/ruvo", folder, {"window", "--greeting", "hyvää.txt"},
                       {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(waitExit(program, 10), 2);
  EXPECT_EQ(readFile(program.err),
            "ruvo: " + folder + "/hyvää.txt: invalid UTF-8 at byte offset 3\n");
}

TEST_F(Unpacked, LauncherShowsTheWindowInTheDataFolderAndEscapeEndsIt) {
  ASSERT_NE(startXServer(1280, 720), "");
  display = openDisplay();
  ASSERT_NE(display, nullptr);
  program = launchPath(root + "/usr/bin/ruvo", "/", {"window"}, {"SDL_AUDIODRIVER=dummy"});
  Window w = findWindow(display, program.pid, 20);
  ASSERT_NE(w, 0u) << readFile(program.err);

  // The launcher has become the program, running in the data folder.
  std::string proc = "/proc/" + std::to_string(program.pid);
  EXPECT_EQ(canonical(proc + "/exe"), canonical(root + "/usr/lib/ruvo/ruvo"));
  EXPECT_EQ(canonical(proc + "/cwd"), canonical(root + "/usr/share/ruvo"));
  int width, height;
  windowSize(display, w, &width, &height);
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 540);
  // The title comes after the images.
  EXPECT_TRUE(waitUntil(20, [&] { return titleOf(display, w) == windowTitle; }))
      << "title: " << titleOf(display, w);

  // Keys typed during the black hold are read when it ends.
  sendKey(display, w, XK_Escape, true);
  sendKey(display, w, XK_Escape, false);
  EXPECT_EQ(waitExit(program, 10), 0);
}

// standardoutput_test.cpp - the programs' work that is standard output (a trace, --help,
// --version, a glyph sheet onto -) started with it closed, or onto a full device: status 1 and
// one line saying why, or no line when standard error is closed too. An export, whose work
// goes to its file, keeps /dev/null in place of a closed standard output and ends well.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "runner.h"

static const std::string buildDir = RUVO_BUILD_DIR;

struct LostOutput {
  const char *command;  // run by sh in the build folder
  int status;
  std::string err;  // all of standard error
};

TEST(StandardOutput, WorkThatIsStandardOutputEndsWithStatusOneWhenItIsLost) {
  const std::string closed = ": cannot write to standard output: Bad file descriptor\n",
                    full = ": cannot write to standard output: No space left on device\n";
  const LostOutput cases[] = {
      {"./ruvo-trace 10 >&-", 1, "ruvo-trace" + closed},
      {"./ruvo-trace --text >&-", 1, "ruvo-trace" + closed},
      {"./ruvo-trace --help >&-", 1, "ruvo-trace" + closed},
      {"./ruvo-trace --version >&-", 1, "ruvo-trace" + closed},
      {"./ruvo --help >&-", 1, "ruvo" + closed},
      {"./ruvo --version >&-", 1, "ruvo" + closed},
      {"./ruvo --glyphs - >&-", 1, "ruvo" + closed},
      {"./ruvo-export --help >&-", 1, "ruvo-export" + closed},
      {"./ruvo-export --version >&-", 1, "ruvo-export" + closed},
      {"./ruvo-trace 10 >&- 2>&-", 1, ""},
      {"./ruvo --version >&- 2>&-", 1, ""},
      {"./ruvo-export --help >&- 2>&-", 1, ""},
      {"./ruvo-trace 1000 >/dev/full", 1, "ruvo-trace" + full},
      {"./ruvo --help >/dev/full", 1, "ruvo" + full},
      {"./ruvo --glyphs - >/dev/full", 1, "ruvo" + full},
      {"./ruvo-export --version >/dev/full", 1, "ruvo-export" + full},
      // Bad arguments are still bad arguments.
      {"./ruvo-trace 1x >&-", 2, "usage: ruvo-trace"},
  };
  for (const LostOutput &c : cases) {
    SCOPED_TRACE(c.command);
    Program p = launchPath("/bin/sh", buildDir, {"-c", std::string("exec ") + c.command});
    EXPECT_EQ(waitExit(p, 60), c.status);
    const std::string err = readFile(p.err);
    if (c.status == 2)
      EXPECT_EQ(err.compare(0, c.err.size(), c.err), 0) << err;
    else
      EXPECT_EQ(err, c.err);
    unlink(p.out.c_str());
    unlink(p.err.c_str());
  }
}

TEST(StandardOutput, AnExportWithoutItWritesItsFile) {
  const std::string wav = buildDir + "/standardoutput-test.wav";
  Program p =
      launchPath("/bin/sh", buildDir, {"-c", "exec ./ruvo-export --seconds 0.5 '" + wav + "' >&-"});
  EXPECT_EQ(waitExit(p, 60), 0);
  EXPECT_EQ(readFile(p.err), "");
  EXPECT_EQ(access(wav.c_str(), F_OK), 0);
  unlink(wav.c_str());
  unlink(p.out.c_str());
  unlink(p.err.c_str());
}

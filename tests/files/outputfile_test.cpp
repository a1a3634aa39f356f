// outputfile_test.cpp - an output appears whole under its name or not at all, natively and
// as a Windows program under Wine: the older file stays until the new one is finished, and
// nothing is left beside it however the writing ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outputfile.h"

namespace fs = std::filesystem;

// Takes outputs through beginOutput, writeOutput and then finishOutput or abandonOutput, and
// judges them from outside: by the bytes under the final name and by the names present in the
// folder. Each case gets a folder of its own, made before it and removed after it, so a temporary
// file left behind shows up as an extra name.
class Output : public testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("ruvo-output-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder's name can repeat from one run to the next, so what an interrupted run left is
    // cleared first; names() would list it.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char *name) { return (dir / name).string(); }
  // The order of a directory iterator is unspecified, so the result compares reliably only with
  // lists of at most one name; sort it before expecting more.
  std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(dir))
      found.push_back(entry.path().filename().string());
    return found;
  }
};

static std::string contents(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

static void put(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(Output, NewFileAppearsOnlyWhenFinished) {
  OutputFile out;
  ASSERT_EQ(beginOutput(out, path("sheet.png")), 0);
  const std::string bytes(100000, 'x');
  ASSERT_EQ(writeOutput(out, bytes.data(), bytes.size()), 0);
  EXPECT_FALSE(fs::exists(path("sheet.png")));
  ASSERT_EQ(finishOutput(out), 0);
  EXPECT_EQ(contents(path("sheet.png")), bytes);
  EXPECT_EQ(names(), std::vector<std::string>{"sheet.png"});
}

// Each way an unfinished output can end leaves the older file as it was, and nothing else.
TEST_F(Output, OlderFileStaysUntilReplacedWhole) {
  put(path("sheet.png"), "old");
  // This is mode 0640, unlike the 0644 a new file gets under the common umask 022, so the last
  // check can tell a mode carried over from a default one.
  fs::permissions(path("sheet.png"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  for (bool bySignal : {false, true}) {
    OutputFile out;
    ASSERT_EQ(beginOutput(out, path("sheet.png")), 0);
    ASSERT_EQ(writeOutput(out, "new", 3), 0);
    EXPECT_EQ(contents(path("sheet.png")), "old");
    // In the second round abandonOutput follows the removal a signal would cause, so it must also
    // cope with an output that is already gone.
    if (bySignal) removeUnfinishedOutputs();
    abandonOutput(out);
    EXPECT_EQ(contents(path("sheet.png")), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"sheet.png"});
  }
  OutputFile out;
  ASSERT_EQ(beginOutput(out, path("sheet.png")), 0);
  ASSERT_EQ(writeOutput(out, "new", 3), 0);
  ASSERT_EQ(finishOutput(out), 0);
  EXPECT_EQ(contents(path("sheet.png")), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"sheet.png"});
#ifndef _WIN32
  EXPECT_EQ(fs::status(path("sheet.png")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

TEST_F(Output, MissingFolderIsTheCause) {
  OutputFile out;
  // The cause comes back as the return value, an errno code with 0 for success. Abandoning an
  // output whose beginning failed must do no harm.
  EXPECT_EQ(beginOutput(out, path("nowhere/sheet.png")), ENOENT);
  abandonOutput(out);
}

#ifdef _WIN32
TEST_F(Output, DeviceNamesAreRefusedBeforeAnythingIsMade) {
  // An extension, lower case or a trailing dot and space does not stop Windows from taking these
  // names as devices.
  for (const char *name : {"con.png", "NUL", "com1.txt", "aux. "}) {
    OutputFile out;
    EXPECT_EQ(beginOutput(out, path(name)), outputReservedName) << name;
  }
  EXPECT_TRUE(names().empty());
  EXPECT_STREQ(outputErrorText(outputReservedName), "a name Windows keeps for a device");
}
#endif

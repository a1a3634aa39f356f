// regularfile_test.cpp - the regular-file opener with names in several scripts, natively and
// as a Windows program under Wine, and the paths it refuses on every platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "regularfile.h"

namespace fs = std::filesystem;

// Writes files with known bytes under names in several scripts, then opens them through
// openRegularFile by their UTF-8 paths. Opened gathers the three results of one call, so that a
// case can check the stream, the size and the refusal together. A stream that was opened belongs
// to the case, which closes it.
struct Opened {
  FILE *file;
  int64_t size;
  FileRefusal refusal;
};

static Opened openUtf8(const std::string &path) {
  // The size starts at -1, which no real file has, so a size the opener did not set cannot pass
  // for a right one.
  Opened o{nullptr, -1, FileRefusal::None};
  o.file = openRegularFile(path.c_str(), &o.size, &o.refusal);
  return o;
}

class RegularFile : public testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // A name of the case's own: the same case may run at once in several build folders.
    const char *name = testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = fs::temp_directory_path() / fs::u8path(std::string("ruvo-файлы-文件-") + name + "-" +
                                                 std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string &name, const std::string &bytes) {
    fs::path file = dir / fs::u8path(name);
    std::ofstream(file, std::ios::binary) << bytes;
    // The path goes back as UTF-8 because the opener takes that on every platform, while Windows
    // itself keeps paths in wide characters.
    return file.u8string();
  }
};

TEST_F(RegularFile, OpensNamesInAnyScriptWithTheirSize) {
  for (const char *name : {"plain.ogg", "Привет.ogg", "新年快乐.png", "Ünïcödé ñame.txt"}) {
    SCOPED_TRACE(name);
    // The 1234 x's and one y make 1235 bytes, so the y has index 1234 and proves that the end of
    // the file was read. The buffer of 2000 has room to spare, so a longer file would show in the
    // count.
    std::string path = write(name, std::string(1234, 'x') + "y");
    Opened o = openUtf8(path);
    ASSERT_NE(o.file, nullptr);
    EXPECT_EQ(o.refusal, FileRefusal::None);
    EXPECT_EQ(o.size, 1235);
    char bytes[2000];
    EXPECT_EQ(fread(bytes, 1, sizeof bytes, o.file), 1235u);
    EXPECT_EQ(bytes[1234], 'y');
    fclose(o.file);
  }
}

TEST_F(RegularFile, RefusesWhatIsNoRegularFile) {
  // This file also serves as a parent folder below: a path that goes on past a regular file counts
  // as missing.
  std::string file = write("Файл.txt", "text");
  fs::create_directories(dir / fs::u8path("Папка"));
  const struct {
    const char *what;
    std::string path;
    FileRefusal refusal;
  } cases[] = {
      {"folder", (dir / fs::u8path("Папка")).u8string(), FileRefusal::Directory},
      {"missing", (dir / fs::u8path("нет.ogg")).u8string(), FileRefusal::Missing},
      {"under a file", file + "/x.ogg", FileRefusal::Missing},
      {"no UTF-8", (dir / "bad").u8string() + "\xff\xfe.ogg", FileRefusal::Missing},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Opened o = openUtf8(c.path);
    EXPECT_EQ(o.file, nullptr);
    EXPECT_EQ(o.refusal, c.refusal);
    // Reached with a stream only when the expectation above failed; closing it lets TearDown
    // remove the folder on Windows too.
    if (o.file) fclose(o.file);
  }
}

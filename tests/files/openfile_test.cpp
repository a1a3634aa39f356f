// openfile_test.cpp - the file opener with names in several scripts, natively and as a
// Windows program under Wine, and the paths the regular-file open refuses on every platform.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "openfile.h"

namespace fs = std::filesystem;

struct Opened {
  FILE *file;
  int64_t size;
  FileRefusal refusal;
};

static Opened openUtf8(const std::string &path) {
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
    return file.u8string();
  }
};

// The whole of the file, read to its end.
static std::string readAll(FILE *file) {
  std::string bytes;
  char part[512];
  for (size_t n; (n = fread(part, 1, sizeof part, file)) > 0;) bytes.append(part, n);
  fclose(file);
  return bytes;
}

TEST_F(RegularFile, OpensNamesInAnyScriptWithTheirSize) {
  for (const char *name : {"plain.ogg", "Привет.ogg", "新年快乐.png", "Ünïcödé ñame.txt"}) {
    SCOPED_TRACE(name);
    std::string bytes = std::string(1234, 'x') + "y";
    std::string path = write(name, bytes);
    Opened o = openUtf8(path);
    ASSERT_NE(o.file, nullptr);
    EXPECT_EQ(o.refusal, FileRefusal::None);
    EXPECT_EQ(o.size, 1235);
    EXPECT_EQ(readAll(o.file), bytes);
    // The opener of any file reaches the same name.
    FILE *any = openForReading(path.c_str());
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(readAll(any), bytes);
  }
}

TEST_F(RegularFile, RefusesWhatIsNoRegularFile) {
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
    if (o.file) fclose(o.file);
  }
  // The opener of any file finds none of the names that are not there.
  for (const auto &c : cases) {
    if (c.refusal != FileRefusal::Missing) continue;
    SCOPED_TRACE(c.what);
    errno = 0;
    FILE *any = openForReading(c.path.c_str());
    EXPECT_EQ(any, nullptr);
    EXPECT_NE(errno, 0);
    if (any) fclose(any);
  }
}

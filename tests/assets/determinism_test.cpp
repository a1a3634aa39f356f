// determinism_test.cpp - the generator gives the same bytes on every run: two runs into
// fresh folders agree with each other and with what the build step wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "assetfiles.h"

static std::string readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static std::string generateInto(const char *name) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("ruvo-assets-" + std::to_string(getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::string command =
      std::string("\"") + GENERATOR + "\" \"" + dir.string() + "\" \"" + FONT + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return dir.string();
}

TEST(Generator, twoRunsWriteTheSameBytesAsTheBuild) {
  std::string first = generateInto("a"), second = generateInto("b");
  for (const AssetFile &f : assetFiles) {
    SCOPED_TRACE(f.path);
    std::string bytes = readAll(first + "/" + f.path);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == readAll(second + "/" + f.path));
    EXPECT_TRUE(bytes == readAll(builtAsset(f.path)));
  }
  std::filesystem::remove_all(first);
  std::filesystem::remove_all(second);
}

// Without its font the generator fails before it writes anything.
TEST(Generator, failsWithoutAFontAndWritesNothing) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("ruvo-assets-" + std::to_string(getpid()) + "-nofont");
  std::string command = std::string("\"") + GENERATOR + "\" \"" + dir.string() +
                        "\" /nonexistent/font.ttf 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir));
  std::filesystem::remove_all(dir);
}

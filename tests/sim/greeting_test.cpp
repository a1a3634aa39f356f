// greeting_test.cpp - the shape of the greeting: its length, its characters and its pauses.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>

#include "sim.h"

TEST(GreetingTest, LengthAndCharacters) {
  ASSERT_EQ(strlen(greetingText), 837u);
  int32_t marks = 0, spaces = 0;
  for (const char *p = greetingText; *p; ++p) {
    if (*p == ' ') {
      ++spaces;
      continue;
    }
    ++marks;
    // The cast keeps isalnum defined for chars that are negative when signed.
    EXPECT_TRUE(isalnum((unsigned char)*p) || strchr(".:()!", *p)) << "character " << (int)*p;
  }
  EXPECT_EQ(marks, 539);
  EXPECT_EQ(spaces, 298);
}

TEST(GreetingTest, PausesComeInTheirRuns) {
  std::map<int32_t, int32_t> runs;  // run length -> how many
  int32_t run = 0;
  for (const char *p = greetingText; *p; ++p) {
    if (*p == ' ') {
      ++run;
      continue;
    }
    // Between two adjacent marks run is 0, and without the check a zero-length entry would enter
    // the map.
    if (run) ++runs[run];
    run = 0;
  }
  EXPECT_EQ(run, 18) << "the text ends with the long pause";
  // The loop books a run only when a mark follows it, so the closing one is added here.
  ++runs[run];
  // Length times count sums to the 298 spaces above: 29 + 16 + 9 + 208 + 8 + 10 + 18.
  const std::map<int32_t, int32_t> expected = {{1, 29}, {2, 8},  {3, 3}, {4, 52},
                                               {8, 1},  {10, 1}, {18, 1}};
  EXPECT_EQ(runs, expected);
  EXPECT_NE(greetingText[0], ' ');
}

// windowsnames_test.cpp - the device names Windows keeps, in the forms that reach a device
// and in near misses that are ordinary files.
#include <gtest/gtest.h>

#include "windowsnames.h"

// Gives reservedOnWindows one table of paths it must accept and one it must reject, printing the
// name of any that fails.
TEST(WindowsNames, DevicesInEveryForm) {
  // Only the last part of a path counts, up to its first dot, without regard to case or trailing
  // spaces. The bytes C2 B9 and C2 B3 are superscript one and three, which Windows takes as port
  // digits.
  for (const char *name : {"CON",
                           "con",
                           "Prn",
                           "aux",
                           "NUL",
                           "nul.",
                           "NUL ",
                           "con.txt",
                           "CON.tar.gz",
                           "Con .png",
                           "COM1",
                           "com9.mp4",
                           "LPT5",
                           "lpt1.",
                           "COM\xC2\xB9",
                           "lpt\xC2\xB3.wav",
                           "CONIN$",
                           "conout$.txt",
                           "some/folder/aux.mkv",
                           "C:\\videos\\PRN.webm"})
    EXPECT_TRUE(reservedOnWindows(name)) << name;
}

TEST(WindowsNames, OrdinaryNames) {
  // COM0 and COM10 lie just outside the digits 1 to 9, and C2 B4 is an acute accent, not a
  // superscript.
  for (const char *name :
       {"", "CONSOLE", "icon", "con-1.mp4", "COM0", "COM10", "LPT", "COMx", "COM\xC2\xB4",
        "NULL.txt", ".con", "a.con", "con/greeting.mp4", "COM 1", "CONIN", "Марія", "张伟.mp4"})
    EXPECT_FALSE(reservedOnWindows(name)) << name;
}

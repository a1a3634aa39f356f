// windowsnames.h - the file names Windows keeps for its devices, checked the same on every
// platform: every output on Windows, and the names of files meant for folders that Windows
// machines may share.
//
//   reservedOnWindows(name)   true when the last component of `name` (UTF-8) is a device's
//                             name: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 (also
//                             with the superscript digits ¹ ² ³), CONIN$ or CONOUT$, in any
//                             case, with any extension, with dots or spaces at the end
#pragma once

bool reservedOnWindows(const char *name);

// tempdir.h - folders of a test's own under $TMPDIR (else /tmp), and their removal.
//
//   makeTempDir("gfx")   a new, empty folder such as /tmp/ruvo-gfx-Ab12Cd
//   removeFolder(dir)    the folder and everything in it; symbolic links are removed, not
//                        followed
//   tempFile("greeting.txt", bytes)  a file of those bytes, by that name, in a folder of the
//                        test process's own that goes when the process ends
#pragma once
#include <string>

std::string makeTempDir(const std::string &name);
void removeFolder(const std::string &dir);
std::string tempFile(const std::string &name, const std::string &bytes);

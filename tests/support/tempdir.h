// tempdir.h - folders of a test's own under $TMPDIR (else /tmp), and their removal.
//
//   makeTempDir("gfx")   a new, empty folder such as /tmp/ruvo-gfx-Ab12Cd
//   removeFolder(dir)    the folder and everything in it; symbolic links are removed, not
//                        followed
#pragma once
#include <string>

std::string makeTempDir(const std::string &name);
void removeFolder(const std::string &dir);

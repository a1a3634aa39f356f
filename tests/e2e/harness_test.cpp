// harness_test.cpp - the test harness's promise: a test process that dies, however it dies,
// takes its private X server and the program it started with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "runner.h"
#include "xserver.h"

static const std::string buildDir = RUVO_BUILD_DIR;

TEST(Harness, ATestKilledOutrightTakesItsXServerAndProgramWithIt) {
  // Orphans come to this process, which can then see them end.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t test = fork();
  if (test == 0) {  // a test process: its X server and the program's window on it
    close(ready[0]);
    char shown = 0;
    if (!startXServer().empty()) {
      Program p = launch(buildDir, {"window"}, {"SDL_AUDIODRIVER=dummy"});
      Display *d = openDisplay();
      shown = d && findWindow(d, p.pid, 20) != 0;
    }
    if (write(ready[1], &shown, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char shown = 0;
  EXPECT_EQ(read(ready[0], &shown, 1), 1);
  close(ready[0]);
  std::string id = std::to_string(test);
  std::istringstream children(readFile("/proc/" + id + "/task/" + id + "/children"));
  std::set<pid_t> started;
  for (pid_t pid; children >> pid;) started.insert(pid);
  kill(test, SIGKILL);
  ASSERT_EQ(waitpid(test, nullptr, 0), test);
  ASSERT_TRUE(shown) << "the program showed no window";
  EXPECT_EQ(started.size(), 2u) << "Xvfb and the program";

  EXPECT_TRUE(waitUntil(10,
                        [&] {
                          pid_t pid;
                          while ((pid = waitpid(-1, nullptr, WNOHANG)) > 0) started.erase(pid);
                          return started.empty();
                        }))
      << started.size() << " of them outlived the test";
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

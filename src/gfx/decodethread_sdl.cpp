// decodethread_sdl.cpp - the image decoder's thread through SDL's threads and semaphores.
#include <SDL.h>

#include "imagefile.h"

// Runs the work on a second thread while the caller's thread repeats meanwhile about every 10 ms,
// until the semaphore is posted.
struct Watched {
  void (*work)(void *);
  void *data;
  SDL_sem *done;
};

static int runWork(void *watched) {
  Watched *w = static_cast<Watched *>(watched);
  w->work(w->data);
  SDL_SemPost(w->done);
  return 0;
}

bool runWatched(void (*work)(void *), void *data, void (*meanwhile)()) {
  Watched w{work, data, SDL_CreateSemaphore(0)};
  if (!w.done) return false;
  // 256 KiB of stack is all the work gets.
  SDL_Thread *thread = SDL_CreateThreadWithStackSize(runWork, "decode", 256 << 10, &w);
  if (!thread) {
    SDL_DestroySemaphore(w.done);
    return false;
  }
  while (SDL_SemWaitTimeout(w.done, 10) != 0) meanwhile();
  // The wait can end before SDL_SemPost has returned in the thread, so join before destroying the
  // semaphore.
  SDL_WaitThread(thread, nullptr);
  SDL_DestroySemaphore(w.done);
  return true;
}

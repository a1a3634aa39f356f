// decodethread_posix.cpp - the image decoder's thread through POSIX threads, so that the
// picture needs no SDL (the export draws it without one).
#include <pthread.h>
#include <time.h>

#include <cerrno>

#include "imagefile.h"

struct Watched {
  void (*work)(void *);
  void *data;
  pthread_mutex_t lock;
  pthread_cond_t doneSignal;
  bool done;
};

static void *runWork(void *watched) {
  Watched *w = static_cast<Watched *>(watched);
  w->work(w->data);
  pthread_mutex_lock(&w->lock);
  w->done = true;
  pthread_cond_signal(&w->doneSignal);
  pthread_mutex_unlock(&w->lock);
  return nullptr;
}

// Waits up to 10 ms for the work; true once it is done.
static bool waitAWhile(Watched &w) {
  timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_nsec += 10000000;
  if (until.tv_nsec >= 1000000000) {
    until.tv_nsec -= 1000000000;
    ++until.tv_sec;
  }
  pthread_mutex_lock(&w.lock);
  int waited = 0;
  while (!w.done && waited != ETIMEDOUT)
    waited = pthread_cond_timedwait(&w.doneSignal, &w.lock, &until);
  const bool done = w.done;
  pthread_mutex_unlock(&w.lock);
  return done;
}

bool runWatched(void (*work)(void *), void *data, void (*meanwhile)()) {
  Watched w{work, data, PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, false};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, 256 << 10);
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, runWork, &w) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return false;
  while (!waitAWhile(w)) meanwhile();
  pthread_join(thread, nullptr);
  pthread_cond_destroy(&w.doneSignal);
  pthread_mutex_destroy(&w.lock);
  return true;
}

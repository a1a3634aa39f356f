// library.js - linked into the program's JavaScript: the audio context that SDL makes is the
// page's to start, feed and pause (sound.js), in place of the toolchain's own resuming on the
// first key or mouse press.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext: function (ctx) {
    if (Module['adoptAudioContext']) Module['adoptAudioContext'](ctx);
  },
});

// library.js - linked into the program's JavaScript: the audio context that SDL makes is the
// page's to start, feed and pause (sound.js), in place of the toolchain's own resuming on the
// first key or mouse press; and each Letter the world drops (src/app/letterlink_web.cpp) is
// told to the page as its index in the greeting, its character and whether a line of the
// greeting's ended before it.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext: function (ctx) {
    if (Module['adoptAudioContext']) Module['adoptAudioContext'](ctx);
  },
  pageLetterAppeared: function (textIndex, utf8, size, newLine) {
    if (Module['letterAppeared']) Module['letterAppeared'](textIndex, UTF8ToString(utf8, size), !!newLine);
  },
});

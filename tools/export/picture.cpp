// picture.cpp - a worker of the picture: its own drawing and images, and the world
// run from the start up to each stretch it takes (ticks cost next to nothing; only the
// stretch's own frames are drawn), so that every stretch comes out as it would in one
// pass over the whole piece.
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "export.h"
#include "gfx.h"

void drawStretches(const ExportRequest &request, const int64_t *starts, int stretchCount,
                   const int *stretchFiles,
                   int *nextStretch,  // NOLINT(readability-non-const-parameter): taken atomically
                   int progress) {
  openDrawing(request);
  loadFrameImages();

  // The lossless master takes the RGB drawn; the other encoders the 4:2:0 frame made here,
  // half the bytes through the pipe and no conversion in ffmpeg.
  const bool rgb = request.format == Mkv;
  const size_t pixels = (size_t)frameWidth * frameHeight;
  const size_t handedBytes = rgb ? pixels * 3 : pixels * 3 / 2;
  std::vector<uint8_t> yuv(rgb ? 0 : handedBytes);
  int64_t k = 0;  // the next frame of the world
  for (;;) {
    int stretch = __atomic_fetch_add(nextStretch, 1, __ATOMIC_SEQ_CST);
    if (stretch >= stretchCount) break;
    const int64_t first = starts[stretch], end = starts[stretch + 1];
    for (; k < first; ++k) advanceToFrame(k, request.fps);

    int frames[2];
    if (pipe2(frames, O_CLOEXEC) != 0) fail(1, "cannot set up a pipe to ffmpeg");
    // Room for most of a frame: fewer turns between this process and ffmpeg.
    fcntl(frames[1], F_SETPIPE_SZ, 1 << 20);
    const int into = stretchFiles[stretch];
    pid_t encoder = startEncoder(stretchEncoderArguments(request, into), frames[0], &into, 1);
    close(frames[0]);
    bool handed = true, counted = true;
    for (; k < end && handed && counted; ++k) {
      drawFrame(advanceToFrame(k, request.fps));
      const uint8_t *frame = drawnFrame();
      if (!rgb) {
        toYuv420(frame, yuv.data());
        frame = yuv.data();
      }
      handed = writeAll(frames[1], frame, handedBytes);
      counted = handed && writeAll(progress, "", 1);
    }
    close(frames[1]);
    // A failed ffmpeg stops reading: its report comes first.
    awaitEncoder(encoder, "the picture");
    if (!handed) fail(1, "ffmpeg stopped reading the picture and ended without saying why");
    if (!counted) quit(1);  // the export has ended
  }
}

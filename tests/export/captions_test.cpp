// captions_test.cpp - the greeting's words in each video format: the caption track's cues
// as stored (texts and times, over two passes of a greeting of one's own), the title tag, and
// the colour tags, and the place of a WebM's index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "exportrun.h"
#include "runner.h"

namespace {

struct Cue {
  long fromMs, toMs;
  std::string text;
  bool operator==(const Cue &o) const {
    return fromMs == o.fromMs && toMs == o.toMs && text == o.text;
  }
};

void PrintTo(const Cue &c, std::ostream *os) {
  *os << c.fromMs << " --> " << c.toMs << " \"" << c.text << "\"";
}

// The bytes of ffprobe's dump, lines of "00000010: 6577 2059 ...  ew Y" joined by "\n".
std::string fromHex(const std::string &dump) {
  std::string bytes;
  for (size_t line = 0; line < dump.size();) {
    size_t next = std::min(dump.find("\\n", line), dump.size());
    const size_t from = dump.find(": ", line);
    if (from < next) {
      const size_t to = std::min(next, dump.find("  ", from + 2));  // the words end there
      std::string hex;
      for (size_t i = from + 2; i < to; ++i)
        if (dump[i] != ' ') hex += dump[i];
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
    }
    line = next + 2;
  }
  return bytes;
}

// The caption track's cues as stored, with their times: a WebVTT cue's text as it is, a
// mov_text sample's after its 16-bit length (the empty sample that covers the time before
// the first cue left out).
std::vector<Cue> storedCues(const std::string &video, bool movText) {
  const std::string dump = capture(
      "ffprobe -v error -select_streams s -show_entries packet=pts_time,duration_time,data "
      "-show_data -of compact=p=0 " +
      video);
  std::vector<Cue> cues;
  size_t start = 0, end;
  while ((end = dump.find('\n', start)) != std::string::npos) {
    const std::string line = "|" + dump.substr(start, end - start) + "|";
    start = end + 1;
    const double from = atof(field(line, "pts_time").c_str());
    const double length = atof(field(line, "duration_time").c_str());
    std::string text = fromHex(line.substr(line.find("|data=") + 6));
    if (movText) {
      const size_t size = text.size() < 2 ? 0 : (uint8_t)text[0] << 8 | (uint8_t)text[1];
      text = text.substr(std::min<size_t>(2, text.size()), size);
      if (text.empty()) continue;
    }
    cues.push_back({std::lround(from * 1000), std::lround((from + length) * 1000), text});
  }
  return cues;
}

std::string probed(const std::string &video, const std::string &entries) {
  std::string value =
      capture("ffprobe -v error -show_entries " + entries + " -of default=nw=1:nk=1 " + video);
  value.erase(value.find_last_not_of('\n') + 1);
  return value;
}

// The IDs of the elements at the top of a Matroska file's Segment, in their order.
std::vector<uint32_t> segmentChildren(const std::string &bytes) {
  size_t at = 0;
  // An EBML number: an ID keeps its length marker, a size does not.
  auto number = [&](bool id) {
    const uint8_t first = (uint8_t)bytes.at(at);
    int length = 1;
    while (length < 8 && !(first & (0x80 >> (length - 1)))) ++length;
    uint64_t value = id ? first : first & (0xFF >> length);
    for (int i = 1; i < length; ++i) value = value << 8 | (uint8_t)bytes.at(at + i);
    at += length;
    return value;
  };
  number(true);
  at += number(false);  // the EBML header
  number(true);
  number(false);  // the Segment, whose children follow
  std::vector<uint32_t> ids;
  while (at < bytes.size()) {
    ids.push_back((uint32_t)number(true));
    at += number(false);
  }
  return ids;
}

struct Format {
  const char *extension, *captionCodec;
  // The first cue as the format stores it: WebVTT escapes its markup characters, and in
  // both a word joiner keeps "\n" from being taken for a line break by players that read
  // them through ASS.
  const char *firstCue;
};

const Format formats[] = {
    {".mp4", "mov_text",
     "printf(\"Happy new year 👋🏽 {friend} <3 & all\nof you out there!\\\u2060n\");"},
    {".webm", "webvtt",
     "printf(\"Happy new year 👋🏽 {friend} &lt;3 &amp; all\nof you out there!\\\u2060n\");"},
    {".mkv", "webvtt",
     "printf(\"Happy new year 👋🏽 {friend} &lt;3 &amp; all\nof you out there!\\\u2060n\");"},
};

class Captions : public testing::TestWithParam<Format> {};

// A greeting of five lines and a blank one, 80 s a pass: the first is longer than a caption line
// (42 characters fill it exactly, the waving hand with its skin tone being one character of two
// code points) and than a title; the second has a word longer than a caption line; a blank
// line ends the cue of the third; the last two share a cue. Exported for 95 s, the first cue
// comes again with the second pass, at 90 s, and lasts to the end.
TEST_P(Captions, TheCuesOfTwoPassesAndTheTitle) {
  const Format &format = GetParam();
  const std::string text = scratchDir() + "/words.txt",
                    video = scratchDir() + "/words" + format.extension;
  std::ofstream(text)
      << "printf(\"Happy new year 👋🏽 {friend} <3 & all of you out there!\\n\");\n"
         "Pneumonoultramicroscopicsilicovolcanoconiosis too\n"
         "Cheers\n"
         "\n"
         "See you\n"
         "in 2028\n";
  Outcome run = runExport({"--greeting", text, "--seconds", "95", "--fps", "1", video},
                          {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_EQ(run.status, 0) << run.err;

  EXPECT_EQ(probed(video, "stream=codec_name -select_streams s"), format.captionCodec);
  const std::vector<Cue> expected = {
      {10000, 49000, format.firstCue},
      {49000, 75000, "Pneumonoultramicroscopicsilicovolcanoconio\nsis too"},
      {75000, 80000, "Cheers"},
      {80000, 90000, "See you\nin 2028"},
      {90000, 95000, format.firstCue},
  };
  EXPECT_EQ(storedCues(video, format.captionCodec == std::string("mov_text")), expected);
  EXPECT_EQ(probed(video, "format_tags=title"),
            "printf(\"Happy new year 👋🏽 {friend} <3 & all of you out there…");
  // Labelled as it is drawn, in every format.
  EXPECT_EQ(probed(video, "stream=color_transfer,color_primaries -select_streams v"),
            "bt709\nbt709");
  if (format.extension == std::string(".webm")) {
    std::vector<uint32_t> ids = segmentChildren(readFile(video));
    const auto cues = std::find(ids.begin(), ids.end(), 0x1C53BB6Bu);
    const auto firstCluster = std::find(ids.begin(), ids.end(), 0x1F43B675u);
    ASSERT_NE(firstCluster, ids.end());
    EXPECT_LT(cues, firstCluster) << "the index (Cues) comes before the media (Clusters)";
  }
}

// A character of thousands of stacked marks keeps its first ones, 256 bytes of them at most,
// so that its cue stays within what a mov_text sample holds and the MP4 is made.
TEST(Export, ACharacterOfThousandsOfMarksIsCutInItsCaption) {
  const std::string text = scratchDir() + "/marks.txt", video = scratchDir() + "/marks.mp4";
  std::string marks, kept;
  for (int i = 0; i < 20000; ++i) marks += "\u0302";
  for (int i = 0; i < 127; ++i) kept += "\u0302";                // after the letter, 255 bytes
  std::ofstream(text) << "q" << marks << " x" << marks << "\n";  // neither has a composed form
  Outcome run = runExport({"--greeting", text, "--seconds", "12", "--fps", "1", video},
                          {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(storedCues(video, true), (std::vector<Cue>{{10000, 12000, "q" + kept + " x" + kept}}));
}

INSTANTIATE_TEST_SUITE_P(Export, Captions, testing::ValuesIn(formats),
                         [](const testing::TestParamInfo<Format> &info) {
                           return std::string(info.param.extension + 1);
                         });

}  // namespace

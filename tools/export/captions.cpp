// captions.cpp - the greeting's words in the video: a caption track and the title tag.
//
// A cue holds at most two lines of at most 42 characters, counted as a reader counts them:
// user-perceived characters (extended grapheme clusters), one for each disc or space of the
// world. A line begins where a line of the greeting begins, takes words while they fit, one
// space apart however many the greeting has, and breaks a word longer than a whole line
// where the line is full. A blank line of the greeting ends a cue.
//
// Each cue is shown from the tick in which the spawner takes its first character that falls
// (the tick's start time, when its Letter enters the pool) until the next cue begins, on
// every pass over the text; the last one ends with the video. The ticks are the export's
// own: the world is run as the picture's workers run it, frame by frame.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "export.h"
#include "greetingfile.h"
#include "sim.h"

constexpr int32_t lineCharacters = 42, cueLines = 2, titleCharacters = 60;
// A character of marks stacked by the thousand keeps its first code points, up to so many
// bytes: a reader tells no more apart, and mov_text holds at most 64 KiB a cue.
constexpr size_t characterBytes = 256;

static std::string characterText(const char *bytes, size_t size) {
  if (size > characterBytes) {
    size = characterBytes;
    while (((unsigned char)bytes[size] & 0xC0) == 0x80) --size;  // back to a code point's start
  }
  return std::string(bytes, size);
}

// Each character of the falling text as the reader sees it (UTF-8), "" for a space.
static std::vector<std::string> characterTexts() {
  const DecodedGreeting *g = loadedGreeting;
  // A character of the code page is known by its code, any other by its glyph cell.
  std::vector<int32_t> byCode(256, -1), byGlyph(g ? (size_t)g->glyphCount + 1 : 0, -1);
  for (int32_t i = 0; g && i < g->characterCount; ++i) {
    const GreetingCharacter &c = g->characters[i];
    (c.glyph ? byGlyph[(size_t)c.glyph] : byCode[(size_t)c.code]) = i;
  }
  std::vector<std::string> texts;
  for (int32_t i = 0; greetingText[i]; ++i) {
    const unsigned char code = (unsigned char)greetingText[i];
    if (code == ' ') {
      texts.emplace_back();
    } else if (!g) {
      texts.emplace_back(1, (char)code);  // the built-in greeting is ASCII
    } else {
      const uint16_t glyph = g->glyphs[i];
      const GreetingCharacter &c = g->characters[glyph ? byGlyph[glyph] : byCode[code]];
      texts.push_back(characterText(g->text + c.start, (size_t)c.size));
    }
  }
  return texts;
}

static bool endsLine(int32_t i) { return loadedGreeting && loadedGreeting->lineBreaks[i]; }

struct Cue {
  int32_t first;  // where its first character that falls is in the text
  std::vector<std::string> lines;
};

static std::vector<Cue> layOutCues(const std::vector<std::string> &texts) {
  std::vector<Cue> cues;
  Cue cue{-1, {}};
  std::string line;
  int32_t count = 0, lineFirst = -1;
  auto endCue = [&] {
    if (!cue.lines.empty()) cues.push_back(cue);
    cue = {-1, {}};
  };
  auto endLine = [&] {
    if (count == 0) return;
    if (cue.lines.empty()) cue.first = lineFirst;
    cue.lines.push_back(line);
    line.clear();
    count = 0;
    if ((int32_t)cue.lines.size() == cueLines) endCue();
  };
  const int32_t n = (int32_t)texts.size();
  bool blank = true;  // no word yet on this line of the greeting
  for (int32_t i = 0; i < n;) {
    if (texts[(size_t)i].empty()) {
      if (endsLine(i)) {
        endLine();
        if (blank) endCue();
        blank = true;
      }
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < n && !texts[(size_t)end].empty()) ++end;
    if (count > 0 && count + 1 + (end - i) > lineCharacters) endLine();
    if (count > 0) {
      line += ' ';
      ++count;
    }
    for (; i < end; ++i) {
      if (count == lineCharacters) endLine();  // a word longer than a line
      if (count == 0) lineFirst = i;
      line += texts[(size_t)i];
      ++count;
    }
    blank = false;
  }
  endLine();
  endCue();
  return cues;
}

std::string greetingTitle() {
  const std::vector<std::string> texts = characterTexts();
  std::vector<std::string> title;
  bool space = false;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].empty()) {
      if (!title.empty() && endsLine((int32_t)i)) break;
      space = !title.empty();
      continue;
    }
    if (space) title.emplace_back(" ");
    space = false;
    title.push_back(texts[i]);
  }
  if (title.size() > (size_t)titleCharacters) {
    title.resize(titleCharacters - 1);
    while (title.back() == " ") title.pop_back();
    title.emplace_back("\u2026");
  }
  std::string joined;
  for (const std::string &c : title) joined += c;
  return joined;
}

// ffmpeg's way from WebVTT to mov_text turns braces into "\{" and "\N" into a line break;
// from ASS it keeps the text as given.
static bool inAss(const ExportRequest &request) { return request.format == Mp4; }

const char *captionFormat(const ExportRequest &request) {
  return inAss(request) ? "ass" : "webvtt";
}

// The cue that begins at each character of the text (-1: none), and the cues shown so far:
// which one and from when.
static std::vector<int32_t> cueAt;
struct Shown {
  int32_t cue, fromMs;
};
static std::vector<Shown> shown;

static void noteTake() {
  // The spawner takes the character at textCursor in a tick that starts with its countdown out.
  if (spawnCountdown != 0) return;
  const int32_t cue = cueAt[(size_t)textCursor];
  if (cue >= 0) shown.push_back({cue, simTimeMs});
}

static std::string clockTime(int32_t ms, bool centiseconds) {
  char text[32];
  const int32_t h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60;
  if (centiseconds)
    snprintf(text, sizeof text, "%d:%02d:%02d.%02d", h, m, s, ms % 1000 / 10);
  else
    snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", h, m, s, ms % 1000);
  return text;
}

// A cue's text as the format stores it: its lines one below the other ("\N" between them in
// ASS), WebVTT's three markup characters escaped. Players that read either format through
// ASS, as ffmpeg's decoders do, take "\n", "\N" and "\h" for codes, and in ASS also "{\" for
// the start of a block of them: a word joiner (which shows nothing) between the two
// characters keeps them as text.
static std::string cueText(const Cue &cue, bool ass) {
  std::string text;
  for (const std::string &line : cue.lines) {
    if (!text.empty()) text += ass ? "\\N" : "\n";
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i], next = i + 1 < line.size() ? line[i + 1] : '\0';
      if (!ass && (c == '&' || c == '<' || c == '>'))
        text += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
      else
        text += c;
      if ((c == '\\' && (next == 'n' || next == 'N' || next == 'h')) ||
          (ass && c == '{' && next == '\\'))
        text += "\u2060";
    }
  }
  return text;
}

// The style is ffmpeg's own for text without one, which mov_text takes as its default.
static const char assHeader[] =
    "[Script Info]\n"
    "ScriptType: v4.00+\n"
    "PlayResX: 384\n"
    "PlayResY: 288\n"
    "ScaledBorderAndShadow: yes\n"
    "\n"
    "[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\n"
    "\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

void writeCaptions(const ExportRequest &request, int64_t frameCount, int fd) {
  const std::vector<Cue> cues = layOutCues(characterTexts());
  cueAt.assign(strlen(greetingText), -1);
  for (size_t c = 0; c < cues.size(); ++c) cueAt[(size_t)cues[c].first] = (int32_t)c;
  for (int64_t k = 0; k < frameCount; ++k) advanceToFrame(k, request.fps, noteTake);

  const bool ass = inAss(request);
  const int32_t endMs = (int32_t)(frameCount * 1000 / request.fps);
  std::string file = ass ? assHeader : "WEBVTT\n";
  for (size_t i = 0; i < shown.size(); ++i) {
    const Cue &cue = cues[(size_t)shown[i].cue];
    const int32_t from = shown[i].fromMs, to = i + 1 < shown.size() ? shown[i + 1].fromMs : endMs;
    if (ass && to / 10 == from / 10) continue;  // nothing left to show at ASS's precision
    if (ass)
      file += "Dialogue: 0," + clockTime(from, true) + "," + clockTime(to, true) +
              ",Default,,0,0,0,," + cueText(cue, true) + "\n";
    else
      file += "\n" + clockTime(from, false) + " --> " + clockTime(to, false) + "\n" +
              cueText(cue, false) + "\n";
  }
  if (!writeAll(fd, file.data(), file.size()))
    fail(1, "cannot write the captions into a scratch file: %s", strerror(errno));
}

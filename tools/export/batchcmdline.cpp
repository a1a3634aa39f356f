// batchcmdline.cpp - ruvo-export --batch LIST.csv [--format F] [--seconds S] [--fps F]
// [--jobs N] [--max-size SIZE] [--draw cpu|gl] [--float] [--page URL] [--share I/N | --shares N]
// FOLDER, and the share a cluster's task takes: --share, else a Kubernetes Indexed Job's
// JOB_COMPLETION_INDEX with --shares, else a Slurm array task's variables.
#include <getopt.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "batch.h"
#include "buildinfo.h"

// Turns a batch's command line and the cluster's environment variables into one BatchRequest, or
// ends with status 2 and a message. batchAsked only detects that a batch is wanted;
// readBatchCommandLine does the rest. It answers a call for help first, then reads the options one
// by one through the small readers, which write straight into the request. Checks that involve two
// options wait until all are read, since they may come in any order, and the share is settled
// after that.
#define BATCH_USAGE                                                                          \
  "usage: ruvo-export --batch LIST.csv [--format mp4|webm|mkv|wav] [--seconds S] [--fps F] " \
  "[--jobs N] [--max-size SIZE] [--draw cpu|gl] [--float] [--page URL] "                     \
  "[--share I/N | --shares N] FOLDER"

// The usage macro is pasted in here and also into format strings for fail() below, so a percent
// sign in the macro would be taken as a conversion there; this help goes through fputs and may
// hold one.
static const char batchHelp[] = BATCH_USAGE
    "\n"
    "Renders one greeting for each row of LIST.csv into FOLDER (made if missing): a\n"
    "spreadsheet saved as CSV UTF-8, comma- or semicolon-separated, with a header row.\n"
    "  file      the output's name, without its extension (required)\n"
    "  greeting  the text that falls (required)\n"
    "  seconds   the row's length (optional; wins over --seconds)\n"
    "  at        the moment the row's link starts at (optional)\n"
    "Other columns are ignored. The whole list is checked before anything is drawn. Each\n"
    "file is the one a plain export with the same text and options makes; a file appears\n"
    "only when complete, and a second run draws only what is missing or has changed\n"
    "(FOLDER/.ruvo-batch/ keeps the record). FOLDER/results.csv lists every row's outcome,\n"
    "FOLDER/links.csv every row's address on the page.\n"
    "  --format F       mp4 (default), webm, mkv or wav\n"
    "  --seconds, --fps, --max-size, --draw, --float   as for one export, for every row\n"
    "  --jobs N         processes drawing side by side (default: the number of processors)\n"
    "  --page URL       the page's address (http or https) for links.csv\n"
    "  --share I/N      only the rows r with r mod N = I (I from 0 to N-1)\n"
    "  --shares N       N shares, this one JOB_COMPLETION_INDEX (a Kubernetes Indexed Job)\n"
    "A Slurm array task takes its share from SLURM_ARRAY_TASK_ID, _MIN, _STEP and _COUNT.\n";

// Matches "--batch" and "--batch=LIST" exactly; a shortened "--bat", which getopt_long would
// accept, does not count here.
bool batchAsked(int argc, char **argv) {
  for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; ++i)
    if (!strcmp(argv[i], "--batch") || !strncmp(argv[i], "--batch=", 8)) return true;
  return false;
}

// Sets ok only when the whole text is one number in range: null, "", "12x" and an overflowing
// value all clear it. "-3" passes, so callers check the range themselves.
static long wholeFrom(const char *text, bool *ok) {
  char *end;
  // strtol sets errno on overflow but never clears it, so an older error would otherwise look like
  // this one's.
  errno = 0;
  long n = text ? strtol(text, &end, 10) : 0;
  *ok = text && end != text && !*end && !errno;
  return n;
}

// The Slurm array task's share; the array must be a range with one step, so that the tasks
// number the shares 0 to COUNT - 1.
static bool slurmShare(BatchRequest &request) {
  const char *id = getenv("SLURM_ARRAY_TASK_ID");
  // Outside a Slurm array the request is left as it was.
  if (!id) return false;
  bool a, b, c, d, e = true;
  long task = wholeFrom(id, &a), first = wholeFrom(getenv("SLURM_ARRAY_TASK_MIN"), &b);
  long step = wholeFrom(getenv("SLURM_ARRAY_TASK_STEP"), &c);
  long count = wholeFrom(getenv("SLURM_ARRAY_TASK_COUNT"), &d);
  // MAX is optional, which is why e starts true; without it the last task is worked out from the
  // other three values.
  long last = getenv("SLURM_ARRAY_TASK_MAX") ? wholeFrom(getenv("SLURM_ARRAY_TASK_MAX"), &e)
                                             : first + (count - 1) * step;
  // step is tested before it divides, so a step of 0 never reaches the remainder. MIN 1, STEP 1,
  // COUNT 3 with MAX 5 is refused, since an even range would end at 3: such task numbers would
  // leave some shares undrawn.
  if (!(a && b && c && d && e) || step < 1 || count < 1 || count > 1000000 ||
      (task - first) % step != 0 || last != first + (count - 1) * step || task < first ||
      task > last)
    fail(2,
         "this Slurm array is not an evenly stepped range (task %s of --array with MIN %s, "
         "STEP %s, COUNT %s): submit it as --array=0-K or --array=A-B:S",
         id, getenv("SLURM_ARRAY_TASK_MIN") ? getenv("SLURM_ARRAY_TASK_MIN") : "unset",
         getenv("SLURM_ARRAY_TASK_STEP") ? getenv("SLURM_ARRAY_TASK_STEP") : "unset",
         getenv("SLURM_ARRAY_TASK_COUNT") ? getenv("SLURM_ARRAY_TASK_COUNT") : "unset");
  // cppcheck-suppress zerodivcond ; fail() never returns (cppcheck misses it)
  request.shareIndex = (int32_t)((task - first) / step);
  // MIN 3, STEP 4, COUNT 3 gives tasks 3, 7 and 11; task 7 becomes share (7 - 3) / 4 = 1 of 3.
  request.shareCount = (int32_t)count;
  return true;
}

static void readShare(BatchRequest &request, const char *text) {
  char *end;
  errno = 0;
  // n stays -1 unless a number follows the slash, so "1" and "1/" both fail the range check below.
  // "1/4" gives i = 1, n = 4; "4/4" is refused because shares count from 0.
  long i = strtol(text, &end, 10), n = -1;
  if (end != text && *end == '/') {
    const char *rest = end + 1;
    n = strtol(rest, &end, 10);
    if (end == rest) n = -1;
  }
  // errno was cleared once before both conversions, so an overflow in either number is caught
  // here.
  if (*end || errno || n < 1 || n > 1000000 || i < 0 || i >= n)
    fail(2, "--share wants I/N, I from 0 to N-1 (0/4, 3/4), not \"%s\"", text);
  request.shareIndex = (int32_t)i;
  request.shareCount = (int32_t)n;
}

static void readPage(BatchRequest &request, const char *url) {
  const bool web = !strncasecmp(url, "http://", 7) || !strncasecmp(url, "https://", 8);
  const char *host = web ? strstr(url, "//") + 2 : url;
  bool clean = *host && *host != '/';
  // The cast keeps bytes of 0x80 and above from counting as negative, so UTF-8 passes while spaces
  // and control characters do not. A "#" is refused because pageLink adds its own.
  for (const char *c = url; *c; ++c)
    if ((unsigned char)*c <= ' ' || *c == 0x7F || *c == '#') clean = false;
  if (!web || !clean)
    fail(2, "--page wants the page's http or https address, without a #part, not \"%s\"", url);
  request.page = url;
}

// Starting at 256 keeps these values apart from the characters getopt_long returns, such as 'h',
// ':' and '?'.
enum {
  batch = 256,
  format,
  seconds,
  fps,
  jobs,
  maxSize,
  floatWav,
  draw,
  page,
  share,
  shares,
  greeting
};
// "greeting" is listed only so that it gets its own message instead of "unknown option". The row
// of zeros ends the table.
static const option batchOptions[] = {{"batch", required_argument, nullptr, batch},
                                      {"format", required_argument, nullptr, format},
                                      {"seconds", required_argument, nullptr, seconds},
                                      {"fps", required_argument, nullptr, fps},
                                      {"jobs", required_argument, nullptr, jobs},
                                      {"max-size", required_argument, nullptr, maxSize},
                                      {"float", no_argument, nullptr, floatWav},
                                      {"draw", required_argument, nullptr, draw},
                                      {"page", required_argument, nullptr, page},
                                      {"share", required_argument, nullptr, share},
                                      {"shares", required_argument, nullptr, shares},
                                      {"greeting", required_argument, nullptr, greeting},
                                      {"help", no_argument, nullptr, 'h'},
                                      {nullptr, 0, nullptr, 0}};

// Sets format and extension together; they must agree, because the checks go by the one and the
// file names by the other.
static void readFormat(BatchRequest &request, const char *name) {
  if (!strcmp(name, "mp4")) {
    request.format = Mp4;
    request.extension = "mp4";
  } else if (!strcmp(name, "webm")) {
    request.format = WebM;
    request.extension = "webm";
  } else if (!strcmp(name, "wav")) {
    request.format = Wav;
    request.extension = "wav";
  } else if (!strcmp(name, "mkv")) {
    request.format = Mkv;
    request.extension = "mkv";
  } else {
    fail(2, "--format wants mp4, webm, mkv or wav, not \"%s\"", name);
  }
}

BatchRequest readBatchCommandLine(int argc, char **argv) {
  // The values follow the order of BatchRequest's fields, so a field added there needs its place
  // here. The last two, share 0 of 1, mean every row; draw is "" and not null because it is
  // dereferenced without a test.
  BatchRequest request{
      nullptr, nullptr, "", Mp4,           "mp4", 0, 60, std::min(processorCount(), maxJobs),
      false,   0,       "", RUVO_PAGE_URL, 0,     1};
  long shareTotal = 0;
  bool shareGiven = false;
  // "--batch --help" asks for this help, not for a list of that name.
  for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; ++i)
    if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
      fputs(batchHelp, stdout);
      finishStandardOutput();
      quit(0);
    }
  // Keeps getopt_long from printing its own messages; the cases below word them.
  opterr = 0;
  optind = 1;
  // The leading ":" makes a missing value come back as ':' rather than '?', so that it gets a
  // message of its own.
  for (int c; (c = getopt_long(argc, argv, ":h", batchOptions, nullptr)) != -1;) {
    const char *name = argv[optind - 1];
    switch (c) {
      case batch:
        // A list may be named only once, while for options such as --format or --fps the last one
        // given wins.
        if (request.list) fail(2, "one --batch only");
        // optarg points into argv, so list and draw stay valid only as long as argv does.
        request.list = optarg;
        break;
      case format:
        readFormat(request, optarg);
        break;
      case seconds:
        request.durationMs = readSeconds(optarg);
        break;
      case fps:
        request.fps = readWhole("--fps", optarg, 1000, "frames per second");
        break;
      case jobs:
        request.jobs = readWhole("--jobs", optarg, maxJobs, "jobs");
        break;
      case maxSize:
        request.maxBytes = readSize(optarg);
        break;
      case floatWav:
        request.floatWav = true;
        break;
      case draw:
        if (strcmp(optarg, "cpu") != 0 && strcmp(optarg, "gl") != 0)
          fail(2, "--draw wants cpu or gl, not \"%s\"", optarg);
        request.draw = optarg;
        break;
      case page:
        readPage(request, optarg);
        break;
      case share:
        readShare(request, optarg);
        shareGiven = true;
        break;
      case shares:
        shareTotal = readWhole("--shares", optarg, 1000000, "shares");
        break;
      case greeting:
        fail(2, "--greeting is for one export; a batch takes each row's greeting from its list");
      case ':':
        fail(2, "%s wants a value (" BATCH_USAGE ")", name);
      default:
        fail(2, "unknown option \"%s\" (" BATCH_USAGE ")", name);
    }
  }
  if (optind == argc) fail(2, "no FOLDER given (" BATCH_USAGE ")");
  if (optind + 1 < argc)
    fail(2, "one FOLDER only, got \"%s\" and \"%s\"", argv[optind], argv[optind + 1]);
  if (request.floatWav && request.format != Wav) fail(2, "--float is for --format wav only");
  if (request.maxBytes && (request.format == Wav || request.format == Mkv))
    fail(2, "--max-size is for --format mp4 or webm");
  if (*request.draw && request.format == Wav) fail(2, "--draw is for a video, not wav");
  // shareTotal still at 0 stands for --shares not given.
  if (shareGiven && shareTotal) fail(2, "--share or --shares, not both");
  const char *completion = getenv("JOB_COMPLETION_INDEX");
  if (shareTotal) {
    bool ok;
    long index = wholeFrom(completion, &ok);
    // An unset variable is caught before the next check, which prints completion with %s and so
    // needs it not to be null.
    if (!completion) fail(2, "--shares wants JOB_COMPLETION_INDEX set (a Kubernetes Indexed Job)");
    if (!ok || index < 0 || index >= shareTotal)
      fail(2, "JOB_COMPLETION_INDEX %s is not a share from 0 to %ld", completion, shareTotal - 1);
    request.shareIndex = (int32_t)index;
    // With --shares the Slurm variables are not looked at, and with --share neither cluster's are.
    // Failing when only JOB_COMPLETION_INDEX is set matters because each task would otherwise keep
    // share 0 of 1 and draw the whole list.
    request.shareCount = (int32_t)shareTotal;
  } else if (!shareGiven && !slurmShare(request) && completion) {
    fail(2, "JOB_COMPLETION_INDEX is set: give --shares N, the Job's completions");
  }
  // The trailing slashes are then removed, since paths are built as folder + "/" + name; "/"
  // itself keeps its one.
  std::string folder = absolutePath(argv[optind]);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  request.folder = folder;
  // request.list is a bare pointer, so the absolute path needs storage that outlives this call; a
  // second call would overwrite it.
  static std::string list;
  // Taken before list is replaced, so that messages show the path as it was typed.
  request.listShown = request.list;
  list = absolutePath(request.list);
  request.list = list.c_str();
  return request;
}

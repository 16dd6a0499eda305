/*
 * Turns the command line into an Options value and supplies the usage and version texts.
 * ParseOptions reads the arguments left to right, and flags that take a value fetch it through one
 * shared lambda that moves the loop's index on. Rules that tie two flags together wait until the
 * loop has ended, so the order of flags doesn't matter. The first failure ends parsing with
 * nullopt and a message in `error`. Debug switch, upgrade and scene names pass through without
 * being looked up.
 */
#include "options.h"

#include <charconv>

namespace {
// The whole text must be one number: "12x" stops at the x, so ptr != end and it fails, as do empty
// text, leading spaces and values too large for T. A minus sign is accepted only when T is signed.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}
}  // namespace

#ifndef KERBSIDE_VERSION
#define KERBSIDE_VERSION "unknown"
#endif

std::string VersionText() {
  return std::string("kerbside ") + KERBSIDE_VERSION;
}

// Written by hand: the flags and defaults listed here aren't derived from ParseOptions or Options,
// so a change there needs a matching edit.
std::string UsageText() {
  return "usage: kerbside [--help] [--version] [--headless] [--frames N] [--seed S] [--data-dir D]\n"
         "               [--debug NAME=VALUE]... [--upgrade TYPE=LEVEL]...\n"
         "               [--restart-every N] [--screenshot FILE]\n"
         "               [--scene NAME] [--autoplay] [--quality LEVEL]\n"
         "  --help         print this text and quit\n"
         "  --version      print the version and quit\n"
         "  --headless     no window; every frame lasts 1/60 s of game time\n"
         "  --frames N     quit after N frames\n"
         "  --seed S       seed of the random generator (the same seed replays the same street)\n"
         "  --data-dir D   folder for saves and preferences (default $XDG_DATA_HOME/kerbside)\n"
         "  --debug NAME=VALUE   set one debug switch for this run (repeatable), e.g.\n"
         "                 --debug bonusLevel=Eggs --debug moreBins=true\n"
         "  --upgrade TYPE=LEVEL buy the current truck's upgrade up to LEVEL, free, at the start\n"
         "                 of every run (repeatable), e.g. --upgrade Speed=2 --upgrade ClawArm=3\n"
         "  --restart-every N    restart the run every N frames (a reload leak check); the\n"
         "                 headless summary then counts the restarts and the longest reload\n"
         "  --screenshot FILE    write the last of --frames N frames as a PNG file (needs the\n"
         "                 window; SDL_VIDEODRIVER=offscreen works without a display)\n"
         "  --scene NAME         start in another registered scene (UIDemo, Languages);\n"
         "                 default Garbage, the street\n"
         "  --autoplay           with --headless: a bot plays the game through its input for\n"
         "                 --frames N frames (default 36000, ten game minutes), relaunching it\n"
         "                 now and then, and checks every frame that cash stays whole, each\n"
         "                 piece is paid once, nothing leaks, the save loads and no error is\n"
         "                 logged; prints a summary line and exits 1 on a broken invariant.\n"
         "                 Without --data-dir it plays in a fresh scratch folder\n"
         "  --quality LEVEL      graphics quality for this run: low, medium, high or auto (the\n"
         "                 level that fits the GL renderer); default the pause screen's setting\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures i by reference, so the loop's own ++i then steps past the value. With "--frames 10"
    // at i = 0 it returns args[1] and leaves i at 1; the next flag is read at 2. The value is
    // taken as it stands, even when it starts with "--".
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      // Only recorded here; parsing goes on, so a bad flag later on the line still gives an error
      // instead of the help.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--frames") {
      const std::string* v = value("--frames");
      if (!v) return std::nullopt;
      // The sign test is needed because frames is signed and its default, -1, means no limit. 0 is
      // valid and runs no frames.
      if (!ParseNumber(*v, o.frames) || o.frames < 0) {
        error = "--frames takes a whole number of 0 or more, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      const std::string* v = value("--seed");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.seed)) {
        error = "--seed takes a whole number of 0 or more, not '" + *v + "'";
        return std::nullopt;
      }
      // Tells an explicit "--seed 0" from no seed at all, for which main draws a random one.
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      const std::string* v = value("--data-dir");
      if (!v) return std::nullopt;
      // An empty dataDir stands for "not given", so an empty value can't be let through as a
      // choice.
      if (v->empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
      o.dataDir = *v;
    } else if (a == "--debug") {
      const std::string* v = value("--debug");
      if (!v) return std::nullopt;
      // Splits at the first '=', so "a=b=c" gives "a" and "b=c". An empty value passes, an empty
      // name doesn't.
      const size_t eq = v->find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--debug takes NAME=VALUE, not '" + *v + "'";
        return std::nullopt;
      }
      o.debugSwitches.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else if (a == "--upgrade") {
      const std::string* v = value("--upgrade");
      if (!v) return std::nullopt;
      const size_t eq = v->find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--upgrade takes TYPE=LEVEL, not '" + *v + "'";
        return std::nullopt;
      }
      // The level stays text here, and repeated flags are all kept in order.
      o.upgrades.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else if (a == "--restart-every") {
      const std::string* v = value("--restart-every");
      if (!v) return std::nullopt;
      // 0 is refused because it is the stored value for no restarts.
      if (!ParseNumber(*v, o.restartEvery) || o.restartEvery < 1) {
        error = "--restart-every takes a whole number of 1 or more, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--scene") {
      const std::string* v = value("--scene");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--scene needs a scene name";
        return std::nullopt;
      }
      o.scene = *v;
    } else if (a == "--screenshot") {
      const std::string* v = value("--screenshot");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      o.screenshot = *v;
    } else if (a == "--quality") {
      const std::string* v = value("--quality");
      if (!v) return std::nullopt;
      // Leaving the flag out keeps quality empty, which is a different choice from "auto".
      if (*v != "low" && *v != "medium" && *v != "high" && *v != "auto") {
        error = "--quality takes low, medium, high or auto, not '" + *v + "'";
        return std::nullopt;
      }
      o.quality = *v;
    } else {
      // Flags are compared whole, so "--frames=10" as one argument also ends here.
      error = "unknown flag '" + a + "'";
      return std::nullopt;
    }
  }
  // A screenshot is taken of the last frame, so there must be one, drawn by the real renderer.
  if (!o.screenshot.empty() && o.frames < 1) {
    // Catches both "--frames 0" and a missing --frames, whose default is -1.
    error = "--screenshot needs --frames N (N of 1 or more): it captures the last frame";
    return std::nullopt;
  }
  if (!o.screenshot.empty() && o.headless) {
    error =
        "--screenshot needs the window's renderer; drop --headless (SDL_VIDEODRIVER=offscreen "
        "needs no display)";
    return std::nullopt;
  }
  if (o.autoplay && !o.headless) {
    error = "--autoplay needs --headless: the bot plays the headless game";
    return std::nullopt;
  }
  return o;
}

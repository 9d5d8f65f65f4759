/*
 * Turns the program's arguments into a value that carries either the options for a run or a text
 * and an exit code for stopping at once. The argv overload copies the arguments and hands them to
 * the vector overload, which walks them from left to right and returns at the first help, version
 * or error it meets. Rules that involve two options are checked after the walk, so the order of
 * those options does not matter. Nothing is printed here; the caller acts on the result.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>
#include <fmt/format.h>

#include "engine/platform/PlatformServices.h"

namespace engine {

namespace {

// Shown after each error by Fail and at the top of Usage. The parser does not read these texts, so
// a new option has to be added here, in kOptionHelp and in Parse.
constexpr std::string_view kSynopsis =
    "usage: whirlgrove [--headless | --offscreen] [--fixed-step] [--frames N] [--seed N]\n"
    "                  [--data-dir DIR] [--script FILE|-] [--sdk sandbox|none] [--lang en|zh]\n"
    "                  [--screenshot FILE] [--autoplay] [--date YYYY-MM-DD] [--fps]\n"
    "                  [--size WxH] [--msaa auto|0|2|4|8] [--help] [--version]\n";

constexpr std::string_view kOptionHelp =
    "  --headless         no window, no GPU, no sound device\n"
    "  --offscreen        render without a visible window\n"
    "  --fixed-step       every frame advances exactly 1/60 s; nothing sleeps\n"
    "  --frames N         quit after N frames (N >= 1)\n"
    "  --seed N           seed of the game's random source (0 .. 2^64-1)\n"
    "  --data-dir DIR     keep preferences and cache under DIR\n"
    "  --script FILE|-    run an automation script from FILE or standard input\n"
    "  --sdk sandbox|none the desktop SDK sandbox, or no SDK client at all\n"
    "  --lang en|zh       language of the game (default: the system's)\n"
    "  --screenshot FILE  write a PNG of the last frame (not with --headless)\n"
    "  --autoplay         the game plays itself\n"
    "  --date YYYY-MM-DD  the day the game takes for today (default: the clock's)\n"
    "  --size WxH         window or offscreen size in pixels (default 540x960)\n"
    "  --fps              show the frame-time overlay from the start (F3 toggles it)\n"
    "  --msaa auto|0|2|4|8  samples per pixel (auto: 4 on a GPU, off on a software rasteriser)\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n";

// Succeeds only if the whole text is decimal digits that fit T. The sign test matters for a signed
// T, where from_chars would take "-5". The end test refuses trailing characters: for "10x"
// from_chars stores 10 and stops at the 'x', so callers must not use out after a false result.
template <class T>
bool ParseUnsigned(std::string_view text, T& out) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Starts from a fresh CommandLine, so the options read before the error are dropped.
CommandLine Fail(const std::string& reason) {
    CommandLine c;
    c.run = false;
    c.exitCode = 2;
    c.output = fmt::format("whirlgrove: {}\n{}", reason, kSynopsis);
    return c;
}

}  // namespace

std::string CommandLine::Usage() { return std::string(kSynopsis) + "\n" + std::string(kOptionHelp); }

CommandLine CommandLine::Parse(int argc, const char* const* argv, std::string_view version) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program name; with no further arguments the defaults
    // apply.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, version);
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args, std::string_view version) {
    CommandLine result;
    AppOptions& o = result.options;
    bool headless = false, offscreen = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string inlineValue;
        bool hasInlineValue = false;
        // Only arguments that begin with "--" are split, and at the first '=', so "--script=a=b"
        // gives the value "a=b". The flag is kept apart from the text because "--seed=" does have
        // a value, an empty one.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
            hasInlineValue = true;
        }
        auto takesNoValue = [&]() { return !hasInlineValue; };
        // The option's value: after '=' or the next argument.
        auto value = [&](std::string& out) {
            if (hasInlineValue) { out = inlineValue; return true; }
            if (i + 1 >= args.size()) return false;
            // Advancing i consumes the argument, so the loop does not read it again as an option.
            // It is taken even if it starts with '-', which is how "--script -" gets its value.
            out = args[++i];
            return true;
        };
        std::string v;

        // Returns at once, so later arguments are not checked, while a mistake earlier on the line
        // has already won. The exit code keeps its default of 0.
        if (name == "--help" || name == "-h") {
            if (!takesNoValue()) return Fail(name + " takes no value");
            result.run = false;
            result.output = Usage();
            return result;
        }
        if (name == "--version") {
            if (!takesNoValue()) return Fail(name + " takes no value");
            result.run = false;
            result.output = fmt::format("whirlgrove {}\n", version);
            return result;
        }
        // The two video flags are only noted here, because whether they conflict is known only
        // after the last argument.
        if (name == "--headless" || name == "--offscreen" || name == "--fixed-step" || name == "--autoplay" ||
            name == "--fps") {
            if (!takesNoValue()) return Fail(name + " takes no value");
            if (name == "--headless") headless = true;
            else if (name == "--offscreen") offscreen = true;
            else if (name == "--fixed-step") o.fixedStep = true;
            else if (name == "--fps") o.fps = true;
            else o.autoplay = true;
            continue;
        }
        if (name == "--frames" || name == "--seed" || name == "--data-dir" || name == "--script" ||
            name == "--sdk" || name == "--lang" || name == "--screenshot" || name == "--date" ||
            name == "--size" || name == "--msaa") {
            if (!value(v)) return Fail(name + " needs a value");
            if (name == "--frames") {
                std::int64_t n = 0;
                // ParseUnsigned lets 0 through, so the lower bound needs its own test.
                if (!ParseUnsigned(v, n) || n < 1) return Fail(fmt::format("--frames: \"{}\" is not a whole number of at least 1", v));
                o.frames = n;
            } else if (name == "--seed") {
                std::uint64_t n = 0;
                if (!ParseUnsigned(v, n)) return Fail(fmt::format("--seed: \"{}\" is not a whole number from 0 to 2^64-1", v));
                o.seed = n;
                // Lets a seed given as 0 be told from no seed option at all.
                o.seedGiven = true;
            } else if (name == "--sdk") {
                if (v != "sandbox" && v != "none") return Fail(fmt::format("--sdk: \"{}\" is neither sandbox nor none", v));
                o.sdk = v;
            } else if (name == "--msaa") {
                // Auto is stored as -1, which no typed number can produce because ParseUnsigned
                // refuses a minus sign.
                int n = 0;
                if (v == "auto") n = -1;
                else if (!ParseUnsigned(v, n) || (n != 0 && n != 2 && n != 4 && n != 8))
                    return Fail(fmt::format("--msaa: \"{}\" is none of auto, 0, 2, 4, 8", v));
                o.msaaSamples = n;
            } else if (name == "--lang") {
                if (v != "en" && v != "zh") return Fail(fmt::format("--lang: \"{}\" is neither en nor zh", v));
                o.lang = v;
            } else if (name == "--size") {
                // Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails
                // because "960x2" is not a number. The npos test comes first so that the substr
                // calls work on a real position.
                const auto x = v.find('x');
                int w = 0, h = 0;
                if (x == std::string::npos || !ParseUnsigned(std::string_view(v).substr(0, x), w) ||
                    !ParseUnsigned(std::string_view(v).substr(x + 1), h) || w < 64 || h < 64 || w > 4096 || h > 4096)
                    return Fail(fmt::format("--size: \"{}\" is not WxH with sides from 64 to 4096 pixels", v));
                o.width = w;
                o.height = h;
            } else if (name == "--date") {
                // The parsed day is used only as a check; the options keep the date as text.
                if (!PlatformServices::ParseDate(v)) return Fail(fmt::format("--date: \"{}\" is not a day written YYYY-MM-DD", v));
                o.date = v;
            } else if (v.empty()) {
                // Placed after the options that judge their own values, so it guards the three
                // that take free text: --data-dir, --script and --screenshot.
                return Fail(name + " needs a non-empty value");
            } else if (name == "--data-dir") {
                o.dataDir = v;
            } else if (name == "--script") {
                o.script = v;
            } else {
                o.screenshot = v;
            }
            continue;
        }
        // Quotes args[i] because name has already lost any "=value" part.
        if (name.rfind("-", 0) == 0) return Fail(fmt::format("unknown option \"{}\"", args[i]));
        return Fail(fmt::format("unexpected argument \"{}\"", args[i]));
    }

    if (headless && offscreen) return Fail("--headless and --offscreen exclude each other");
    o.video = headless ? VideoMode::Headless : offscreen ? VideoMode::Offscreen : VideoMode::Window;
    if (headless && !o.screenshot.empty()) return Fail("--screenshot needs a rendered frame, not --headless");
    return result;
}

}  // namespace engine

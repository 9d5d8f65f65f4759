/*
 * Reads an automation script line by line and turns it into injected input, waits and reports.
 * ScriptRunner works as a state machine: Execute either acts at once or fills pending_, and Next
 * plays pending_ out, one frame per call, before it reads another line. The caller must run a
 * frame after each RunFrame, since waits and the gap between press and release depend on it.
 * Failure, quit and the end of input all set done_, after which Next reports Finished.
 */
#include "engine/platform/Automation.h"

#include <fmt/format.h>

#include <algorithm>   // find_if
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <utility>   // pair

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/storage/CheckedNumber.h"

namespace engine {

namespace {

// Frames of real time that count as "already there" for `wait`: the summed 1/60 s steps of a
// fixed-step run land a hair short of round numbers.
constexpr double kWaitSlack = 1e-6;
// Longest script line, in bytes. No command needs more than a name or two numbers; the bound
// keeps an endless line (a script of /dev/zero) from growing memory without end.
constexpr std::size_t kMaxLineBytes = 4096;

// End means no bytes were left at all, so an empty line in the middle of a script is still a Line.
enum class LineRead { Line, End, TooLong };

// One line without its newline, bounded by kMaxLineBytes. A last line without a newline counts.
LineRead ReadLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        // The result stays an int so that end of file remains distinct from a byte of value 255.
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Line;
        if (c == '\n') return LineRead::Line;
        // Tested after the newline and before the append, so a line of exactly 4096 bytes passes
        // and the next byte is refused.
        if (line.size() == kMaxLineBytes) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

// Splits on any whitespace, which also drops the carriage return of a CRLF file. There is no
// quoting, so an argument cannot contain a space.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string w; stream >> w;) words.push_back(w);
    return words;
}

// The whole word must be a number: "1.5x" fails because parsing stops before the end. from_chars
// also accepts "inf" and "nan", hence the isfinite test.
bool ParseDouble(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// "-1" parses and is then refused by the sign test; a value too large for 64 bits fails through
// the error code.
bool ParseCount(const std::string& text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

}  // namespace

ScriptRunner::ScriptRunner(std::unique_ptr<std::istream> in, AutomationHost& host)
    : in_(std::move(in)), host_(host) {}

ScriptRunner::~ScriptRunner() = default;

std::unique_ptr<ScriptRunner> ScriptRunner::Open(const std::string& fileOrDash, AutomationHost& host,
                                                 std::string& error) {
    if (fileOrDash == "-")
        return std::make_unique<ScriptRunner>(std::make_unique<std::istream>(std::cin.rdbuf()), host);
    std::error_code ec;
    auto file = std::make_unique<std::ifstream>(fileOrDash);
    // A directory opens as a stream on some systems and then reads as empty; refuse it.
    if (!*file || std::filesystem::is_directory(fileOrDash, ec)) {
        error = fmt::format("cannot open script \"{}\"", fileOrDash);
        return nullptr;
    }
    return std::make_unique<ScriptRunner>(std::move(file), host);
}

// line_ already counts the offending line when this runs. Failed is returned once; since done_ is
// set, a further Next gives Finished, while error_ keeps the reason.
ScriptRunner::Step ScriptRunner::Fail(const std::string& reason) {
    error_ = fmt::format("line {}: {}", line_, reason);
    done_ = true;
    pending_ = {};
    return Step::Failed;
}

// Each pass first finishes the pending action and then reads a line. Commands that need no frame
// therefore run back to back within one call.
ScriptRunner::Step ScriptRunner::Next() {
    for (;;) {
        if (done_) return Step::Finished;
        switch (pending_.kind) {
        case Pending::Kind::None:
            break;
        case Pending::Kind::Frames:
            // "frames 3" returns RunFrame three times and moves on at the fourth call; "frames 0"
            // passes straight through.
            if (pending_.frames > 0) {
                --pending_.frames;
                return Step::RunFrame;
            }
            pending_ = {};
            break;
        case Pending::Kind::WaitUntil:
            if (host_.scene().time().realtimeSinceStartup() + kWaitSlack < pending_.until) return Step::RunFrame;
            pending_ = {};
            break;
        case Pending::Kind::Press: {
            Input& input = host_.input();
            // Press and release fall in separate frames so that the game sees both. A frame also
            // runs after the release, so a following `state` reports its effect.
            if (pending_.phase == 0) {
                if (pending_.pointer) input.InjectPointerDown(pending_.at);
                else {
                    // Shift goes down before the key and comes up after it, so both edges of the
                    // key happen with Shift held.
                    if (pending_.shift) input.InjectKeyDown(Key::Shift);
                    input.InjectKeyDown(pending_.key);
                }
                pending_.phase = 1;
                return Step::RunFrame;
            }
            if (pending_.phase == 1) {
                if (pending_.pointer) input.InjectPointerUp(pending_.at);
                else {
                    input.InjectKeyUp(pending_.key);
                    if (pending_.shift) input.InjectKeyUp(Key::Shift);
                }
                pending_.phase = 2;
                return Step::RunFrame;
            }
            pending_ = {};
            break;
        }
        case Pending::Kind::Drag: {
            Input& input = host_.input();
            // With 8 steps, phase 0 presses, 1 to 8 move, 9 releases and 10 clears the action, so
            // the drag takes ten frames. From x 0 to x 80 the moves land on 10, 20 and so on up to
            // 80.
            const int phase = pending_.phase++;
            if (phase == 0) {
                input.InjectPointerDown(pending_.at);
            } else if (phase <= pending_.steps) {
                const float f = float(phase) / float(pending_.steps);
                input.InjectPointerMove(pending_.at + (pending_.to - pending_.at) * f);
            } else if (phase == pending_.steps + 1) {
                input.InjectPointerUp(pending_.to);
            } else {
                pending_ = {};
                break;
            }
            return Step::RunFrame;
        }
        }

        std::string line;
        const LineRead read = ReadLine(*in_, line);
        if (read == LineRead::End) {
            done_ = true;
            return Step::Finished;
        }
        // Counted after the end test and before comments are stripped, so blank and comment lines
        // keep the numbers in error messages right.
        ++line_;
        if (read == LineRead::TooLong)
            return Fail(fmt::format("line longer than {} bytes", kMaxLineBytes));
        // Cuts at the first '#' wherever it stands, even inside a word: "click A#1" looks for "A".
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        // An empty result means carry on: the loop turns again and starts whatever Execute left in
        // pending_.
        if (auto step = Execute(line)) return *step;
    }
}

// Runs only once the previous action is over. Commands that take frames reset pending_ before
// filling it, so no field of an earlier command leaks in. Arguments are checked before that.
std::optional<ScriptRunner::Step> ScriptRunner::Execute(const std::string& line) {
    const std::vector<std::string> w = Words(line);
    if (w.empty()) return std::nullopt;
    const std::string& command = w[0];
    // The command word itself is not counted.
    auto arity = [&](std::size_t n) { return w.size() == n + 1; };

    if (command == "wait") {
        double seconds = 0;
        if (!arity(1)) return Fail("wait needs SECONDS");
        if (!ParseDouble(w[1], seconds) || seconds < 0) return Fail(fmt::format("bad number \"{}\"", w[1]));
        pending_ = {};
        pending_.kind = Pending::Kind::WaitUntil;
        // The deadline is absolute, taken from the clock as the command is read, so uneven frame
        // lengths do not add up to an error. "wait 0" needs no frame.
        pending_.until = host_.scene().time().realtimeSinceStartup() + seconds;
        return std::nullopt;
    }
    if (command == "frames") {
        std::int64_t n = 0;
        if (!arity(1)) return Fail("frames needs N");
        if (!ParseCount(w[1], n)) return Fail(fmt::format("bad number \"{}\"", w[1]));
        pending_ = {};
        pending_.kind = Pending::Kind::Frames;
        pending_.frames = n;
        return std::nullopt;
    }
    if (command == "tap") {
        Vec2 at{0, 0};
        if (w.size() == 3) {
            double x = 0, y = 0;
            std::optional<float> fx, fy;
            // The value must parse as a double and then also convert to float; either failure
            // gives the same message.
            if (!ParseDouble(w[1], x) || !(fx = CheckedNumber<float>(x))) return Fail(fmt::format("bad number \"{}\"", w[1]));
            if (!ParseDouble(w[2], y) || !(fy = CheckedNumber<float>(y))) return Fail(fmt::format("bad number \"{}\"", w[2]));
            at = {*fx, *fy};
        } else if (w.size() != 1) {
            return Fail("tap takes no point or X Y");
        }
        pending_ = {};
        pending_.kind = Pending::Kind::Press;
        pending_.at = at;
        return std::nullopt;
    }
    if (command == "click") {
        if (!arity(1)) return Fail("click needs one NAME");
        // The button is looked up once, now. The press and release both use this point, even if
        // the button moves in between.
        const ClickTarget target = FindClickTarget(host_.scene(), w[1]);
        if (!target.ok) return Fail(target.reason);
        pending_ = {};
        pending_.kind = Pending::Kind::Press;
        pending_.at = target.canvasPoint;
        return std::nullopt;
    }
    if (command == "drag") {
        if (w.size() != 5 && w.size() != 6) return Fail("drag needs X1 Y1 X2 Y2 [FRAMES]");
        double v[4] = {};
        for (int i = 0; i < 4; ++i)
            if (!ParseDouble(w[std::size_t(i) + 1], v[i])) return Fail(fmt::format("bad number \"{}\"", w[std::size_t(i) + 1]));
        std::int64_t steps = 8;
        // The lower bound keeps the division by steps in Next valid, and the upper one lets the
        // count fit an int.
        if (w.size() == 6 && (!ParseCount(w[5], steps) || steps < 1 || steps > 600))
            return Fail(fmt::format("bad frame count \"{}\" (1 to 600)", w[5]));
        pending_ = {};
        pending_.kind = Pending::Kind::Drag;
        pending_.at = {float(v[0]), float(v[1])};
        pending_.to = {float(v[2]), float(v[3])};
        pending_.steps = int(steps);
        return std::nullopt;
    }
    if (command == "key") {
        if (!arity(1)) return Fail("key needs a key name");
        // Matching is exact and case-sensitive. "tab" and "shift+tab" share one key and differ
        // only in the shift flag set below.
        static constexpr std::pair<std::string_view, Key> kKeys[] = {
            {"back", Key::Back}, {"f3", Key::F3},     {"tab", Key::Tab},     {"shift+tab", Key::Tab},
            {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up},     {"down", Key::Down},
            {"enter", Key::Enter}, {"space", Key::Space}};
        const auto* found = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return k.first == w[1]; });
        if (found == std::end(kKeys)) return Fail(fmt::format("unknown key \"{}\"", w[1]));
        pending_ = {};
        pending_.kind = Pending::Kind::Press;
        pending_.pointer = false;
        pending_.key = found->second;
        pending_.shift = w[1] == "shift+tab";
        return std::nullopt;
    }
    if (command == "state") {
        if (!arity(0)) return Fail("state takes no argument");
        host_.output() << BuildStateLine(host_.scene(), PlatformServices::Current()) << '\n';
        // Flushed at once so that a program reading through a pipe gets the line before the script
        // goes on.
        host_.output().flush();
        return std::nullopt;
    }
    if (command == "screenshot") {
        if (!arity(1)) return Fail("screenshot needs one FILE");
        std::string error;
        if (!host_.Screenshot(w[1], error)) return Fail(error);
        return std::nullopt;
    }
    if (command == "quit") {
        if (!arity(0)) return Fail("quit takes no argument");
        // Set before returning, so a caller that asks again after Quit gets Finished and no later
        // line is read.
        done_ = true;
        return Step::Quit;
    }
    return Fail(fmt::format("unknown command \"{}\"", command));
}

}  // namespace engine

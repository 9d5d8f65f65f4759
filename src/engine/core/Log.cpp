/*
 * Sends each message to one spdlog logger with two sinks: a stderr console with its own level
 * filter, and a sink that copies the bare text into memory. That memory holds a ring of recent
 * lines and pointers to the line lists of live captures, all under one mutex. Recent and
 * LogCapture read it directly, without going through spdlog. Code holding that mutex must not log,
 * because the capturing sink locks it again.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

struct LogCapture::Impl {
    std::vector<std::string> lines;   // guarded by the log state's mutex
};

namespace {

constexpr std::size_t kRingCapacity = 512;

// The recent lines and the live captures, fed by the capturing sink.
struct Memory {
    std::mutex mutex;
    std::vector<std::string> ring;   // circular once full; `head` is the oldest line
    std::size_t head = 0;
    std::vector<std::vector<std::string>*> captures;   // each live LogCapture's lines

    void Record(std::string_view text) {
        std::lock_guard lock(mutex);
        // The ring grows to 512 lines; after that each new line overwrites the oldest and the head
        // moves on. With head 511, slot 511 is written and (511 + 1) % 512 puts the head back at
        // 0.
        if (ring.size() < kRingCapacity) {
            ring.emplace_back(text);
        } else {
            ring[head].assign(text);
            head = (head + 1) % kRingCapacity;
        }
        for (std::vector<std::string>* lines : captures) lines->emplace_back(text);
    }
};

// Keeps every line, undecorated, whatever the console shows.
class CapturingSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CapturingSink(Memory& memory) : memory_(memory) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        memory_.Record(std::string_view(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}

private:
    Memory& memory_;
};

struct LogState {
    Memory memory;
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console;
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        console->set_level(spdlog::level::info);
        // The sink keeps a reference to memory, which stays valid because both belong to a state
        // that is never freed or moved.
        auto capture = std::make_shared<CapturingSink>(memory);
        capture->set_level(spdlog::level::trace);
        logger = std::make_shared<spdlog::logger>("whirlgrove", spdlog::sinks_init_list{console, capture});
        logger->set_level(spdlog::level::trace);   // each sink filters for itself
        memory.ring.reserve(kRingCapacity);
    }
};

// Never destroyed: objects with static lifetime may still log while the program exits.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warn: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
    // Passed as a plain string view, so braces in a message are not taken for format fields.
    State().logger->log(ToSpd(level), spdlog::string_view_t(message.data(), message.size()));
}

void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warn(std::string_view message) { Write(LogLevel::Warn, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }

std::vector<std::string> Recent(std::size_t count) {
    Memory& m = State().memory;
    std::lock_guard lock(m.mutex);
    const std::size_t size = m.ring.size();
    const std::size_t n = std::min(count, size);
    std::vector<std::string> out;
    out.reserve(n);
    // With a full ring, head 3 and count 2, i takes 510 and 511 and picks slots 1 and 2, the
    // newest two, just before the head. Until the ring is full the head is 0 and i is the slot
    // itself. An empty ring skips the loop, so % never sees a zero size.
    for (std::size_t i = size - n; i < size; ++i) out.push_back(m.ring[(m.head + i) % size]);
    return out;
}

void SetConsoleLevel(LogLevel minimum) { State().console->set_level(ToSpd(minimum)); }

}  // namespace Log

LogCapture::LogCapture() : impl_(new Impl) {
    Memory& m = State().memory;
    std::lock_guard lock(m.mutex);
    m.captures.push_back(&impl_->lines);
}

LogCapture::~LogCapture() {
    Memory& m = State().memory;
    {
        // The pointer must leave the list under the lock before the lines are deleted; otherwise
        // another thread's message could be appended to freed memory.
        std::lock_guard lock(m.mutex);
        std::erase(m.captures, &impl_->lines);
    }
    delete impl_;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(State().memory.mutex);
    return impl_->lines;
}

std::size_t LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(State().memory.mutex);
    return std::size_t(std::count_if(impl_->lines.begin(), impl_->lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(State().memory.mutex);
    impl_->lines.clear();
}

}  // namespace engine

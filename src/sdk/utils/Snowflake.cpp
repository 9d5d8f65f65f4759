/*
 * Issues identifiers by reading a clock, choosing a sequence number within that millisecond and
 * packing both with the two configured numbers. NextId does this in one locked step, comparing the
 * reading with the last one stored, so that threads cannot draw the same pair of time and
 * sequence.
 */
#include "sdk/utils/Snowflake.h"

#include <chrono>
#include <mutex>

namespace Pivra::Utils {

namespace {

std::int64_t SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The class-wide state, guarded by syncRoot inside NextId (the numbers are set without it,
// before identifiers are drawn from other threads).
struct State {
    std::int64_t machineId = 0;
    std::int64_t datacenterId = 0;
    std::int64_t sequence = 0;
    // Differs from any real clock reading, so the first identifier starts at sequence 0.
    std::int64_t lastTimestamp = -1;
    std::mutex syncRoot;
    Snowflake::Clock clock = &SystemMilliseconds;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

Snowflake::Snowflake() { SetNumbers(0, -1); }
Snowflake::Snowflake(std::int64_t machineId) { SetNumbers(machineId, -1); }
Snowflake::Snowflake(std::int64_t machineId, std::int64_t datacenterId) { SetNumbers(machineId, datacenterId); }

void Snowflake::SetNumbers(std::int64_t machine, std::int64_t datacenter) {
    State& s = state();
    if (machine >= 0) {
        if (machine > maxMachineId) throw Error(kBadMachineId);
        s.machineId = machine;
    }
    if (datacenter >= 0) {
        if (datacenter > maxDatacenterId) throw Error(kBadDatacenterId);
        s.datacenterId = datacenter;
    }
}

Snowflake& Snowflake::Instance() {
    // The first call runs the default constructor, which sets the machine number to 0; call it
    // before setting numbers of your own.
    static Snowflake* snowflake = new Snowflake();   // lives until the process ends
    return *snowflake;
}

std::int64_t Snowflake::NextId() {
    State& s = state();
    std::lock_guard lock(s.syncRoot);
    // Read under the lock: a reading taken before waiting for it could be older than lastTimestamp
    // by then and cause a false clock error.
    std::int64_t timestamp = GetTimestamp();
    std::int64_t sequence = 0;
    if (timestamp == s.lastTimestamp) {
        // After 4095 the mask turns 4096 into 0, which means the millisecond is used up; the next
        // one then starts at 0.
        sequence = (s.sequence + 1) & sequenceMask;
        if (sequence == 0) timestamp = GetNextTimestamp(s.lastTimestamp);
    }
    // Checked before anything is stored, so a throw leaves the state as it was.
    if (timestamp < s.lastTimestamp) throw Error(kClockWentBack);
    s.sequence = sequence;
    s.lastTimestamp = timestamp;
    // One millisecond after twepoch, with data center 2, machine 3 and sequence 5: 4194304 +
    // 262144 + 12288 + 5 = 4468741.
    return ((timestamp - twepoch) << timestampLeftShift) | (s.datacenterId << datacenterIdShift) |
           (s.machineId << machineIdShift) | sequence;
}

std::int64_t Snowflake::GetTimestamp() { return state().clock(); }

std::int64_t Snowflake::GetNextTimestamp(std::int64_t lastTimestamp) {
    std::int64_t timestamp = GetTimestamp();
    while (timestamp <= lastTimestamp) timestamp = GetTimestamp();
    return timestamp;
}

std::int64_t Snowflake::machineId() { return state().machineId; }
std::int64_t Snowflake::datacenterId() { return state().datacenterId; }

void Snowflake::SetClock(Clock clock) { state().clock = clock ? clock : &SystemMilliseconds; }

void Snowflake::ResetForTests() {
    State& s = state();
    std::lock_guard lock(s.syncRoot);
    s.sequence = 0;
    s.lastTimestamp = -1;
}

}  // namespace Pivra::Utils

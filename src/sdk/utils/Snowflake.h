#pragma once
// Snowflake: 64-bit identifiers unique across machines and time without coordination. Each
// packs, from the most significant bit down: 42 bits of milliseconds since the epoch
// 1991-10-19 16:00:01.020 UTC (`twepoch`), 5 bits of data-center number, 5 bits of machine
// number and a 12-bit sequence within the millisecond. With the numbers unchanged, later
// identifiers are larger; they stay positive until 2061-06-25 07:47:36.572 UTC.
//
// All generator state is class-wide: every object shares one counter, one last timestamp and
// one pair of numbers, and the constructors set those numbers for every object. NextId may be
// called from any thread (one class-wide lock); the constructors and Instance() take no lock, so
// set the numbers before identifiers are drawn from other threads.
//
// Failures are thrown as Snowflake::Error carrying the generator's fixed texts; nothing is
// logged. NextId allocates nothing; when the 4,096 identifiers of one millisecond are used up
// it spins on the clock, holding the lock, until the next millisecond.
#include <cstdint>
#include <stdexcept>

namespace Pivra::Utils {

class Snowflake {
public:
    /// A failure of the generator: an invalid number or the clock gone back.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Milliseconds since 1970-01-01 00:00 UTC. Replaceable so that tests can set the time.
    using Clock = std::int64_t (*)();

    static constexpr std::int64_t twepoch = 687888001020;
    static constexpr std::int64_t machineIdBits = 5;
    static constexpr std::int64_t datacenterIdBits = 5;
    static constexpr std::int64_t maxMachineId = ~(-1LL << machineIdBits);          ///< 31
    static constexpr std::int64_t maxDatacenterId = ~(-1LL << datacenterIdBits);    ///< 31
    static constexpr std::int64_t sequenceBits = 12;
    static constexpr std::int64_t machineIdShift = sequenceBits;                    ///< 12
    static constexpr std::int64_t datacenterIdShift = sequenceBits + machineIdBits;  ///< 17
    static constexpr std::int64_t timestampLeftShift = sequenceBits + machineIdBits + datacenterIdBits;  ///< 22
    static constexpr std::int64_t sequenceMask = ~(-1LL << sequenceBits);           ///< 4095

    static constexpr const char* kBadMachineId = "机器码ID非法";
    static constexpr const char* kBadDatacenterId = "数据中心ID非法";
    static constexpr const char* kClockWentBack = "时间戳比上一次生成ID时时间戳还小，故异常";

    /// Sets the machine number to 0; the data-center number stays.
    Snowflake();
    /// Sets the machine number (0 to 31; negative: unchanged); the data-center number stays.
    explicit Snowflake(std::int64_t machineId);
    /// Sets both numbers (each 0 to 31; negative: unchanged). The machine number is checked and
    /// stored first, so a bad data-center number fails after the machine number was stored.
    Snowflake(std::int64_t machineId, std::int64_t datacenterId);

    /// The shared instance, created on the first call as Snowflake() would.
    static Snowflake& Instance();

    /// The next identifier; the same whichever object it is called on. Throws Error with
    /// kClockWentBack when the clock reads earlier than the latest identifier's millisecond
    /// (then no identifier is issued and the state is unchanged). Any thread.
    std::int64_t NextId();

    /// The current milliseconds by the generator's clock.
    static std::int64_t GetTimestamp();
    /// Reads the clock until it is later than `lastTimestamp` and returns that reading (spins).
    static std::int64_t GetNextTimestamp(std::int64_t lastTimestamp);

    /// The numbers now in effect.
    static std::int64_t machineId();
    static std::int64_t datacenterId();

    /// Replaces the clock (nullptr: the system clock). Tests only; not while NextId runs.
    static void SetClock(Clock clock);
    /// Forgets the latest timestamp and sequence, as at process start. Tests only.
    static void ResetForTests();

private:
    static void SetNumbers(std::int64_t machineId, std::int64_t datacenterId);
};

}  // namespace Pivra::Utils

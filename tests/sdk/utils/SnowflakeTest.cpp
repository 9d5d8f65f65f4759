// Snowflake: layout, number checks, the millisecond roll-over, the clock going back and many
// threads at once. A settable clock stands in for the system clock where the test needs time
// to stand still or go back.
#include "sdk/utils/Snowflake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

using Pivra::Utils::Snowflake;

namespace {

std::atomic<std::int64_t> testNow{0};
// After this many further reads the clock moves on by one millisecond (0: never).
std::atomic<int> readsBeforeTick{0};

std::int64_t TestClock() {
    if (readsBeforeTick.load() > 0 && readsBeforeTick.fetch_sub(1) == 1) testNow.fetch_add(1);
    return testNow.load();
}

class SnowflakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Snowflake(0, 0);
        Snowflake::ResetForTests();
    }
    void TearDown() override {
        Snowflake::SetClock(nullptr);
        Snowflake(0, 0);
        Snowflake::ResetForTests();
    }
    void UseTestClock(std::int64_t now) {
        testNow = now;
        readsBeforeTick = 0;
        Snowflake::SetClock(&TestClock);
    }
    static std::int64_t TimestampOf(std::int64_t id) { return (id >> 22) + Snowflake::twepoch; }
    static std::int64_t SequenceOf(std::int64_t id) { return id & 4095; }
};

}  // namespace

TEST_F(SnowflakeTest, FirstIdIsTheShiftedTimestampAndLaterIdsCountTheSequence) {
    const std::int64_t now = 1'700'000'000'123;
    UseTestClock(now);
    const std::int64_t first = Snowflake::Instance().NextId();
    EXPECT_EQ(first, (now - 687888001020) << 22);
    const std::int64_t second = Snowflake().NextId();   // any object: the state is shared
    EXPECT_EQ(second - first, 1);
    EXPECT_EQ(TimestampOf(second), now);
}

TEST_F(SnowflakeTest, NumbersAreCheckedAndSharedByEveryObject) {
    struct Case {
        std::int64_t machine, datacenter;
        const char* error;          // nullptr: accepted
        std::int64_t machineAfter, datacenterAfter;
    };
    const Case cases[] = {
        {31, 31, nullptr, 31, 31},
        {32, -1, Snowflake::kBadMachineId, 0, 0},
        {3, 32, Snowflake::kBadDatacenterId, 3, 0},   // the machine number is stored first
        {-1, 7, nullptr, 0, 7},                       // negative: unchanged
        {40, 40, Snowflake::kBadMachineId, 0, 0},     // the data-center number is not looked at
    };
    for (const Case& c : cases) {
        Snowflake(0, 0);
        SCOPED_TRACE(testing::Message() << c.machine << ", " << c.datacenter);
        if (c.error) {
            try {
                Snowflake(c.machine, c.datacenter);
                ADD_FAILURE() << "accepted";
            } catch (const Snowflake::Error& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
        } else {
            Snowflake(c.machine, c.datacenter);
        }
        EXPECT_EQ(Snowflake::machineId(), c.machineAfter);
        EXPECT_EQ(Snowflake::datacenterId(), c.datacenterAfter);
    }
    Snowflake(5, 9);
    Snowflake();   // machine back to 0, data centre stays
    EXPECT_EQ(Snowflake::machineId(), 0);
    EXPECT_EQ(Snowflake::datacenterId(), 9);
    UseTestClock(Snowflake::twepoch + 1);
    Snowflake numbered(17, 9);
    EXPECT_EQ(numbered.NextId(), (1LL << 22) | (9LL << 17) | (17LL << 12));
}

TEST_F(SnowflakeTest, The4097thIdOfAMillisecondCarriesTheNextMillisecond) {
    const std::int64_t now = 1'700'000'000'000;
    UseTestClock(now);
    Snowflake gen;
    std::int64_t last = 0;
    for (int i = 0; i < 4096; ++i) {
        const std::int64_t id = gen.NextId();
        ASSERT_EQ(TimestampOf(id), now);
        ASSERT_EQ(SequenceOf(id), i);
        ASSERT_GT(id, last);
        last = id;
    }
    readsBeforeTick = 3;   // the generator has to spin on the clock a few reads
    const std::int64_t next = gen.NextId();
    EXPECT_EQ(TimestampOf(next), now + 1);
    EXPECT_EQ(SequenceOf(next), 0);
}

TEST_F(SnowflakeTest, ClockGoingBackFailsUntilItCatchesUpWithoutReusingAnId) {
    const std::int64_t now = 1'700'000'000'000;
    UseTestClock(now);
    Snowflake gen;
    const std::int64_t before = gen.NextId();
    testNow = now - 1000;
    for (int i = 0; i < 2; ++i) {
        try {
            gen.NextId();
            ADD_FAILURE() << "issued an id with the clock gone back";
        } catch (const Snowflake::Error& e) {
            EXPECT_STREQ(e.what(), Snowflake::kClockWentBack);
        }
    }
    testNow = now;   // back at the latest id's millisecond: the sequence goes on from there
    const std::int64_t again = gen.NextId();
    EXPECT_EQ(again, before + 1);
}

TEST_F(SnowflakeTest, IdsFromEightThreadsAreDistinctAndIncreasingPerThread) {
    constexpr int kThreads = 8, kPerThread = 20'000;
    std::vector<std::vector<std::int64_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            Snowflake gen(-1);
            ids[t].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i) ids[t].push_back(gen.NextId());
        });
    for (auto& th : threads) th.join();
    std::set<std::int64_t> all;
    for (const auto& list : ids) {
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), std::less_equal<>{}) &&
                    std::adjacent_find(list.begin(), list.end()) == list.end());
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

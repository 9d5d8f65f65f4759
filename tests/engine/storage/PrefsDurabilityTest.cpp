// A child process writes values and reports each one through a pipe as soon as its setter has
// returned; the parent kills it with SIGKILL at a random moment and then checks that every
// reported value is in the file.
#include "engine/storage/Prefs.h"

#include <gtest/gtest.h>

#include <signal.h>    // kill, SIGKILL
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, pipe, read, write, _exit

#include <random>
#include <string>
#include <vector>

#include "engine/storage/TempDir.h"

namespace engine {
namespace {

std::string KeyOf(int round, int i) { return "r" + std::to_string(round) + "-" + std::to_string(i); }

// Three types in turn, so each kind of write is covered.
void WriteValue(int round, int i) {
    const std::string key = KeyOf(round, i);
    switch (i % 3) {
    case 0: Prefs::SetInt(key, i * 7 + round); break;
    case 1: Prefs::SetFloat(key, static_cast<float>(i) + 0.25f); break;
    default: Prefs::SetString(key, "value '" + key + "'"); break;
    }
}

void ExpectValue(int round, int i) {
    const std::string key = KeyOf(round, i);
    switch (i % 3) {
    case 0: EXPECT_EQ(Prefs::GetInt(key, -1), i * 7 + round) << key; break;
    case 1: EXPECT_EQ(Prefs::GetFloat(key, -1.0f), static_cast<float>(i) + 0.25f) << key; break;
    default: EXPECT_EQ(Prefs::GetString(key), "value '" + key + "'") << key; break;
    }
}

[[noreturn]] void RunWriter(const std::filesystem::path& file, int round, int progressFd) {
    if (!Prefs::Open(file)) _exit(2);
    for (int i = 0; i < 1'000'000; ++i) {
        WriteValue(round, i);
        if (write(progressFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
    _exit(0);
}

TEST(PrefsDurability, EveryReturnedWriteSurvivesSigkill) {
    test::TempDir dir;
    const std::filesystem::path file = dir / "prefs.db";
    std::mt19937 random(20261223);
    constexpr int kRounds = 8;
    std::vector<int> reported(kRounds, 0);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Prefs::Close();  // no SQLite connection may cross fork
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, round, fds[1]);
        }
        close(fds[1]);

        // Let the child run for a random number of writes, then kill it wherever it is.
        const int killAfter = std::uniform_int_distribution<int>(1, 1000)(random);
        int last = -1;
        int value = 0;
        while (last + 1 < killAfter && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            last = value;
        }
        kill(child, SIGKILL);
        // Reports already in the pipe were sent after their setter returned: they count too.
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last = value;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;
        ASSERT_GE(last, 0) << "the writer reported nothing";
        reported[round] = last + 1;
    }

    ASSERT_TRUE(Prefs::Open(file));
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < reported[round]; ++i) ExpectValue(round, i);
    }
    Prefs::Close();
}

}  // namespace
}  // namespace engine

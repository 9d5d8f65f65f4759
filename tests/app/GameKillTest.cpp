// The game binary killed with SIGKILL at seeded random moments, many times in a row on one data
// folder, as a phone kills an app: every value of the last state it reported is in the store.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "engine/storage/Prefs.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A running game driven through pipes: script lines in, state lines out.
class Game {
public:
    Game(const fs::path& dataDir, int seed) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<std::string> args = {WG_GAME_BINARY, "--headless", "--fixed-step", "--autoplay", "--seed",
                                         std::to_string(seed), "--data-dir", dataDir.string(), "--script", "-"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, WG_GAME_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toGame_ = fdopen(in[1], "w");
        fromGame_ = fdopen(out[0], "r");
    }
    ~Game() {
        Kill();
        if (toGame_) fclose(toGame_);
        if (fromGame_) fclose(fromGame_);
    }
    bool started() const { return pid_ > 0 && toGame_ && fromGame_; }

    void Send(const std::string& lines) {
        fputs(lines.c_str(), toGame_);
        fflush(toGame_);
    }
    /// The next state line; null when the game ended first.
    json ReadState() {
        std::string line;
        for (int c; (c = fgetc(fromGame_)) != EOF;) {
            if (c != '\n') {
                line.push_back(char(c));
                continue;
            }
            if (!line.empty() && line.front() == '{') return json::parse(line);
            line.clear();
        }
        return nullptr;
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    FILE* toGame_ = nullptr;
    FILE* fromGame_ = nullptr;
};

// The store's value of `key` in the state line's form, or null when the store lacks the key.
bool StoreHolds(const std::string& key, const json& reported) {
    for (const engine::PrefEntry& e : engine::Prefs::Entries()) {
        if (e.key != key) continue;
        if (const auto* i = std::get_if<std::int32_t>(&e.value)) return reported.is_number_integer() && reported == *i;
        if (const auto* f = std::get_if<float>(&e.value))
            return reported.is_null() ? !std::isfinite(*f) : reported.is_number() && float(reported.get<double>()) == *f;
        return reported.is_string() && reported.get<std::string>() == std::get<std::string>(e.value);
    }
    return false;
}

TEST(GameKill, EveryReportedValueSurvivesKillsAtRandomMoments) {
    const fs::path dir = fs::temp_directory_path() / ("wg-kill-" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::mt19937 random(20261225);
    constexpr int kKills = 24;
    int checkedValues = 0;

    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        json last;
        {
            Game game(dir, round + 1);
            ASSERT_TRUE(game.started());
            // A few looks at the state at random points of play.
            const int looks = std::uniform_int_distribution<int>(1, 3)(random);
            for (int i = 0; i < looks; ++i) {
                game.Send("frames " + std::to_string(std::uniform_int_distribution<int>(1, 900)(random)) + "\nstate\n");
                last = game.ReadState();
                ASSERT_TRUE(last.is_object()) << "the game ended before its state line";
            }
            // Half the kills land while the game waits for its next command, right after the
            // state line; the others in the middle of play, at a random instant (mid-write
            // included), after which the game may have changed values the state line showed.
            const bool midPlay = round % 2 == 1;
            if (midPlay) {
                game.Send("frames 100000\n");
                std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200000)(random)));
            }
            game.Kill();
            if (midPlay) last = nullptr;
        }

        // The store opens clean, never damaged, and holds every value the game last reported.
        const fs::path store = dir / "data" / "prefs.sqlite";
        ASSERT_TRUE(engine::Prefs::Open(store));
        for (const auto& entry : fs::directory_iterator(dir / "data"))
            EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
        if (last.is_object()) {
            for (const auto& [key, value] : last["prefs"].items()) {
                EXPECT_TRUE(StoreHolds(key, value)) << key << " was reported as " << value.dump();
                ++checkedValues;
            }
        }
        engine::Prefs::Close();
    }
    EXPECT_GT(checkedValues, 0);
    if (!::testing::Test::HasFailure())
        std::printf("kill test: %d kills, %d reported values checked, none lost\n", kKills, checkedValues);
    fs::remove_all(dir);
}

}  // namespace

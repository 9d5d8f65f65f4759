#pragma once
// Runs the game binary as a player's machine or a CI job runs it, in a temporary directory of
// its own, and reads back its exit status, output and state lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>   // getenv
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

extern char** environ;

namespace wgtest {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
    int status = -1;
    std::string out, err;
    std::vector<json> states;   // stdout lines that are state lines
};

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("wg-game-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the binary with `args` (no shell) and `input` on its standard input.
    Outcome Start(std::vector<std::string> args, const std::string& input = "") {
        const fs::path in = dir_ / "stdin", out = dir_ / "stdout", err = dir_ / "stderr";
        std::ofstream(in) << input;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        args.insert(args.begin(), WG_GAME_BINARY);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome r;
        if (posix_spawn(&pid, WG_GAME_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start " << WG_GAME_BINARY;
            return r;
        }
        posix_spawn_file_actions_destroy(&actions);
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.front() == '{') r.states.push_back(json::parse(line));
        return r;
    }

    /// The desktop SDK sandbox of this profile: the shipped settings with `channel`, outcomes
    /// delivered at once, interstitials shown without a screen to close (so that none covers the
    /// buttons a script presses next), and payments answered by `pay` ("ask", "succeed", "fail").
    void Sandbox(const std::string& channel = "huawei", const std::string& pay = "ask") {
        const char* assets = std::getenv("WG_ASSETS_DIR");
        json config = json::parse(ReadFile(fs::path(assets ? assets : WG_ASSETS_DIR) / "sdk-sandbox.json"));
        config["channel"] = channel;
        config["delaySeconds"] = 0;
        config["answers"]["pay"] = pay;
        config["answers"]["interstitial"]["show"] = "succeed";
        fs::create_directories(dir_ / "data" / "data");
        std::ofstream(dir_ / "data" / "data" / "sdk-sandbox.json") << config.dump();
    }

    // A headless, fixed-step run of `script` (given on standard input) with its own data.
    Outcome Script(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--fixed-step", "--seed", "7", "--data-dir",
                                         (dir_ / "data").string(), "--script", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Start(args, script);
    }

    fs::path dir_;
};

}  // namespace wgtest

// Preferences store: reads are served from memory (target under 100 ns); every write is committed
// to the SQLite file before the setter returns (target under 50 µs). Run with
// --benchmark_repetitions=9 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <string>

#include "engine/storage/Prefs.h"

namespace {

namespace fs = std::filesystem;

// A store file in a fresh temporary directory, with a realistic handful of keys.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "wg-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        engine::Prefs::Open(dir_ / "prefs.db");
        for (int i = 0; i < 30; ++i) engine::Prefs::SetInt("key" + std::to_string(i), i);
        engine::Prefs::SetInt("Coin", 1234);
        engine::Prefs::SetString("WeaponUnlock", "1-2-3-4-5-6-7-8-9-10-11-12");
    }
    ~BenchStore() {
        engine::Prefs::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    fs::path dir_;
};

void BM_PrefsGetInt(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetInt("Coin"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsGetString(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetString("WeaponUnlock"));
}
BENCHMARK(BM_PrefsGetString);

void BM_PrefsSetInt(benchmark::State& state) {
    BenchStore store;
    int coins = 0;
    for (auto _ : state) engine::Prefs::SetInt("Coin", ++coins);
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetString(benchmark::State& state) {
    BenchStore store;
    std::string list = "1";
    int n = 1;
    for (auto _ : state) {
        if (list.size() > 200) list = "1";
        list += "-" + std::to_string(++n);
        engine::Prefs::SetString("WeaponUnlock", list);
    }
}
BENCHMARK(BM_PrefsSetString)->Unit(benchmark::kMicrosecond);

}  // namespace

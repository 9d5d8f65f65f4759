// One fixed physics step of the game's busiest setup: a turning wheel with stuck knives and apple
// triggers, and a knife thrown at it over and over, as a run plays.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/physics/KnifeWheelRig.h"   // tests/: the throwing setup the physics tests use

namespace {

// A turning wheel carrying `stuckKnives` knives and 8 apples; a knife thrown with the game's
// impulse goes back to the hand on its first contact (untimed) and is thrown again.
void BM_FixedStepTurningWheel(benchmark::State& state) {
    const int stuckKnives = int(state.range(0));
    wgtest::PhysicsScene ps;
    wgtest::KnifeWheelRig rig(ps);
    for (int i = 0; i < stuckKnives; ++i) rig.AddStuckKnife(30.0f + 300.0f * float(i) / float(stuckKnives));
    for (int i = 0; i < 8; ++i) rig.AddApple(45.0f * float(i) + 20.0f);

    const float impulse = 75.0f;
    std::int64_t throws = 0;
    rig.Throw(impulse);
    for (auto _ : state) {
        rig.TurnWheel(3.0f);
        ps.Step();
        wgtest::EventLog& log = wgtest::PhysicsScene::Log(*rig.knife);
        if (log.Collisions() > 0) {
            // Back to the hand and thrown again, so every step has a knife in flight or just hit.
            state.PauseTiming();
            log.entries.clear();
            auto& body = wgtest::PhysicsScene::Body(*rig.knife);
            body.SetKinematic(true);
            rig.knife->transform().SetPosition({rig.s.wheelCentre.x, rig.s.handY, rig.s.wheelCentre.z});
            rig.Throw(impulse);
            ++throws;
            state.ResumeTiming();
        }
    }
    state.counters["throws"] = benchmark::Counter(double(throws));
}
BENCHMARK(BM_FixedStepTurningWheel)->Arg(10)->Arg(30);

}  // namespace

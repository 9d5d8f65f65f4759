// A wheel's eight wedge pieces getting their bodies, as a run's start, a wheel's break and the
// resume after an ad do: each piece a convex hull of its outline at two depths. Points met before
// (the same pieces every run) take a kept hull; new ones (a new wheel look) compute theirs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsFixture.h"   // tests/: the scene the physics tests use

namespace {

using engine::Vec3;

// A wedge of a wheel of radius 2.1 and depth 0.4: its rim as `rimPoints` points, the hub point,
// at both faces. `jitter` moves every point a little, so that each set is one never met.
std::vector<Vec3> Wedge(int piece, int rimPoints, float jitter) {
    std::vector<Vec3> points;
    const float from = float(piece) * 0.785398f, span = 0.785398f;
    for (float y : {-0.2f, 0.2f}) {
        points.push_back({jitter, y, 0});
        for (int k = 0; k <= rimPoints; ++k) {
            const float a = from + span * float(k) / float(rimPoints);
            points.push_back({2.1f * std::cos(a) + jitter, y, 2.1f * std::sin(a)});
        }
    }
    return points;
}

void BM_WheelPieceBodies(benchmark::State& state) {
    const bool metBefore = state.range(0) != 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const float jitter = metBefore ? 0.0f : 1e-4f * float(++round);
        wgtest::PhysicsScene ps;
        for (int piece = 0; piece < 8; ++piece) {
            auto& go = ps.Object("Piece" + std::to_string(piece), {0, 0, 0}, wgtest::BodyType::Kinematic);
            go.AddComponent<engine::MeshCollider>().SetPoints(Wedge(piece, 24, jitter));
        }
        state.ResumeTiming();
        ps.Step();   // builds the eight bodies
    }
}
BENCHMARK(BM_WheelPieceBodies)->ArgName("metBefore")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Prefabs and the object pool.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"

namespace {

using engine::GameObject;
using engine::Pool;
using engine::Prefabs;
using engine::Scene;
using engine::Transform;

// Writes through pointers to the fixture's counters, so the counts can be read without reaching
// into pooled instances.
struct Counts : engine::Component {
    int* awakes;
    int* enables;
    Counts(int* a, int* e) : awakes(a), enables(e) {}
    void Awake() override { ++*awakes; }
    void OnEnable() override { ++*enables; }
};

// The members are built in this order: root and parent come from scene, so scene has to stand
// above them. The registered maker captures this, so a fixture must stay where it was built.
struct Fixture {
    Scene scene;
    Prefabs prefabs;
    int awakes = 0, enables = 0;
    GameObject& root = scene.CreateObject("Pool");
    GameObject& parent = scene.CreateObject("Wheel");
    Fixture() {
        prefabs.Register("Knife", [this](Scene& s, Transform* p) -> GameObject& {
            GameObject& go = s.CreateObject("Knife", p);
            // This has to come before AddComponent, which runs Awake and OnEnable at once on an
            // active object. In the other order the first spawn would count two enables instead of
            // one.
            go.SetActive(false);   // woken by the pool once placed
            go.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
            go.AddComponent<Counts>(&awakes, &enables);
            s.CreateObject("Blade", &go.transform());
            return go;
        });
    }
};

TEST(Pool, SpawnRecycleAndReuseTheSameInstance) {
    Fixture f;
    Pool pool(f.scene, f.prefabs, f.root.transform());
    GameObject& a = pool.Spawn("Knife", &f.parent.transform(), {1, 2, 3});
    EXPECT_EQ(a.prefabName(), "Knife");
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_EQ(a.transform().parent(), &f.parent.transform());
    EXPECT_EQ(a.transform().localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(f.awakes, 1);

    a.transform().SetLocalEulerAngles({0, 45, 0});
    a.transform().SetLocalScale({9, 9, 9});
    pool.Recycle(a);
    pool.Recycle(a);   // twice is harmless
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(a.transform().parent(), &f.root.transform());
    EXPECT_EQ(pool.ActiveCount("Knife"), 0u);

    GameObject& again = pool.Spawn("Knife", nullptr, {0, 5, 0});
    EXPECT_EQ(&again, &a) << "an inactive instance is reused";
    // The instance went back turned by 45 degrees and scaled to 9, so Spawn has to undo what the
    // last user did to it.
    EXPECT_EQ(again.transform().localRotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(again.transform().localScale(), engine::Vec3(0.5f, 0.5f, 0.5f)) << "back to the prefab's scale";
    EXPECT_EQ(f.awakes, 1);
    // Awake belongs to the instance and ran once, while OnEnable ran for each of the two spawns.
    EXPECT_EQ(f.enables, 2);

    // Churn: never more instances than were out at once.
    for (int round = 0; round < 50; ++round) {
        GameObject& x = pool.Spawn("Knife", &f.parent.transform(), {0, 0, 0});
        GameObject& y = pool.Spawn("Knife", &f.parent.transform(), {0, 0, 0});
        EXPECT_NE(&x, &y);
        pool.Recycle(x);
        pool.Recycle(y);
        f.scene.RunFrame(1.0 / 60);
    }
    // One instance is held throughout and two more go out in each round, so 50 rounds need 3
    // instances in total, not 101.
    EXPECT_EQ(pool.InstanceCount("Knife"), 3u);   // `again` is still out
    EXPECT_EQ(pool.ActiveCount("Knife"), 1u);
    pool.RecycleAll();
    EXPECT_EQ(pool.ActiveCount("Knife"), 0u);
    EXPECT_EQ(pool.TotalInstances(), 3u);
    // The fixture's two objects plus three knives, each with its Blade child: 2 + 6 = 8.
    EXPECT_EQ(f.scene.objectCount(), 2u + 3u * 2u);
}

TEST(Pool, ForgetsInstancesTheSceneFrees) {
    Fixture f;
    auto pool = std::make_unique<Pool>(f.scene, f.prefabs, f.root.transform());
    GameObject& a = pool->Spawn("Knife", &f.parent.transform(), {0, 0, 0});
    pool->Spawn("Knife", nullptr, {0, 0, 0});   // a root object of its own
    f.scene.Destroy(a);
    // Destroy only marks the object until the frame ends. The old instance still takes up its
    // address here, so comparing addresses is a valid test.
    EXPECT_NE(&pool->Spawn("Knife", nullptr, {0, 0, 0}), &a) << "a destroyed instance is not handed out";
    f.scene.RunFrame(1.0 / 60);
    // Three were spawned and the frame freed one, which the pool has to drop from its count.
    EXPECT_EQ(pool->InstanceCount("Knife"), 2u);

    f.scene.Load(nullptr);   // frees everything, the pool root included
    EXPECT_EQ(pool->InstanceCount("Knife"), 0u);
    // The transform the pool was given as its root is gone by now, so Spawn has to work without
    // it.
    GameObject& fresh = pool->Spawn("Knife", nullptr, {0, 0, 0});
    EXPECT_TRUE(fresh.activeInHierarchy());
    pool.reset();   // the scene still owns the instance
    EXPECT_EQ(f.scene.Find("Knife"), &fresh);

    // Something the pool did not make is destroyed, with a log line.
    Pool other(f.scene, f.prefabs, fresh.transform());
    GameObject& stray = f.scene.CreateObject("Stray");
    engine::LogCapture capture;
    other.Recycle(stray);
    // The stray is marked but not yet freed, since no frame has run, so it can still be read.
    EXPECT_TRUE(stray.destroyed());
    EXPECT_TRUE(capture.Contains("was not spawned by the pool"));
}

}  // namespace

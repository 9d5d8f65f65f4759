#pragma once
// Physics test helpers: a headless scene with a PhysicsWorld, a component that records the
// physics events its object receives, and builders for common bodies. Reusable by any test that
// links wg_engine_physics (gameplay tests included).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace wgtest {

/// Records every OnCollisionEnter / OnTriggerEnter of its object; optional hooks run on each.
struct EventLog : engine::Component {
    struct Entry {
        bool trigger = false;
        std::string other;          ///< name of the other collider's object
        std::string otherTag;
        engine::Vec3 point{0}, normal{0}, relativeVelocity{0};
        std::int64_t step = 0;      ///< world step count when delivered
    };
    std::vector<Entry> entries;
    std::function<void(const engine::Collision&)> onCollision;
    std::function<void(engine::Collider&)> onTrigger;

    void OnCollisionEnter(const engine::Collision& c) override {
        Entry e;
        e.other = c.gameObject->name();
        e.otherTag = c.gameObject->tag();
        if (!c.contacts.empty()) {
            e.point = c.contacts.front().point;
            e.normal = c.contacts.front().normal;
        }
        e.relativeVelocity = c.relativeVelocity;
        e.step = Steps();
        entries.push_back(e);
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter(engine::Collider& other) override {
        Entry e;
        e.trigger = true;
        e.other = other.gameObject().name();
        e.otherTag = other.gameObject().tag();
        e.step = Steps();
        entries.push_back(e);
        if (onTrigger) onTrigger(other);
    }
    int Collisions(const std::string& other = "") const { return Count(false, other); }
    int Triggers(const std::string& other = "") const { return Count(true, other); }
    const Entry* First(bool trigger) const {
        for (const Entry& e : entries)
            if (e.trigger == trigger) return &e;
        return nullptr;
    }

private:
    int Count(bool trigger, const std::string& other) const {
        int n = 0;
        for (const Entry& e : entries) n += e.trigger == trigger && (other.empty() || e.other == other);
        return n;
    }
    std::int64_t Steps() const {
        auto* w = scene().GetSystem<engine::PhysicsWorld>();
        return w ? w->stepCount() : 0;
    }
};

enum class BodyType { Static, Kinematic, Dynamic };

/// A scene with a physics world stepped directly, 1/60 s per step unless told otherwise.
struct PhysicsScene {
    engine::Scene scene;
    engine::PhysicsWorld& world;

    PhysicsScene() : world(scene.AddSystem(std::make_unique<engine::PhysicsWorld>())) {}

    void Step(int steps = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < steps; ++i) world.FixedStep(scene, dt);
    }

    /// An object at `position` with a Rigidbody (unless Static), gravity off.
    engine::GameObject& Object(const std::string& name, const engine::Vec3& position, BodyType type,
                               engine::Transform* parent = nullptr) {
        engine::GameObject& go = scene.CreateObject(name, parent);
        go.transform().SetPosition(position);
        if (type != BodyType::Static) {
            auto& rb = go.AddComponent<engine::Rigidbody>();
            rb.SetKinematic(type == BodyType::Kinematic);
            rb.SetUseGravity(false);
        }
        go.AddComponent<EventLog>();
        return go;
    }
    engine::GameObject& Box(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                            BodyType type, engine::Transform* parent = nullptr) {
        engine::GameObject& go = Object(name, position, type, parent);
        go.AddComponent<engine::BoxCollider>().SetSize(size);
        return go;
    }
    engine::GameObject& Sphere(const std::string& name, const engine::Vec3& position, float radius, BodyType type,
                               engine::Transform* parent = nullptr) {
        engine::GameObject& go = Object(name, position, type, parent);
        go.AddComponent<engine::SphereCollider>().SetRadius(radius);
        return go;
    }

    static engine::Rigidbody& Body(engine::GameObject& go) { return *go.GetComponent<engine::Rigidbody>(); }
    static EventLog& Log(engine::GameObject& go) { return *go.GetComponent<EventLog>(); }
};

}  // namespace wgtest

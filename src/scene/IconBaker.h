#pragma once
// IconBaker: paints the knife icons that the first screens do not need on worker threads while
// the game starts, then adds them to the sprite atlas and rebuilds it on the main thread (one
// short step, seconds before anyone can open the shop). Start-up paints only the icons it shows
// at once. The painters work on their own copy of the knife designs, so nothing they read is
// shared with the main thread. If the component goes away first, it waits for the painters and
// still completes the atlas.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "scene/art/KnifeArt.h"

namespace scene {

class IconBaker : public engine::Component {
public:
    ~IconBaker() override;
    /// Starts painting the icons of `names` (each "<sprite>" and "<sprite>Lock") from `catalog`
    /// with `settings` (both copied) on `threads` worker threads.
    void Begin(const art::KnifeCatalog& catalog, const art::KnifeArtSettings& settings,
               std::vector<art::KnifeIconName> names, int threads);
    /// Adds the icons to the atlas once every one is painted.
    void Update() override;
    void OnDestroy() override;
    /// True once the icons are in the atlas.
    bool done() const { return done_; }

private:
    struct Job {
        std::string sprite;
        int id = 0;
        bool locked = false;
        std::vector<std::uint8_t> pixels;
    };
    void Finish();
    /// The painters' own knife art.
    struct Art {
        art::KnifeCatalog catalog;
        std::unique_ptr<art::KnifeArt> knives;
    };

    std::shared_ptr<std::vector<Job>> jobs_;
    std::vector<std::thread> workers_;
    std::atomic<int> next_{0};
    std::atomic<int> painted_{0};
    int width_ = 0, height_ = 0;
    bool done_ = true;
};

}  // namespace scene

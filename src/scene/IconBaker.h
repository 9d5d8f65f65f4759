#pragma once
// IconBaker: paints the knife icons that the first screens do not need on worker threads while
// the game starts, then adds them to the sprite atlas on the main thread: only the new sprites'
// rectangles are written (and uploaded), a few icons a frame, so no frame stalls (a frame's
// icons go to an atlas image kept in a file together: SpriteAtlas::FlushFile). Start-up
// paints only the icons it shows at once. The painters work on their own copy of the knife
// designs, so nothing they read is shared with the main thread. If the component goes away
// first (quit), the painters stop after the icon each is painting and nothing more is added;
// the icons that did not make it are painted again by the next scene that asks. A layout-only
// atlas (nothing is drawn) gets the icons' places in the same order, and nothing is painted.
#include <atomic>
#include <cstdint>
#include <functional>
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
    /// with `settings` (both copied) on `threads` worker threads. `whenDone` (may be empty) runs
    /// on the main thread once every icon is in the atlas, in a frame after the last icon's (or
    /// at once when there is nothing to paint); not when the baker is stopped first.
    void Begin(const art::KnifeCatalog& catalog, const art::KnifeArtSettings& settings,
               std::vector<art::KnifeIconName> names, int threads, std::function<void()> whenDone = {});
    /// Adds painted icons to the atlas, at most kIconsPerFrame a frame.
    void Update() override;
    /// Icons added to the atlas per frame: each is a copy and a small upload, and a software
    /// rasteriser waits for the frame before to finish drawing from the atlas before it takes
    /// the first one.
    static constexpr int kIconsPerFrame = 4;
    /// Icons the painters may have painted and not yet added: painters are far quicker than
    /// kIconsPerFrame a frame, and every icon waiting holds its pixels.
    static constexpr int kMaxWaiting = 3 * kIconsPerFrame;
    void OnDestroy() override;
    /// True once the icons are in the atlas.
    bool done() const { return done_; }

private:
    struct Job {
        std::string sprite;
        int id = 0;
        bool locked = false;
        std::vector<std::uint8_t> pixels;
        std::atomic<bool> painted{false};   ///< set (release) by the painter after `pixels`
    };
    void Stop();
    /// The painters' own knife art.
    struct Art {
        art::KnifeCatalog catalog;
        std::unique_ptr<art::KnifeArt> knives;
    };

    std::shared_ptr<std::vector<Job>> jobs_;
    std::vector<std::thread> workers_;
    std::atomic<int> next_{0};
    /// Jobs the painters may start: below added_ + kMaxWaiting (raised past every job to stop).
    std::atomic<int> allowed_{0};
    std::atomic<bool> stop_{false};
    int width_ = 0, height_ = 0;
    std::size_t added_ = 0;   ///< jobs [0, added_) are in the atlas (or were there already)
    bool done_ = true;
    std::function<void()> whenDone_;
};

}  // namespace scene

#include "scene/IconBaker.h"

#include <cstring>

#include "engine/render/SpriteAtlas.h"

namespace scene {

IconBaker::~IconBaker() {
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
}

void IconBaker::Begin(const art::KnifeCatalog& catalog, const art::KnifeArtSettings& settings,
                      std::vector<art::KnifeIconName> names, int threads) {
    width_ = settings.iconWidth;
    height_ = settings.iconHeight;
    auto own = std::make_shared<Art>(Art{catalog, nullptr});
    own->knives = std::make_unique<art::KnifeArt>(own->catalog, settings);
    jobs_ = std::make_shared<std::vector<Job>>();
    for (const auto& n : names)
        for (const bool locked : {false, true})
            jobs_->push_back({locked ? n.sprite + "Lock" : n.sprite, n.id, locked, {}});
    done_ = jobs_->empty();
    auto jobs = jobs_;
    for (int t = 0; t < std::max(1, threads); ++t)
        workers_.emplace_back([this, own, jobs] {
            for (int i = next_.fetch_add(1); i < int(jobs->size()); i = next_.fetch_add(1)) {
                Job& job = (*jobs)[std::size_t(i)];
                job.pixels.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
                own->knives->PaintIcon(job.id, job.locked, job.pixels.data(), width_, height_);
                painted_.fetch_add(1, std::memory_order_release);
            }
        });
}

void IconBaker::Update() {
    if (!done_ && painted_.load(std::memory_order_acquire) == int(jobs_->size())) Finish();
}

void IconBaker::OnDestroy() {
    if (!done_) Finish();
}

void IconBaker::Finish() {
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::Main();
    for (std::size_t i = 0; i < jobs_->size(); ++i) {
        const Job& job = (*jobs_)[i];
        if (atlas.Find(job.sprite)) continue;
        auto jobs = jobs_;
        atlas.Add(job.sprite, width_, height_, [jobs, i](std::uint8_t* pixels, int w, int h) {
            const Job& painted = (*jobs)[i];
            if (painted.pixels.size() == std::size_t(w) * std::size_t(h) * 4)
                std::memcpy(pixels, painted.pixels.data(), painted.pixels.size());
        });
    }
    atlas.Build();
    done_ = true;
}

}  // namespace scene

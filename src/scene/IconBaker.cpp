/*
 * Spreads icon painting over worker threads and feeds the results to the main atlas a few at a
 * time. Begin lays out the jobs, the painters claim them through next_ and mark them painted, and
 * Update takes them in list order. Painters that get too far ahead sleep on allowed_, which Update
 * raises as icons go in. Begin does not reset next_, added_ or stop_, so a baker serves one batch.
 */
#include "scene/IconBaker.h"

#include <cstring>
#include <limits>

#include "engine/core/WorkerThreads.h"   // LowerThreadPriority
#include "engine/render/SpriteAtlas.h"

namespace scene {

IconBaker::~IconBaker() { Stop(); }

void IconBaker::Begin(const art::KnifeCatalog& catalog, const art::KnifeArtSettings& settings,
                      std::vector<art::KnifeIconName> names, int threads, std::function<void()> whenDone) {
    width_ = settings.iconWidth;
    height_ = settings.iconHeight;
    whenDone_ = std::move(whenDone);
    // Held on the heap, so the catalog copy has a settled address before the KnifeArt is built
    // from it.
    auto own = std::make_shared<Art>(Art{catalog, nullptr});
    own->knives = std::make_unique<art::KnifeArt>(own->catalog, settings);
    // Sized once: a Job holds an atomic and cannot be moved, so the vector must not grow.
    jobs_ = std::make_shared<std::vector<Job>>(names.size() * 2);
    std::size_t k = 0;
    for (const auto& n : names)
        for (const bool locked : {false, true}) {
            Job& job = (*jobs_)[k++];
            job.sprite = locked ? n.sprite + "Lock" : n.sprite;
            job.id = n.id;
            job.locked = locked;
        }
    done_ = jobs_->empty();
    if (done_) {
        if (whenDone_) whenDone_();
        return;
    }
    // An atlas that holds no pixels needs only the icons' places: nothing to paint.
    if (engine::SpriteAtlas::Main().layoutOnly()) {
        for (Job& job : *jobs_) job.painted.store(true, std::memory_order_relaxed);
        return;
    }
    auto jobs = jobs_;
    allowed_.store(kMaxWaiting);
    for (int t = 0; t < std::max(1, threads); ++t)
        workers_.emplace_back([this, own, jobs] {
            engine::LowerThreadPriority();
            for (int i = next_.fetch_add(1); i < int(jobs->size()) && !stop_.load(std::memory_order_relaxed);
                 i = next_.fetch_add(1)) {
                // With allowed_ at 12, jobs 0 to 11 may start and job 12 sleeps. The wait returns
                // at once if the value has changed since it was read, so no wake-up is lost.
                for (int allowed = allowed_.load(); i >= allowed; allowed = allowed_.load()) allowed_.wait(allowed);
                if (stop_.load(std::memory_order_relaxed)) break;
                Job& job = (*jobs)[std::size_t(i)];
                job.pixels.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
                own->knives->PaintIcon(job.id, job.locked, job.pixels.data(), width_, height_);
                job.painted.store(true, std::memory_order_release);
            }
        });
}

void IconBaker::Update() {
    if (done_) return;
    // Icons go in in order, as they are painted (the painters take them in order too).
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::Main();
    int added = 0;
    while (added_ < jobs_->size() && added < kIconsPerFrame) {
        Job& job = (*jobs_)[added_];
        if (!job.painted.load(std::memory_order_acquire)) break;
        if (!atlas.Find(job.sprite)) {
            atlas.Append(job.sprite, width_, height_, job.pixels.empty() ? nullptr : job.pixels.data());
            ++added;
        }
        // The swap frees the memory; clear() would keep the capacity.
        std::vector<std::uint8_t>().swap(job.pixels);
        ++added_;
    }
    atlas.FlushFile();
    if (int(added_) + kMaxWaiting > allowed_.load()) {
        allowed_.store(int(added_) + kMaxWaiting);
        allowed_.notify_all();
    }
    // The last icons' frame has had its share; what comes after waits for the next one.
    if (added_ < jobs_->size() || added > 0) return;
    done_ = true;
    // Each job is painted by now, so the painters have no work left and the join is short.
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    if (whenDone_) whenDone_();
}

void IconBaker::OnDestroy() { Stop(); }

void IconBaker::Stop() {
    // stop_ goes first: a painter woken by the new allowed_ must see it and leave before it
    // paints.
    stop_.store(true, std::memory_order_relaxed);
    allowed_.store(std::numeric_limits<int>::max());
    allowed_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
}

}  // namespace scene

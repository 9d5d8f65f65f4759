/*
 * Forwards the studio's ad requests to the SDK's ad scheduler, looked up anew for each request.
 * Without a scheduler a request logs a warning and ends there. The on-awake setting takes no part
 * in this: it is only read from and written to the preferences.
 */
#include "services/AdsController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"
#include "sdk/utils/AdsController.h"

namespace Tessaro::Services {

namespace {

Pivra::Utils::AdsController* Scheduler() {
    auto* scheduler = Pivra::Utils::AdsController::Instance();
    if (!scheduler) engine::Log::Warn("Services.AdsController: no ad scheduler");
    return scheduler;
}

}  // namespace

std::int32_t AdsController::OpenAdsOnAwake() const { return engine::Prefs::GetInt(kOpenAdsOnAwakeKey, 0); }
void AdsController::SetOpenAdsOnAwake(std::int32_t value) { engine::Prefs::SetInt(kOpenAdsOnAwakeKey, value); }

void AdsController::ShowBanner() {
    if (auto* s = Scheduler()) s->ShowBanner();
}

void AdsController::ShowIntersitial() {
    // Set before the checks, so a request that shows nothing still counts as the first.
    isAdsFirstTime = true;
    auto* s = Scheduler();
    if (!s || !s->IsInterstitialLoaded()) return;
    s->ShowInterstitial();
    lastTimeShowAds = static_cast<float>(time().time());
}

void AdsController::ShowRewarded(Event onCompletedEvent) {
    auto* s = Scheduler();
    if (!s) return;
    // The scheduler's int is dropped, because the studio's event takes no argument.
    s->ShowRewardVideo([onCompletedEvent = std::move(onCompletedEvent)](int) { Services::Invoke(onCompletedEvent); });
}

bool AdsController::IsRewardAdLoaded() {
    auto* s = Scheduler();
    return s && s->IsRewardVideoLoaded();
}

}  // namespace Tessaro::Services

#include "sdk/android/RewardVideoAdClient.h"

#include "engine/storage/Prefs.h"

namespace Pivra::Android {

namespace {

constexpr const char* RewardAmountKey = "r_amount";
constexpr float NoRewardAmount = -1.0f;

// The first reward ever received fixes the amount of every later one.
double StickyAmount(float amount) {
    float stored = engine::Prefs::GetFloat(RewardAmountKey, NoRewardAmount);
    if (stored == NoRewardAmount) {
        engine::Prefs::SetFloat(RewardAmountKey, amount);
        return amount;
    }
    return stored;
}

}  // namespace

RewardVideoAdClient::RewardVideoAdClient()
    : AdClientBase({"loadRewardVideoAd", "isRewardVideoAdLoaded", "showRewardVideoAd", "destroyRewardVideoAd"},
                   {.onAdStarted = [this] { onAdStarted_.Raise(sender(), Api::EventArgs::Empty()); },
                    .onAdRewarded =
                        [this](const Api::Text& type, float amount) {
                            auto reward = std::make_shared<Api::Reward>();
                            reward->Type = type;
                            reward->Amount = StickyAmount(amount);
                            onAdRewarded_.Raise(sender(), reward);
                        },
                    .onAdCompleted = [this] { onAdCompleted_.Raise(sender(), Api::EventArgs::Empty()); }}) {
    // The Java side cannot call the listener before the first load, so these are in place
    // before any callback can arrive.
    SubscribeNothing(onAdLoaded_);
    SubscribeNothing(onAdFailed_);
    SubscribeNothing(onAdOpened_);
    SubscribeNothing(onAdStarted_);
    SubscribeNothing(onAdRewarded_);
    SubscribeNothing(onAdClosed_);
    SubscribeNothing(onAdLeavingApplication_);
    SubscribeNothing(onAdCompleted_);
}

void RewardVideoAdClient::Create(const Api::Text&) {}
void RewardVideoAdClient::SetUserId(const Api::Text&) {}
void RewardVideoAdClient::Destroy() { DestroyAd(); }

}  // namespace Pivra::Android

#include "sdk/android/RewardVideoAdClient.h"

#include "engine/storage/Prefs.h"
#include "sdk/android/AdListener.h"

namespace Pivra::Android {

namespace {

constexpr const char* RewardAmountKey = "r_amount";
constexpr float NoRewardAmount = -1.0f;

template <class T>
void SubscribeNothing(Api::SdkEvent<T>& e) {
    e.Subscribe([](Api::Sender, const typename Api::SdkEvent<T>::Args&) {});
}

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
    : listener_(AdListenerInterfaceName, AdListenerMethods({
                    .onAdLoaded = [this] { onAdLoaded_.Raise(this, Api::EventArgs::Empty()); },
                    .onAdFailed = [this](const Api::Text& reason) {
                        auto args = std::make_shared<Api::FailedEventArgs>();
                        args->Message = reason;
                        onAdFailed_.Raise(this, args);
                    },
                    .onAdOpened = [this] { onAdOpened_.Raise(this, Api::EventArgs::Empty()); },
                    .onAdClosed = [this] { onAdClosed_.Raise(this, Api::EventArgs::Empty()); },
                    .onAdLeftApplication = [this] { onAdLeavingApplication_.Raise(this, Api::EventArgs::Empty()); },
                    .onAdStarted = [this] { onAdStarted_.Raise(this, Api::EventArgs::Empty()); },
                    .onAdRewarded = [this](const Api::Text& type, float amount) {
                        auto reward = std::make_shared<Api::Reward>();
                        reward->Type = type;
                        reward->Amount = StickyAmount(amount);
                        onAdRewarded_.Raise(this, reward);
                    },
                    .onAdCompleted = [this] { onAdCompleted_.Raise(this, Api::EventArgs::Empty()); },
                })),
      java_(JavaSdk::Open()) {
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

void RewardVideoAdClient::LoadAd() {
    java_.sdkClass.CallStatic("loadRewardVideoAd", {java_.activity, listener_.object()});
}

bool RewardVideoAdClient::IsLoaded() {
    return java_.sdkClass.CallStatic<bool>("isRewardVideoAdLoaded", {java_.activity});
}

void RewardVideoAdClient::ShowAd() { java_.sdkClass.CallStatic("showRewardVideoAd", {java_.activity}); }
void RewardVideoAdClient::SetUserId(const Api::Text&) {}
void RewardVideoAdClient::Destroy() { java_.sdkClass.CallStatic("destroyRewardVideoAd", {java_.activity}); }

}  // namespace Pivra::Android

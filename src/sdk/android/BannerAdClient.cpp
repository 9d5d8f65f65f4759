#include "sdk/android/BannerAdClient.h"

#include "sdk/android/AdListener.h"

namespace Pivra::Android {

BannerAdClient::BannerAdClient()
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
      })),
      java_(JavaSdk::Open()) {}

void BannerAdClient::Create(Api::AdPosition position, const Api::Text&) { position_ = position; }

void BannerAdClient::LoadAd() {
    java_.sdkClass.CallStatic("loadBannerAd", {java_.activity, JavaAdPosition(position_), listener_.object()});
}

bool BannerAdClient::IsLoaded() { return java_.sdkClass.CallStatic<bool>("isBannerAdLoaded", {java_.activity}); }
void BannerAdClient::ShowAd() { java_.sdkClass.CallStatic("showBannerAd", {java_.activity}); }

void BannerAdClient::ShowAd(Api::AdPosition position) {
    java_.sdkClass.CallStatic("showBannerAd", {java_.activity, JavaAdPosition(position)});
}

void BannerAdClient::HideAd() { java_.sdkClass.CallStatic("hideBannerAd", {java_.activity}); }
void BannerAdClient::Destroy() { java_.sdkClass.CallStatic("destroyBannerAd", {java_.activity}); }

}  // namespace Pivra::Android

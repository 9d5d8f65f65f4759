#include "sdk/android/InterstitialAdClient.h"

#include "sdk/android/AdListener.h"

namespace Pivra::Android {

InterstitialAdClient::InterstitialAdClient()
    : listener_(AdListenerInterfaceName, AdListenerMethods({
          .onAdLoaded = [this] { onAdLoaded_.Raise(this, Api::EventArgs::Empty()); },
          .onAdFailed = [this](const Api::Text& reason) {
              auto args = std::make_shared<Api::FailedEventArgs>();
              args->Message = reason;
              onAdFailed_.Raise(this, args);
          },
          .onAdOpened = [this] { onAdOpened_.Raise(this, Api::EventArgs::Empty()); },
          // The library reports a click on an interstitial as its opening.
          .onAdOpening = [this] { onAdClicked_.Raise(this, Api::EventArgs::Empty()); },
          .onAdClosed = [this] { onAdClosed_.Raise(this, Api::EventArgs::Empty()); },
          .onAdLeftApplication = [this] { onAdLeavingApplication_.Raise(this, Api::EventArgs::Empty()); },
      })),
      java_(JavaSdk::Open()) {}

void InterstitialAdClient::Create(const Api::Text&) {}

void InterstitialAdClient::LoadAd() {
    java_.sdkClass.CallStatic("loadInterstitialAd", {java_.activity, listener_.object()});
}

bool InterstitialAdClient::IsLoaded() {
    return java_.sdkClass.CallStatic<bool>("isInterstitialAdLoaded", {java_.activity});
}

void InterstitialAdClient::ShowAd() { java_.sdkClass.CallStatic("showInterstitialAd", {java_.activity}); }
void InterstitialAdClient::Destroy() { java_.sdkClass.CallStatic("destroyInterstitialAd", {java_.activity}); }

}  // namespace Pivra::Android

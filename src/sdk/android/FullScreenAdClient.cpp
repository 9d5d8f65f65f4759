#include "sdk/android/FullScreenAdClient.h"

#include "sdk/android/AdListener.h"

namespace Pivra::Android {

FullScreenAdClient::FullScreenAdClient()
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

void FullScreenAdClient::Create(const Api::Text&) {}

void FullScreenAdClient::LoadAd() {
    java_.sdkClass.CallStatic("loadFullScreenAd", {java_.activity, listener_.object()});
}

bool FullScreenAdClient::IsLoaded() {
    return java_.sdkClass.CallStatic<bool>("isFullScreenAdLoaded", {java_.activity});
}

void FullScreenAdClient::ShowAd() { java_.sdkClass.CallStatic("showFullScreenAd", {java_.activity}); }
void FullScreenAdClient::Destroy() { java_.sdkClass.CallStatic("destroyFullScreenAd", {java_.activity}); }

}  // namespace Pivra::Android

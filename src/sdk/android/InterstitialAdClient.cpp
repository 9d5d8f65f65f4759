#include "sdk/android/InterstitialAdClient.h"

namespace Pivra::Android {

InterstitialAdClient::InterstitialAdClient()
    : AdClientBase({"loadInterstitialAd", "isInterstitialAdLoaded", "showInterstitialAd", "destroyInterstitialAd"},
                   {// The library reports a click on an interstitial as its opening.
                    .onAdOpening = [this] { onAdClicked_.Raise(sender(), Api::EventArgs::Empty()); }}) {}

void InterstitialAdClient::Create(const Api::Text&) {}
void InterstitialAdClient::Destroy() { DestroyAd(); }

}  // namespace Pivra::Android

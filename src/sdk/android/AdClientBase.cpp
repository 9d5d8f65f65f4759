/*
 * Forwards load, query, show and destroy to static Java methods whose names the derived client
 * passes in, and turns Java ad callbacks into client events. The constructor merges the common
 * handlers into the kind's own callbacks, builds the listener proxy from the result and only then
 * opens the Java side. Each load hands that proxy to Java.
 */
#include "sdk/android/AdClientBase.h"

namespace Pivra::Android {

template <class Events>
AdClientBase<Events>::AdClientBase(AdJavaMethods methods, AdCallbacks own)
    : methods_(methods),
      listener_(AdListenerInterfaceName, AdListenerMethods(WithCommonCallbacks(std::move(own)))),
      java_(JavaSdk::Open()) {}

// Overwrites the five common members, so a kind can add only callbacks outside them; an
// interstitial's onAdOpening, for example, passes through untouched. The lambdas ask for sender()
// when called, not during construction.
template <class Events>
AdCallbacks AdClientBase<Events>::WithCommonCallbacks(AdCallbacks own) {
    own.onAdLoaded = [this] { this->onAdLoaded_.Raise(this->sender(), Api::EventArgs::Empty()); };
    own.onAdFailed = [this](const Api::Text& reason) {
        auto args = std::make_shared<Api::FailedEventArgs>();
        args->Message = reason;
        this->onAdFailed_.Raise(this->sender(), args);
    };
    own.onAdOpened = [this] { this->onAdOpened_.Raise(this->sender(), Api::EventArgs::Empty()); };
    own.onAdClosed = [this] { this->onAdClosed_.Raise(this->sender(), Api::EventArgs::Empty()); };
    own.onAdLeftApplication = [this] { this->onAdLeavingApplication_.Raise(this->sender(), Api::EventArgs::Empty()); };
    return own;
}

template <class Events>
void AdClientBase<Events>::LoadAd() {
    java_.CallWithActivity(methods_.load, listener_.object());
}

template <class Events>
bool AdClientBase<Events>::IsLoaded() {
    return java_.CallWithActivity<bool>(methods_.isLoaded);
}

template <class Events>
void AdClientBase<Events>::ShowAd() {
    java_.CallWithActivity(methods_.show);
}

template <class Events>
void AdClientBase<Events>::DestroyAd() {
    java_.CallWithActivity(methods_.destroy);
}

// The member bodies are visible only in this source, so a new ad kind needs a line here and the
// matching extern declaration in the header.
template class AdClientBase<Common::BannerAdClientEvents>;
template class AdClientBase<Common::FullScreenAdClientEvents>;
template class AdClientBase<Common::InterstitialAdClientEvents>;
template class AdClientBase<Common::RewardVideoAdClientEvents>;

}  // namespace Pivra::Android

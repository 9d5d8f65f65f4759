#pragma once
// What the four Android ad clients share. Each client is itself the Java interface proxy for
// "com.pivra.sdkproxy.OnAdListener" that its loads hand to the Java side, so every ad callback
// reaches the client that loaded, on the Java thread, and is raised there with the client as
// sender. The common callbacks raise the common events: onAdLoaded, onAdFailed (Code 0, the
// reason as Message), onAdOpened, onAdClosed and onAdLeftApplication (as OnAdLeavingApplication);
// each kind handles its own further callbacks. Each client reads the current activity once and
// makes its own Java SDK object; every Java call is a static call on the SDK class with the
// activity first. Operations on the main thread; errors of the bridge or the Java side propagate.
// Internal to the Android ad clients.
#include "engine/java/JavaProxy.h"
#include "sdk/android/AdListener.h"
#include "sdk/android/JavaSdk.h"
#include "sdk/common/AdClientEvents.h"

namespace Pivra::Android {

/// The static methods of one ad kind on the SDK class.
struct AdJavaMethods {
    const char* load;       ///< (activity, listener); the banner adds its position
    const char* isLoaded;   ///< (activity), answers a boolean
    const char* show;       ///< (activity)
    const char* destroy;    ///< (activity)
};

/// `Events` is the kind's events class (Common::BannerAdClientEvents, ...). Being a base, it
/// outlives the listener: Java calls still arriving while a client is destroyed are dropped by
/// the listener rather than raised on events already gone.
template <class Events>
class AdClientBase : public Events {
public:
    /// methods.load(activity, this listener).
    void LoadAd() override;
    /// methods.isLoaded(activity): the Java boolean, asked every time.
    bool IsLoaded() override;
    /// methods.show(activity).
    void ShowAd() override;

protected:
    /// Becomes the listener proxy, with the common callbacks and the kind's `own` ones, reads the
    /// current activity and creates its own Java SDK object. The Java side receives the listener
    /// only with a load, so no callback arrives before the kind's client is complete. Throws
    /// engine::java::JavaError.
    AdClientBase(AdJavaMethods methods, AdCallbacks own);
    /// methods.destroy(activity).
    void DestroyAd();

    AdJavaMethods methods_;
    engine::java::JavaProxy listener_;
    JavaSdk java_;

private:
    AdCallbacks WithCommonCallbacks(AdCallbacks own);
};

extern template class AdClientBase<Common::BannerAdClientEvents>;
extern template class AdClientBase<Common::FullScreenAdClientEvents>;
extern template class AdClientBase<Common::InterstitialAdClientEvents>;
extern template class AdClientBase<Common::RewardVideoAdClientEvents>;

}  // namespace Pivra::Android

/*
 * Supplies the banner's Java method names to the shared client and adds what the other kinds lack:
 * a position and hiding.
 */
#include "sdk/android/BannerAdClient.h"

namespace Pivra::Android {

BannerAdClient::BannerAdClient()
    : AdClientBase({"loadBannerAd", "isBannerAdLoaded", "showBannerAd", "destroyBannerAd"}, {}) {}

void BannerAdClient::Create(Api::AdPosition position, const Api::Text&) { position_ = position; }

void BannerAdClient::LoadAd() {
    // The position goes between activity and listener, an argument order the base LoadAd cannot
    // produce.
    java_.CallWithActivity(methods_.load, JavaAdPosition(position_), listener_.object());
}

void BannerAdClient::ShowAd(Api::AdPosition position) {
    java_.CallWithActivity(methods_.show, JavaAdPosition(position));
}

void BannerAdClient::HideAd() { java_.CallWithActivity("hideBannerAd"); }
void BannerAdClient::Destroy() { DestroyAd(); }

}  // namespace Pivra::Android

/*
 * Binds the shared ad client to the full-screen ad's four Java methods and adds no callbacks of
 * its own.
 */
#include "sdk/android/FullScreenAdClient.h"

namespace Pivra::Android {

FullScreenAdClient::FullScreenAdClient()
    : AdClientBase({"loadFullScreenAd", "isFullScreenAdLoaded", "showFullScreenAd", "destroyFullScreenAd"}, {}) {}

void FullScreenAdClient::Create(const Api::Text&) {}
void FullScreenAdClient::Destroy() { DestroyAd(); }

}  // namespace Pivra::Android

#pragma once
// The Android client of the full-screen ad (see AdClientBase).
#include "sdk/android/AdClientBase.h"

namespace Pivra::Android {

class FullScreenAdClient : public AdClientBase<Common::FullScreenAdClientEvents> {
public:
    /// Becomes the listener proxy, reads the current activity and creates its own Java SDK
    /// object. Throws engine::java::JavaError.
    FullScreenAdClient();

    /// Does nothing (the id is not used).
    void Create(const Api::Text& adUnitId) override;
    /// "destroyFullScreenAd"(activity).
    void Destroy() override;
};

}  // namespace Pivra::Android

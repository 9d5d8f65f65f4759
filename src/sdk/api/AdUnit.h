#pragma once
// What the four ad units share: the client the unit obtained from PivraClientFactory (absent
// where the platform has none), the ad unit id, the five events every kind has, re-raised from
// the client with the unit as sender and the very same argument record, and the operations
// every kind forwards. Without a client every operation does nothing and IsLoaded answers false.
// Operations on the main thread; events on the thread the client raises them on.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "sdk/api/EventForwarding.h"
#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/SdkEvent.h"

namespace Pivra::Api {

/// `Client` is the kind's client interface.
template <class Client>
class AdUnit {
public:
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    SdkEvent<EventArgs> OnAdLoaded;              ///< a load succeeded
    SdkEvent<FailedEventArgs> OnAdFailed;        ///< a load or show failed (Code 0, the reason)
    SdkEvent<EventArgs> OnAdOpened;              ///< the ad is on screen
    SdkEvent<EventArgs> OnAdClosed;              ///< the ad was closed
    SdkEvent<EventArgs> OnAdLeavingApplication;  ///< the ad sent the player out of the game

    /// The id given at construction and handed to the client's Create (the Android clients do
    /// not use it).
    Text adUnitId;

    /// Asks the client to load; the outcome arrives as OnAdLoaded or OnAdFailed.
    void LoadAd() { if (client_) client_->LoadAd(); }
    /// The client's answer, asked afresh every time; false without a client.
    bool IsLoaded() { return client_ ? client_->IsLoaded() : false; }
    /// Asks the client to show the loaded ad.
    void ShowAd() { if (client_) client_->ShowAd(); }

    /// The unit's client; null without one.
    const std::shared_ptr<Client>& client() const { return client_; }

protected:
    AdUnit(const Text& adUnitId, std::shared_ptr<Client> client)
        : adUnitId(adUnitId), client_(std::move(client)) {}
    ~AdUnit() { StopForwarding(); }

    /// Re-raises the client's five common events as the unit's, with `unit` as sender. The kind
    /// calls it once, after the client's Create; without a client it does nothing.
    void ForwardCommonEvents(Sender unit) {
        if (!client_) return;
        Client& c = *client_;
        unsubscribe_ = {Forward(c.OnAdLoaded(), OnAdLoaded, unit), Forward(c.OnAdFailed(), OnAdFailed, unit),
                        Forward(c.OnAdOpened(), OnAdOpened, unit), Forward(c.OnAdClosed(), OnAdClosed, unit),
                        Forward(c.OnAdLeavingApplication(), OnAdLeavingApplication, unit)};
    }
    /// Re-raises one event of the kind's own in the same way; only with a client.
    template <class T>
    void ForwardEvent(SdkEvent<T>& from, SdkEvent<T>& to, Sender unit) {
        unsubscribe_.push_back(Forward(from, to, unit));
    }
    /// Undoes every forwarding. A kind with events of its own calls it in its destructor, so
    /// that the client stops reaching them before they go.
    void StopForwarding() { Unforward(unsubscribe_); }

    std::shared_ptr<Client> client_;

private:
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace Pivra::Api

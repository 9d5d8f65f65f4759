// Until the SDK controller is in the scene the menu speaks to the SDK facade itself: the same
// operations, read the same way (switches are app-information texts equal to "true").
#include "menus/MenuSdk.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "sdk/api/SdkProxy.h"

namespace menus::sdk {

namespace {

Pivra::Api::SdkProxy& Facade() { return Pivra::Api::SdkProxy::Instance(); }

std::string TextOf(const Pivra::Api::Text& t) { return t.value_or(""); }

bool Switch(const char* key) { return TextOf(Facade().GetAppInfo(std::string(key), std::string("false"))) == "true"; }

/// The confirm action of the latest exit dialog; the facade's confirm event is subscribed once.
std::function<void()>& PendingConfirm() {
    static std::function<void()> pending;
    return pending;
}

}  // namespace

std::string GetChannel() { return TextOf(Facade().GetChannel()); }
bool IsOppo() { return GetChannel() == "oppo"; }
bool IsHelp() { return Switch("help"); }
bool IsMore() { return Switch("more"); }
bool IsPrivacy() { return Switch("privacy"); }
bool IsProtocol() { return Switch("protocol"); }

void Exit(std::function<void()> onConfirm) {
    static const bool subscribed = [] {
        // The confirm may arrive on another thread: it is handed to the main thread.
        Facade().OnExitConfirm.Subscribe([](Pivra::Api::Sender, const std::shared_ptr<const Pivra::Api::EventArgs>&) {
            engine::MainThread::Post([] {
                if (auto fn = std::exchange(PendingConfirm(), nullptr)) fn();
            });
        });
        return true;
    }();
    (void)subscribed;
    PendingConfirm() = std::move(onConfirm);
    Facade().Exit();
}

void OpenHelp() { engine::Log::Info("OpenHelp: no Android activity on this platform"); }
void OnMoreGames() { Facade().OnMoreGames(); }
void OpenPrivacy() { Facade().OpenPrivacy(); }

}  // namespace menus::sdk

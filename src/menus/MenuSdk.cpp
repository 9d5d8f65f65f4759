// The menu's SDK calls go to the SDK controller. Without one (a scene built without the SDK
// services, as some tests build it) the menu sees no channel and no switches and the calls do
// nothing, with a log line.
#include "menus/MenuSdk.h"

#include "engine/core/Log.h"
#include "sdk/utils/SdkProxyController.h"

namespace menus::sdk {

namespace {

Pivra::Utils::SdkProxyController* Controller() { return Pivra::Utils::SdkProxyController::Instance(); }

template <class Fn>
bool Ask(Fn&& fn) {
    auto* c = Controller();
    return c && fn(*c);
}

void Missing(const char* what) { engine::Log::Warn(std::string(what) + ": no SDK controller in the scene"); }

}  // namespace

std::string GetChannel() {
    auto* c = Controller();
    return c ? c->GetChannel().value_or("") : std::string();
}
bool IsOppo() { return Ask([](auto& c) { return c.IsOppo(); }); }
bool IsHelp() { return Ask([](auto& c) { return c.IsHelp(); }); }
bool IsMore() { return Ask([](auto& c) { return c.IsMore(); }); }
bool IsPrivacy() { return Ask([](auto& c) { return c.IsPrivacy(); }); }
bool IsProtocol() { return Ask([](auto& c) { return c.IsProtocol(); }); }

void Exit(std::function<void()> onConfirm) {
    if (auto* c = Controller()) c->Exit(std::move(onConfirm), {});
    else Missing("Exit");
}
void OpenHelp() {
    if (auto* c = Controller()) c->OpenHelp();
    else Missing("OpenHelp");
}
void OnMoreGames() {
    if (auto* c = Controller()) c->OnMoreGames();
    else Missing("OnMoreGames");
}
void OpenPrivacy() {
    if (auto* c = Controller()) c->OpenPrivacy();
    else Missing("OpenPrivacy");
}

}  // namespace menus::sdk

#include "sdk/android/SdkProxyListeners.h"

#include "engine/java/JavaPlayer.h"
#include "engine/java/JavaProxy.h"
#include "sdk/android/SdkProxyClient.h"

namespace Pivra::Android {

using engine::java::JavaProxy;
using engine::java::ProxyArgs;

namespace {

// Runs `call` on the live client, or drops it when there is none.
template <class Call>
void Route(Call&& call) {
    if (SdkProxyClient* client = SdkProxyClient::instance()) call(*client);
}

}  // namespace

OnPayListener::OnPayListener()
    : object_(JavaProxy::Create("com.pivra.sdkproxy.OnPayListener",
          {{"onPaySuccess", [](const ProxyArgs&) { Route([](SdkProxyClient& c) { c.onPaySuccess(); }); }},
           {"onPayFailure", [](const ProxyArgs& a) {
                Route([&](SdkProxyClient& c) { c.onPayFailure(a.at(0).AsInt("code"), a.at(1).AsText("msg")); });
            }},
           {"onPayCanceled", [](const ProxyArgs&) { Route([](SdkProxyClient& c) { c.onPayCanceled(); }); }}})) {}

OnExitListener::OnExitListener()
    : object_(JavaProxy::Create("com.pivra.sdkproxy.OnExitListener",
          {{"onExitConfirm", [](const ProxyArgs&) {
                if (SdkProxyClient* client = SdkProxyClient::instance())
                    client->onExitConfirm();
                else
                    engine::java::JavaPlayer::Quit();
            }},
           {"onExitCancel", [](const ProxyArgs&) { Route([](SdkProxyClient& c) { c.onExitCancel(); }); }}})) {}

OnExcodeListener::OnExcodeListener()
    : object_(JavaProxy::Create("com.pivra.sdkproxy.OnExcodeListener",
          {{"onSuccess", [](const ProxyArgs& a) {
                Route([&](SdkProxyClient& c) { c.onExcodeSuccess(a.at(0).AsObject("json")); });
            }},
           {"onFailure", [](const ProxyArgs& a) {
                Route([&](SdkProxyClient& c) { c.onExcodeFailure(a.at(0).AsText("msg")); });
            }},
           {"onCanceled", [](const ProxyArgs&) { Route([](SdkProxyClient& c) { c.onExcodeCanceled(); }); }}})) {}

OnInitListener::OnInitListener()
    : object_(JavaProxy::Create("com.pivra.sdkproxy.OnInitListener",
          {{"onInitSuccess", [](const ProxyArgs&) { Route([](SdkProxyClient& c) { c.onInitSuccess(); }); }},
           {"onInitFailure", [](const ProxyArgs& a) {
                Route([&](SdkProxyClient& c) { c.onInitFailure(a.at(0).AsInt("code"), a.at(1).AsText("msg")); });
            }}})) {}

}  // namespace Pivra::Android

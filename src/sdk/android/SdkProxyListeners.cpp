/*
 * Builds the Java listener proxies for payment, exit, code redemption and initialisation. The
 * listeners hold no client: each callback looks up the registered one when Java calls, converts
 * the arguments and runs the matching handler on the calling thread. A callback that finds no
 * client is dropped, except an exit confirmation.
 */
#include "sdk/android/SdkProxyListeners.h"

#include "engine/java/JavaPlayer.h"
#include "engine/java/JavaProxy.h"
#include "sdk/android/SdkProxyClient.h"

namespace Pivra::Android {

using engine::java::JavaProxy;
using engine::java::ProxyArgs;
using engine::java::ProxyMethod;

namespace {

// Runs `call` on the live client, or drops it when there is none.
template <class Call>
void Route(Call&& call) {
    // The lookup happens at callback time, so if client B has replaced A since A's Pay, the result
    // goes to B.
    if (SdkProxyClient* client = SdkProxyClient::instance()) call(*client);
}

// A Java method without arguments routed to the live client's `callback`.
ProxyMethod Routed(void (SdkProxyClient::*callback)()) {
    // The member pointer is captured by value because the returned function is called long after
    // Routed has returned.
    return [callback](const ProxyArgs&) { Route([callback](SdkProxyClient& c) { (c.*callback)(); }); };
}

// A Java method (int code, String msg) routed to the live client's `callback`.
ProxyMethod RoutedCodeAndMessage(void (SdkProxyClient::*callback)(std::int32_t, const Text&)) {
    return [callback](const ProxyArgs& a) {
        // Capturing by reference works because Route runs the lambda before it returns. The
        // arguments are read inside it, so they are not converted when there is no client.
        Route([&](SdkProxyClient& c) { (c.*callback)(a.at(0).AsInt("code"), a.at(1).AsText("msg")); });
    };
}

}  // namespace

OnPayListener::OnPayListener()
    : SdkListener(JavaProxy::Create("com.pivra.sdkproxy.OnPayListener",
                                    {{"onPaySuccess", Routed(&SdkProxyClient::onPaySuccess)},
                                     {"onPayFailure", RoutedCodeAndMessage(&SdkProxyClient::onPayFailure)},
                                     {"onPayCanceled", Routed(&SdkProxyClient::onPayCanceled)}})) {}

OnExitListener::OnExitListener()
    : SdkListener(JavaProxy::Create("com.pivra.sdkproxy.OnExitListener",
                                    {{"onExitConfirm", [](const ProxyArgs&) {
                                          // Does not use Route, because a confirmed exit must
                                          // still take effect without a client: the player then
                                          // quits directly. With a client, only the event is
                                          // raised, and quitting is left to its handlers.
                                          if (SdkProxyClient* client = SdkProxyClient::instance())
                                              client->onExitConfirm();
                                          else
                                              engine::java::JavaPlayer::Quit();
                                      }},
                                     {"onExitCancel", Routed(&SdkProxyClient::onExitCancel)}})) {}

OnExcodeListener::OnExcodeListener()
    : SdkListener(JavaProxy::Create("com.pivra.sdkproxy.OnExcodeListener",
                                    {{"onSuccess", [](const ProxyArgs& a) {
                                          // The object is passed on unconverted; the client's
                                          // handler checks it for null and turns it into text.
                                          Route([&](SdkProxyClient& c) { c.onExcodeSuccess(a.at(0).AsObject("json")); });
                                      }},
                                     {"onFailure", [](const ProxyArgs& a) {
                                          Route([&](SdkProxyClient& c) { c.onExcodeFailure(a.at(0).AsText("msg")); });
                                      }},
                                     {"onCanceled", Routed(&SdkProxyClient::onExcodeCanceled)}})) {}

OnInitListener::OnInitListener()
    : SdkListener(JavaProxy::Create("com.pivra.sdkproxy.OnInitListener",
                                    {{"onInitSuccess", Routed(&SdkProxyClient::onInitSuccess)},
                                     {"onInitFailure", RoutedCodeAndMessage(&SdkProxyClient::onInitFailure)}})) {}

}  // namespace Pivra::Android

/*
 * Shows a short message by one of two routes. An Android build whose client factory reports the
 * Android backend passes the text to the system toast over the Java bridge; otherwise, even in an
 * Android build with another backend, the engine's overlay shows it.
 */
#include "sdk/utils/Toast.h"

#if WG_SDK_ANDROID
#include "engine/java/JavaPlayer.h"
#include "engine/java/JavaProxy.h"
#endif
#include "engine/platform/PlatformServices.h"   // the desktop's toast overlay
#include "sdk/PivraClientFactory.h"

namespace Pivra::Utils {

#if WG_SDK_ANDROID
namespace {

constexpr const char* kToastClass = "android.widget.Toast";

void ShowAndroidToast(const std::string& msg) {
    using namespace engine::java;
    JavaObject activity = JavaPlayer::CurrentActivity();
    if (activity.IsNull()) throw JavaError("Toast.ShowMessage: no current activity");
    // Opened before the hand-over, so a failed class lookup surfaces in the caller and not inside
    // the runnable.
    JavaClass toastClass = JavaClass::Open(kToastClass);
    // Captured by value below with the class and the text, since the runnable may run after this
    // function has returned.
    JavaObject context = activity.Call<JavaObject>("getApplicationContext");
    // Built and shown on Android's UI thread: toasts belong to it.
    JavaObject run = JavaProxy::Create("java.lang.Runnable", {{"run", [toastClass, context, msg](const ProxyArgs&) {
        const std::int32_t length = toastClass.GetStatic<std::int32_t>("LENGTH_SHORT");
        JavaObject toast = toastClass.CallStatic<JavaObject>("makeText", {context, msg, length});
        toast.Call("show");
    }}});
    activity.Call("runOnUiThread", {run});
}

}  // namespace
#endif

void Toast::ShowMessage(const std::string& msg) {
#if WG_SDK_ANDROID
    if (PivraClientFactory::Backend() == ClientBackend::Android) return ShowAndroidToast(msg);
#endif
    engine::PlatformServices::Current().ShowToast(msg);
}

}  // namespace Pivra::Utils

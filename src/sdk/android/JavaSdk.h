#pragma once
// What every Android SDK client holds on the Java side: the engine's player class, the current
// activity read from it once, and its own object of the SDK class, whose class receives all of
// the client's static calls. Internal to the Android clients.
#include <string_view>
#include <utility>

#include "engine/java/JavaObject.h"
#include "sdk/api/AdPosition.h"
#include "sdk/api/SdkEvent.h"

namespace Pivra::Android {

/// Dotted name of the publisher library's entry class.
inline constexpr const char* SdkClassName = "com.pivra.sdkproxy.SdkProxy";
/// Dotted name of the library's position class, one static field per AdPosition value.
inline constexpr const char* AdPositionClassName = "com.pivra.sdkproxy.AdPosition";

struct JavaSdk {
    engine::java::JavaClass playerClass;   ///< the engine's Java player class
    engine::java::JavaObject activity;     ///< the current activity, read once
    engine::java::JavaObject helper;       ///< an object of SdkClassName
    engine::java::JavaClass sdkClass;      ///< helper's class

    /// Opens the player class, reads the activity and creates the helper. Throws JavaError.
    static JavaSdk Open();

    /// The static SDK method `method` called with the activity, then `args`; R as for
    /// JavaClass::CallStatic. Throws JavaError.
    template <class R = void, class... Args>
    R CallWithActivity(std::string_view method, Args&&... args) const {
        return sdkClass.CallStatic<R>(method, {activity, engine::java::JavaValue(std::forward<Args>(args))...});
    }
};

/// The Java position object of `position`: the static field of AdPositionClassName named by the
/// value's name in upper case, looked up afresh. Throws JavaError.
engine::java::JavaObject JavaAdPosition(Api::AdPosition position);

/// Subscribes a handler that does nothing, so that raising `event` never finds an empty list.
template <class T>
void SubscribeNothing(Api::SdkEvent<T>& event) {
    event.Subscribe([](Api::Sender, const typename Api::SdkEvent<T>::Args&) {});
}

}  // namespace Pivra::Android

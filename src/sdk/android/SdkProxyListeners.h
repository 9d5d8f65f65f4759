#pragma once
// The listener proxies the Android SDK client hands to the Java side, one new object per call.
// Each implements its Java interface and routes every call to the live SdkProxyClient on the
// calling Java thread; with no live client the call is dropped, except that onExitConfirm then
// quits the application. They hold no state; the Java side owns the object once handed over.
#include <utility>

#include "engine/java/JavaObject.h"

namespace Pivra::Android {

/// What the four listeners share: the Java proxy object made for one call.
class SdkListener {
public:
    /// The object to hand to the Java call.
    const engine::java::JavaObject& object() const { return object_; }

protected:
    explicit SdkListener(engine::java::JavaObject object) : object_(std::move(object)) {}

private:
    engine::java::JavaObject object_;
};

/// "com.pivra.sdkproxy.OnPayListener": onPaySuccess, onPayFailure(code, msg), onPayCanceled.
class OnPayListener : public SdkListener {
public:
    OnPayListener();
};

/// "com.pivra.sdkproxy.OnExitListener": onExitConfirm, onExitCancel.
class OnExitListener : public SdkListener {
public:
    OnExitListener();
};

/// "com.pivra.sdkproxy.OnExcodeListener": onSuccess(json object), onFailure(msg), onCanceled.
class OnExcodeListener : public SdkListener {
public:
    OnExcodeListener();
};

/// "com.pivra.sdkproxy.OnInitListener": onInitSuccess, onInitFailure(code, msg).
class OnInitListener : public SdkListener {
public:
    OnInitListener();
};

}  // namespace Pivra::Android

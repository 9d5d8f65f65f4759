#pragma once
// The listener proxies the Android SDK client hands to the Java side, one new object per call.
// Each implements its Java interface and routes every call to the live SdkProxyClient on the
// calling Java thread; with no live client the call is dropped, except that onExitConfirm then
// quits the application. They hold no state; the Java side owns the object once handed over.
#include "engine/java/JavaObject.h"

namespace Pivra::Android {

/// "com.pivra.sdkproxy.OnPayListener": onPaySuccess, onPayFailure(code, msg), onPayCanceled.
class OnPayListener {
public:
    OnPayListener();
    const engine::java::JavaObject& object() const { return object_; }

private:
    engine::java::JavaObject object_;
};

/// "com.pivra.sdkproxy.OnExitListener": onExitConfirm, onExitCancel.
class OnExitListener {
public:
    OnExitListener();
    const engine::java::JavaObject& object() const { return object_; }

private:
    engine::java::JavaObject object_;
};

/// "com.pivra.sdkproxy.OnExcodeListener": onSuccess(json object), onFailure(msg), onCanceled.
class OnExcodeListener {
public:
    OnExcodeListener();
    const engine::java::JavaObject& object() const { return object_; }

private:
    engine::java::JavaObject object_;
};

/// "com.pivra.sdkproxy.OnInitListener": onInitSuccess, onInitFailure(code, msg).
class OnInitListener {
public:
    OnInitListener();
    const engine::java::JavaObject& object() const { return object_; }

private:
    engine::java::JavaObject object_;
};

}  // namespace Pivra::Android

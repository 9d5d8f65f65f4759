/*
 * Opens the Java objects a client needs and looks up ad positions. Each step of Open uses an
 * earlier one: the activity comes from the player class, the SDK class from the helper object.
 */
#include "sdk/android/JavaSdk.h"

#include "engine/java/JavaPlayer.h"

namespace Pivra::Android {

using engine::java::JavaClass;
using engine::java::JavaObject;
using engine::java::JavaPlayer;

JavaSdk JavaSdk::Open() {
    JavaSdk sdk;
    sdk.playerClass = JavaClass::Open(JavaPlayer::ClassName);
    sdk.activity = sdk.playerClass.GetStatic<JavaObject>(JavaPlayer::CurrentActivityField);
    sdk.helper = JavaClass::Open(SdkClassName).New();
    sdk.sdkClass = sdk.helper.GetClass();
    return sdk;
}

JavaObject JavaAdPosition(Api::AdPosition position) {
    return JavaClass::Open(AdPositionClassName).GetStatic<JavaObject>(Api::AdPositionJavaName(position));
}

}  // namespace Pivra::Android

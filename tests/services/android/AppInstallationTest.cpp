// Controller::CheckAppInstallation through the Java bridge, against the stand-in activity's
// package manager.
#include <gtest/gtest.h>

#include "engine/java/JavaObject.h"
#include "engine/java/TestJvm.h"
#include "services/crosspromotion/Controller.h"

namespace {

// Fixture that keeps handles to two Java classes: one records calls and scripts failures, the
// other holds the installed packages.
class AppInstallationTest : public ::testing::Test {
protected:
    // The Java machine is started once for the suite, before any fixture object opens its classes.
    static void SetUpTestSuite() { wgtest::StartTestJvm(); }
    // Clears the script so that the call record compared below starts empty.
    void SetUp() override { script_.CallStatic("reset"); }

    engine::java::JavaClass script_ = engine::java::JavaClass::Open("com.whirlgrove.standin.Script");
    engine::java::JavaClass packages_ = engine::java::JavaClass::Open("com.whirlgrove.standin.TestPackageManager");
};

}  // namespace

TEST_F(AppInstallationTest, AnInstalledAppHasALaunchIntentAndAnythingElseIsFalse) {
    using Tessaro::CrossPromotion::Controller;
    packages_.CallStatic("install", {"com.tessaro.a"});
    EXPECT_TRUE(Controller::CheckAppInstallation("com.tessaro.a"));
    EXPECT_FALSE(Controller::CheckAppInstallation("com.tessaro.b"));
    EXPECT_FALSE(Controller::CheckAppInstallation(""));
    // Each check asks the activity for its package manager again and then asks for the intent
    // once. The empty name is passed on too; its false is the package manager's answer, not an
    // early return.
    EXPECT_EQ(script_.CallStatic<engine::java::Text>("calls").value_or(""),
              "activity.getPackageManager()\npm.getLaunchIntentForPackage(\"com.tessaro.a\")\n"
              "activity.getPackageManager()\npm.getLaunchIntentForPackage(\"com.tessaro.b\")\n"
              "activity.getPackageManager()\npm.getLaunchIntentForPackage(\"\")");
    // A failure inside the package manager, or no activity at all, answers false.
    script_.CallStatic("setFailure", {"pm.getLaunchIntentForPackage", "package manager gone"});
    // The same package answered true above, so this false comes from the scripted failure.
    EXPECT_FALSE(Controller::CheckAppInstallation("com.tessaro.a"));
    engine::java::JavaClass::Open("com.whirlgrove.bridge.Player").CallStatic("setCurrentActivity", {engine::java::JavaObject()});
    EXPECT_FALSE(Controller::CheckAppInstallation("com.tessaro.a"));
}

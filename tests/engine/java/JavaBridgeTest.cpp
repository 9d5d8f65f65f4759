/*
 * Exercises the bridge between C++ and Java against a real JVM, using mostly standard Java classes
 * so that results are known. Calls go out through JavaClass and JavaObject, with arguments wrapped
 * as JavaValue and results converted to the type asked for. Calls come back through JavaProxy,
 * which runs C++ handlers for a Java interface. Errors cross in both directions as exceptions, and
 * the last tests cover native threads and the UI thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "engine/java/JavaObject.h"
#include "engine/java/JavaPlayer.h"
#include "engine/java/JavaProxy.h"
#include "engine/java/TestJvm.h"

using namespace engine::java;

namespace {

class JavaBridge : public ::testing::Test {
protected:
    // gtest runs this once before the fixture's first test, so every test can open classes right
    // away. The tests share that JVM and whatever static Java state they change.
    static void SetUpTestSuite() { wgtest::StartTestJvm(); }
};

}  // namespace

TEST_F(JavaBridge, PicksMethodsByNameAndArgumentKinds) {
    JavaClass string = JavaClass::Open("java.lang.String");
    // String.valueOf has int, float, boolean and Object overloads: the kind given picks one.
    struct Case { JavaValue arg; const char* expected; };
    // The C++ type of each argument settles its Java kind, so the integer is spelled as int32. A
    // string has no valueOf overload of its own and goes to the one taking Object.
    const Case cases[] = {{std::int32_t{7}, "7"}, {1.5f, "1.5"}, {true, "true"}, {"text", "text"}};
    for (const Case& c : cases) EXPECT_EQ(string.CallStatic<Text>("valueOf", {c.arg}), Text(c.expected));

    EXPECT_EQ(JavaClass::Open("java.lang.Integer").CallStatic<std::int32_t>("parseInt", {"-42"}), -42);
    EXPECT_FLOAT_EQ(JavaClass::Open("java.lang.Math").CallStatic<float>("max", {2.5f, 1.0f}), 2.5f);
    EXPECT_TRUE(JavaClass::Open("java.lang.Boolean").CallStatic<bool>("parseBoolean", {"TRUE"}));
}

TEST_F(JavaBridge, ObjectsFieldsAndArrays) {
    JavaObject builder = JavaClass::Open("java.lang.StringBuilder").New({"ab"});
    // append changes the builder and returns it, so the returned reference can be dropped: "ab"
    // becomes "ab7" and then "ab7false".
    builder.Call<JavaObject>("append", {std::int32_t{7}});
    builder.Call<JavaObject>("append", {false});
    EXPECT_EQ(builder.ToString(), Text("ab7false"));
    EXPECT_TRUE(builder.GetClass().IsSameObject(JavaClass::Open("java.lang.StringBuilder")));

    EXPECT_EQ(JavaClass::Open("java.lang.Integer").GetStatic<std::int32_t>("MAX_VALUE"), 2147483647);
    JavaObject yes = JavaClass::Open("java.lang.Boolean").GetStatic<JavaObject>("TRUE");
    EXPECT_EQ(yes.ToString(), Text("true"));

    // Asking for a JavaObject keeps the string on the Java side, where split can be called on it;
    // asking for Text would convert it to C++.
    JavaObject parts = JavaObject(JavaClass::Open("java.lang.String").CallStatic<JavaObject>("valueOf", {"a,b,c"}))
                           .Call<JavaObject>("split", {","});
    std::vector<std::string> texts;
    for (const JavaObject& p : parts.Elements()) texts.push_back(p.ToString().value_or("?"));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"}));
    // A null object has no elements and raises no error, unlike a method call on it, which throws
    // JavaError.
    EXPECT_TRUE(JavaObject().Elements().empty());
}

TEST_F(JavaBridge, TextSurvivesTheBoundaryAndNullStaysAbsent) {
    JavaClass objects = JavaClass::Open("java.util.Objects");
    // Holds quotes, a backslash and characters of two, three and four UTF-8 bytes. The last one
    // matters most: JNI's own string functions use a modified UTF-8 that writes such characters as
    // two surrogates.
    const std::string text = "qu\"ote \\ ünï 飞刀 \xF0\x9F\x98\x80";
    // Objects.toString returns the text of its first argument, or the second when the first is
    // null, so it echoes text and shows whether a null really arrived as null.
    EXPECT_EQ(objects.CallStatic<Text>("toString", {text, "fallback"}), Text(text));
    // An absent Text crosses as null and comes back absent, not as an empty string.
    EXPECT_EQ(objects.CallStatic<Text>("toString", {Text(), Text()}), std::nullopt);
    EXPECT_EQ(objects.CallStatic<Text>("toString", {nullptr, "fallback"}), Text("fallback"));
    // Bytes that are not UTF-8 arrive as replacement characters rather than failing.
    EXPECT_EQ(objects.CallStatic<Text>("toString", {std::string("a\xFFz"), ""}), Text("a\xEF\xBF\xBDz"));
}

TEST_F(JavaBridge, FailuresBecomeJavaErrors) {
    try {
        JavaClass::Open("java.lang.Integer").CallStatic<std::int32_t>("parseInt", {"abc"});
        FAIL() << "no error";
    } catch (const JavaError& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.NumberFormatException");
        // An assertion that stops here, because the next line dereferences the optional message.
        ASSERT_TRUE(e.javaMessage());
        EXPECT_NE(e.javaMessage()->find("abc"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("NumberFormatException"), std::string::npos);
    }
    // expect is a part of what() that names the cause, so a case fails if the call breaks for some
    // other reason.
    struct Case { const char* name; std::function<void()> call; const char* expect; };
    JavaClass integer = JavaClass::Open("java.lang.Integer");
    const Case cases[] = {
        {"missing class", [] { JavaClass::Open("com.example.Missing"); }, "ClassNotFoundException"},
        {"missing method", [&] { integer.CallStatic("noSuchMethod", {1}); }, "noSuchMethod"},
        {"wrong argument kind", [&] { integer.CallStatic<std::int32_t>("parseInt", {std::int32_t{1}}); }, "parseInt"},
        {"wrong result kind", [&] { integer.CallStatic<Text>("parseInt", {"1"}); }, "expected String"},
        {"missing field", [&] { integer.GetStatic<std::int32_t>("NO_FIELD"); }, "NO_FIELD"},
        {"null target", [] { JavaObject().Call("toString"); }, "null"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const JavaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST_F(JavaBridge, ProxyMethodsRunOnTheCallingJavaThread) {
    // Carries the handler's thread id over to the test thread.
    std::promise<std::thread::id> ran;
    JavaProxy proxy("java.lang.Runnable", {{"run", [&](const ProxyArgs& args) {
                                                EXPECT_TRUE(args.empty());
                                                ran.set_value(std::this_thread::get_id());
                                            }}});
    JavaObject thread = JavaClass::Open("java.lang.Thread").New({proxy.object()});
    thread.Call("start");
    // The handler refers to local variables of this test, so the Java thread has to be finished
    // before they go away. After join the promise is already set as well.
    thread.Call("join");
    EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
    EXPECT_EQ(proxy.object().ToString(), Text("NativeProxy[java.lang.Runnable]"));
}

TEST_F(JavaBridge, ProxyArgumentsAreConvertedByParameterType) {
    // The handlers copy their arguments out, and the checks read them after the Java calls have
    // returned.
    ProxyArgs failure, reward;
    JavaProxy pay("com.pivra.sdkproxy.OnPayListener", {{"onPayFailure", [&](const ProxyArgs& a) { failure = a; }}});
    JavaProxy ad("com.pivra.sdkproxy.OnAdListener", {{"onAdRewarded", [&](const ProxyArgs& a) { reward = a; }}});
    pay.object().Call("onPayFailure", {std::int32_t{-1}, Text()});
    ad.object().Call("onAdRewarded", {"coin", 2.5f});
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(failure.size(), 2u);
    EXPECT_EQ(failure[0].AsInt(), -1);
    EXPECT_EQ(failure[1].AsText(), std::nullopt);
    ASSERT_EQ(reward.size(), 2u);
    EXPECT_EQ(reward[0].AsText(), Text("coin"));
    EXPECT_FLOAT_EQ(reward[1].AsFloat(), 2.5f);
    // Methods without a handler do nothing.
    EXPECT_NO_THROW(pay.object().Call("onPaySuccess"));
}

TEST_F(JavaBridge, HandlerErrorsReachJavaAndDroppedProxiesIgnoreCalls) {
    int calls = 0;
    // Held by pointer so that the test can destroy the proxy while the Java object lives on.
    auto proxy = std::make_unique<JavaProxy>("java.lang.Runnable", ProxyMethods{{"run", [&](const ProxyArgs&) {
        ++calls;
        throw std::runtime_error("handler broke");
    }}});
    // A separate reference to the Java side, still usable for a call after the proxy is gone.
    JavaObject object = proxy->object();
    try {
        object.Call("run");
        FAIL() << "no error";
    } catch (const JavaError& e) {
        // A C++ exception from the handler reaches Java as a RuntimeException with what() as its
        // message, and returns to the C++ caller as a JavaError.
        EXPECT_EQ(e.javaClass(), "java.lang.RuntimeException");
        EXPECT_EQ(e.javaMessage(), Text("handler broke"));
    }
    proxy.reset();
    EXPECT_NO_THROW(object.Call("run"));
    // Still 1: the call after the reset returned normally without running the handler.
    EXPECT_EQ(calls, 1);
}

TEST_F(JavaBridge, NativeThreadsAttachOnFirstUse) {
    // Atomic because four threads add to it at once.
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // The thread's first use of the bridge; no attach call is needed before it.
            JavaClass integer = JavaClass::Open("java.lang.Integer");
            // Many calls on one attached thread: each releases its local references.
            for (int i = 0; i < 2000; ++i) sum += integer.CallStatic<std::int32_t>("parseInt", {std::to_string(t)});
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(sum.load(), 2000 * (0 + 1 + 2 + 3));
}

TEST_F(JavaBridge, PlayerHoldsTheActivityAndRunsOnItsUiThread) {
    // A plain Object will do for the activity, since only its identity is compared.
    JavaObject activity = JavaClass::Open("java.lang.Object").New();
    JavaPlayer::Class().CallStatic("setCurrentActivity", {activity});
    EXPECT_TRUE(JavaPlayer::CurrentActivity().IsSameObject(activity));

    std::promise<std::string> ran;
    JavaPlayer::RunOnUiThread([&] {
        JavaObject current = JavaClass::Open("java.lang.Thread").CallStatic<JavaObject>("currentThread");
        ran.set_value(current.Call<Text>("getName").value_or(""));
    });
    auto name = ran.get_future();
    // The task runs on another thread, so the wait is bounded: a task that never runs fails the
    // test after ten seconds and does not hang it.
    ASSERT_EQ(name.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(name.get(), "whirlgrove-ui");
}

#pragma once
// Fixture for the JNI tests of the Android SDK clients: the embedded JVM, the stand-in
// publisher library reset before each test, the Android backend chosen, and an empty in-memory
// preferences store.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/java/JavaObject.h"
#include "engine/java/TestJvm.h"
#include "engine/storage/Prefs.h"
#include "sdk/PivraClientFactory.h"
#include "sdk/api/SdkEvent.h"

namespace wgtest {

/// The stand-in's script: answers, failures, the call log and listener calls.
class StandIn {
public:
    StandIn() : script_(engine::java::JavaClass::Open("com.whirlgrove.standin.Script")) {}

    void Reset() const { script_.CallStatic("reset"); }
    void Answer(const char* method, const engine::java::JavaValue& value) const {
        script_.CallStatic("setAnswer", {method, value});
    }
    void Fail(const char* method, const char* message) const { script_.CallStatic("setFailure", {method, message}); }
    /// The calls made so far, one a line.
    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        std::stringstream all(script_.CallStatic<engine::java::Text>("calls").value_or(""));
        for (std::string line; std::getline(all, line);) lines.push_back(line);
        return lines;
    }
    std::string LastCall() const {
        auto calls = Calls();
        return calls.empty() ? std::string() : calls.back();
    }
    void ClearCalls() const { script_.CallStatic("clearCalls"); }
    /// Calls a kept listener's method from a thread of the stand-in, and waits for it.
    void Fire(const char* kind, const char* method, std::initializer_list<engine::java::JavaValue> args = {}) const {
        std::vector<engine::java::JavaValue> all{kind, method};
        all.insert(all.end(), args.begin(), args.end());
        switch (all.size()) {
            case 2: script_.CallStatic("fire", {all[0], all[1]}); break;
            case 3: script_.CallStatic("fire", {all[0], all[1], all[2]}); break;
            case 4: script_.CallStatic("fire", {all[0], all[1], all[2], all[3]}); break;
            default: FAIL() << "Fire takes at most two listener arguments";
        }
    }
    int QuitCount() const { return script_.CallStatic<std::int32_t>("quitCount"); }
    const engine::java::JavaClass& script() const { return script_; }

private:
    engine::java::JavaClass script_;
};

/// Records what an SDK event delivered, on whatever thread it was raised. The lock makes the
/// hand-over visible to race detectors, which cannot see the JVM's own ordering.
template <class T>
class Recorded {
public:
    void Add(Pivra::Api::Sender s, std::shared_ptr<const T> a) {
        std::lock_guard lock(mutex_);
        senders_.push_back(s);
        args_.push_back(std::move(a));
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return args_.size();
    }
    std::shared_ptr<const T> at(std::size_t i) const {
        std::lock_guard lock(mutex_);
        return args_.at(i);
    }
    Pivra::Api::Sender sender(std::size_t i) const {
        std::lock_guard lock(mutex_);
        return senders_.at(i);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Pivra::Api::Sender> senders_;
    std::vector<std::shared_ptr<const T>> args_;
};

template <class T>
std::shared_ptr<Recorded<T>> Record(Pivra::Api::SdkEvent<T>& event) {
    auto r = std::make_shared<Recorded<T>>();
    event.Subscribe([r](Pivra::Api::Sender s, const std::shared_ptr<const T>& a) { r->Add(s, a); });
    return r;
}

class AndroidSdk : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartTestJvm(); }
    void SetUp() override {
        standIn.Reset();
        engine::Prefs::DeleteAll();
        Pivra::PivraClientFactory::UseAndroid();
    }
    void TearDown() override { Pivra::PivraClientFactory::UseNone(); }

    StandIn standIn;
};

}  // namespace wgtest

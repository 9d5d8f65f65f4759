/*
 * Lets the service tests run without a device. Requests travel from the controller through the
 * facade to the fake client, which only writes them down, so a payment or exit stays open until
 * the test raises an event; that event then travels back the same way. Time moves only when a test
 * runs a frame, which makes delays exact. Preferences, platform services and the language override
 * are static state, so the fixture sets up what it needs before each test and puts the platform
 * and language back afterwards.
 */
#pragma once
// Test doubles for the SDK services layer: a platform client that writes down the requests it
// gets and answers from maps the test fills, and a scene with the SDK controller driving a
// facade over that client, stepped in frames of real time. Outcomes are raised by the test
// through the client's events, on any thread.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/PlatformServices.h"
#include "engine/storage/Prefs.h"
#include "sdk/api/SdkProxy.h"
#include "sdk/common/ISdkProxyClient.h"
#include "sdk/utils/SdkProxyController.h"

namespace wgtest {

using Pivra::Api::Text;

// The lock covers the list of requests only. Fill the answer fields while no other thread is
// asking for them.
class FakeSdkClient : public Pivra::Common::ISdkProxyClient {
public:
    std::map<std::string, std::string> appInfo;
    Text channel = "";
    Text config = "";
    std::vector<Pivra::Api::PayPoint> payPoints;

    /// The requests so far, one line each ("Pay 3 \"code\" \"name\" 5", "ExCode", "Exit").
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Matches the start of a line, so "Pay" doesn't count "CheckPay" lines, while "ExCode" counts
    // both the form with a code and the one without.
    std::size_t Count(const std::string& prefix) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        // Starting rfind at position 0 lets it match only there; the comparison then adds 0 or 1.
        for (const auto& c : calls_) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    Pivra::Api::SdkEvent<Pivra::Api::EventArgs> paySuccess, payCanceled, excodeCanceled, exitConfirm, exitCancel,
        initSuccess;
    Pivra::Api::SdkEvent<Pivra::Api::FailedEventArgs> payFailure, excodeFailure;
    Pivra::Api::SdkEvent<Pivra::Api::Reward> excodeSuccess;

    /// Raises an outcome as the platform would (any thread).
    void RaisePlain(Pivra::Api::SdkEvent<Pivra::Api::EventArgs>& e) { e.Raise(this, Pivra::Api::EventArgs::Empty()); }
    // Makes a new record for each raise, so a record kept from an earlier failure is not changed
    // by a later one.
    void RaiseFailure(Pivra::Api::SdkEvent<Pivra::Api::FailedEventArgs>& e, int code, Text message) {
        auto a = std::make_shared<Pivra::Api::FailedEventArgs>();
        a->Code = code;
        a->Message = std::move(message);
        e.Raise(this, a);
    }
    // The result text of an exchange travels in the reward's Type; no other field is set.
    void RaiseExcodeSuccess(Text result) {
        auto r = std::make_shared<Pivra::Api::Reward>();
        r->Type = std::move(result);
        excodeSuccess.Raise(this, r);
    }

    // These accessors return the very events a test raises, which is how a raise reaches whoever
    // subscribed through the interface.
    Pivra::Api::SdkEvent<Pivra::Api::EventArgs>& OnPaySuccess() override { return paySuccess; }
    Pivra::Api::SdkEvent<Pivra::Api::FailedEventArgs>& OnPayFailure() override { return payFailure; }
    Pivra::Api::SdkEvent<Pivra::Api::EventArgs>& OnPayCanceled() override { return payCanceled; }
    Pivra::Api::SdkEvent<Pivra::Api::Reward>& OnExcodeSuccess() override { return excodeSuccess; }
    Pivra::Api::SdkEvent<Pivra::Api::FailedEventArgs>& OnExcodeFailure() override { return excodeFailure; }
    Pivra::Api::SdkEvent<Pivra::Api::EventArgs>& OnExcodeCanceled() override { return excodeCanceled; }
    Pivra::Api::SdkEvent<Pivra::Api::EventArgs>& OnExitConfirm() override { return exitConfirm; }
    Pivra::Api::SdkEvent<Pivra::Api::EventArgs>& OnExitCancel() override { return exitCancel; }
    Pivra::Api::SdkEvent<Pivra::Api::EventArgs>& OnInitSuccess() override { return initSuccess; }

    void Init() override { Note("Init"); }
    Text GetConfig() override { return config; }
    Text GetChannel() override { return channel; }
    void Pay(std::int32_t id, const Text& code, const Text& name, std::int32_t price) override {
        Note("Pay " + std::to_string(id) + " " + Q(code) + " " + Q(name) + " " + std::to_string(price));
    }
    void CheckPay(std::int32_t id, const Text& code) override { Note("CheckPay " + std::to_string(id) + " " + Q(code)); }
    void Exit() override { Note("Exit"); }
    void ExCode() override { Note("ExCode"); }
    void ExCode(const Text& code) override { Note("ExCode " + Q(code)); }
    // The first point with the id wins; an unknown id gives a default-made point rather than an
    // error.
    Pivra::Api::PayPoint GetPayPoint(std::int32_t id) override {
        for (const auto& p : payPoints)
            if (p.id == id) return p;
        return {};
    }
    std::vector<Pivra::Api::PayPoint> GetPayPoints() override { return payPoints; }
    void OpenTerms() override { Note("OpenTerms"); }
    void OpenPrivacy() override { Note("OpenPrivacy"); }
    // A key that is present with empty text returns that text; the default is only for a missing
    // key. An absent key is looked up as empty text.
    Text GetAppInfo(const Text& k, const Text& defVal) override {
        auto it = appInfo.find(k.value_or(""));
        return it == appInfo.end() ? defVal : Text(it->second);
    }
    void OnMoreGames() override { Note("OnMoreGames"); }
    Text GetAppName() override { return "Whirlgrove"; }
    Text GetPackageName() override { return "com.tessaro.whirlgrove"; }
    Text GetVersionName() override { return "1.0"; }
    std::int32_t GetVersionCode() override { return 1; }
    void LogEvent(const Text& name, const Text& data) override { Note("LogEvent " + Q(name) + " " + Q(data)); }
    void ShowToast(const Text& msg, std::int32_t d) override { Note("ShowToast " + Q(msg) + " " + std::to_string(d)); }
    void SetFloatAdPosition(Pivra::Api::AdPosition) override { Note("SetFloatAdPosition"); }
    void ShowFloatAd(Pivra::Api::AdPosition) override { Note("ShowFloatAd"); }
    void HideFloatAd() override { Note("HideFloatAd"); }
    bool IsStartFromGameCenter() override { return false; }
    void StartFromGameCenter() override { Note("StartFromGameCenter"); }

    // Price and localized price are given apart, so a test can make them disagree and see which
    // one is used.
    static Pivra::Api::PayPoint Point(int id, const char* code, int price, float localizedPrice, const char* name) {
        Pivra::Api::PayPoint p;
        p.id = id;
        p.code = code;
        p.price = price;
        p.localizedPrice = localizedPrice;
        p.localizedName = name;
        return p;
    }

private:
    // Absent text is written as null without quotes, which keeps it apart from empty text. Quotes
    // inside the text are not escaped, so JSON shows up in a line exactly as it was sent.
    static std::string Q(const Text& t) { return t ? "\"" + *t + "\"" : "null"; }
    void Note(std::string line) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(line));
    }
    // Mutable so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

/// A scene holding an SdkProxyController over a FakeSdkClient, with an in-memory preferences
/// store and the test's own platform services (toasts, quit requests).
class SdkScene : public ::testing::Test {
protected:
    // The platform is in place before the controller is made. The controller has not started when
    // this returns, since that waits for the first frame; tests use this to call it early.
    void SetUp() override {
        engine::Prefs::DeleteAll();
        engine::PlatformServices::SetCurrent(&platform);
        controllerObject = &scene.CreateObject("SdkProxyController");
        controller = &controllerObject->AddComponent<Pivra::Utils::SdkProxyController>();
        controller->UseFacade(&facade);
    }
    // The platform is a member, so the static pointer to it must be cleared before the fixture
    // goes.
    void TearDown() override {
        engine::PlatformServices::SetCurrent(nullptr);
        engine::PlatformServices::OverrideSystemLanguage("");
    }
    /// Runs frames of `step` real seconds until `seconds` have passed.
    void Advance(double seconds, double step = 1.0 / 60) {
        // The small margin keeps rounding from adding a frame: 0.05 s is three steps of 1/60, not
        // four. Other spans round up, so 0.08 s runs five frames, or about 0.083 s.
        for (double t = 0; t < seconds - 1e-9; t += step) scene.RunFrame(step);
    }
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        for (const auto& t : platform.toasts()) out.push_back(t.text);
        return out;
    }

    // Order matters: the facade is built from the client, and since members are destroyed in
    // reverse, the scene and its controller go before the facade, client and platform they use.
    // The two raw pointers below refer to objects the scene owns.
    engine::PlatformServices platform;
    std::shared_ptr<FakeSdkClient> client = std::make_shared<FakeSdkClient>();
    Pivra::Api::SdkProxy facade{client};
    engine::Scene scene;
    engine::GameObject* controllerObject = nullptr;
    Pivra::Utils::SdkProxyController* controller = nullptr;
};

}  // namespace wgtest

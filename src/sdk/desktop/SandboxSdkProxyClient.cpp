/*
 * Answers the game's SDK requests from the sandbox configuration. Plain queries read the
 * configuration and return directly, and requests without an outcome only leave a log line.
 * Payments, exchange codes and the exit dialog first settle on an answer, from the configured mode
 * or from the presenter, and then raise the matching event through Deliver. Presenter callbacks
 * and queued outcomes hold the client weakly, so it must be owned by a shared_ptr, and an answer
 * that comes after its end is dropped.
 */
#include "sdk/desktop/SandboxSdkProxyClient.h"

#include <fmt/format.h>

#include <cassert>
#include <cstdlib>

#include "engine/core/Log.h"

namespace Pivra::Desktop {

namespace {

// The quotes keep a missing text apart from a real one in the log: no value prints null, the word
// prints "null" and an empty text prints "".
std::string Show(const Api::Text& t) { return t ? fmt::format("\"{}\"", *t) : std::string("null"); }

// Maps a fixed answer to a choice. AnswerSheet handles Ask before it calls this, so the default
// branch serves Cancel.
SheetChoice ChoiceOf(AnswerMode mode) {
    switch (mode) {
        case AnswerMode::Succeed: return SheetChoice::Succeed;
        case AnswerMode::Fail: return SheetChoice::Fail;
        default: return SheetChoice::Cancel;
    }
}

}  // namespace

SandboxSdkProxyClient::SandboxSdkProxyClient(std::shared_ptr<Sandbox> sandbox) : sandbox_(std::move(sandbox)) {
    // Tests the member, since the parameter has been moved from by now.
    assert(sandbox_ && "the sandbox client needs a sandbox");
}

// The weak pointer is locked only when the outcome runs, so a queued outcome does not prolong the
// client's life, while the locked one keeps it alive until the handlers return. Without a
// shared_ptr owner, as in the constructor, weak_from_this is empty and the outcome would be lost
// silently.
void SandboxSdkProxyClient::Deliver(std::function<void(SandboxSdkProxyClient&)> outcome) {
    std::weak_ptr<SandboxSdkProxyClient> weak = weak_from_this();
    sandbox_->Deliver([weak, outcome = std::move(outcome)] {
        if (auto self = weak.lock()) outcome(*self);
    });
}

void SandboxSdkProxyClient::Init() {
    engine::Log::Info("sandbox: init");
    Deliver([](SandboxSdkProxyClient& self) { self.onInitSuccess_.Raise(&self, Api::EventArgs::Empty()); });
}

Text SandboxSdkProxyClient::GetConfig() { return sandbox_->config().config; }
Text SandboxSdkProxyClient::GetChannel() { return sandbox_->config().channel; }

// Serves both Pay and CheckPay, so a listener gets the same three events for a payment and for a
// check. The configuration is read when the outcome runs, not when the choice is made.
void SandboxSdkProxyClient::RaisePay(SheetChoice choice) {
    Deliver([choice](SandboxSdkProxyClient& self) {
        const SandboxConfig& c = self.sandbox_->config();
        switch (choice) {
            case SheetChoice::Succeed: self.onPaySuccess_.Raise(&self, Api::EventArgs::Empty()); break;
            case SheetChoice::Fail: {
                auto args = std::make_shared<Api::FailedEventArgs>();
                args->Code = c.failureCode;
                args->Message = c.failureMessage;
                self.onPayFailure_.Raise(&self, args);
                break;
            }
            case SheetChoice::Cancel: self.onPayCanceled_.Raise(&self, Api::EventArgs::Empty()); break;
        }
    });
}

void SandboxSdkProxyClient::RaiseExcode(SheetChoice choice) {
    Deliver([choice](SandboxSdkProxyClient& self) {
        const SandboxConfig& c = self.sandbox_->config();
        switch (choice) {
            case SheetChoice::Succeed: {
                auto reward = std::make_shared<Api::Reward>();
                // The configured JSON text travels whole in Type; the reward's other members keep
                // their defaults.
                reward->Type = c.excodeResult;
                self.onExcodeSuccess_.Raise(&self, reward);
                break;
            }
            case SheetChoice::Fail: {
                auto args = std::make_shared<Api::FailedEventArgs>();
                // Code keeps its default here, because failureCode belongs to pay failures.
                args->Message = c.failureMessage;
                self.onExcodeFailure_.Raise(&self, args);
                break;
            }
            case SheetChoice::Cancel: self.onExcodeCanceled_.Raise(&self, Api::EventArgs::Empty()); break;
        }
    });
}

// The member pointer lets payments and exchange codes share the same three paths, each ending in
// one call of `raise`. A fixed mode is tested before the presenter, so scripted answers work with
// no presenter at all.
void SandboxSdkProxyClient::AnswerSheet(AnswerMode mode, SheetRequest request, const char* what,
                                        void (SandboxSdkProxyClient::*raise)(SheetChoice)) {
    if (mode != AnswerMode::Ask) return (this->*raise)(ChoiceOf(mode));
    if (sandbox_->presenter() == nullptr) {
        engine::Log::Warn(fmt::format("sandbox: nobody to ask, the {} is cancelled", what));
        return (this->*raise)(SheetChoice::Cancel);
    }
    std::weak_ptr<SandboxSdkProxyClient> weak = weak_from_this();
    // The sheet may stay open longer than the client lives, so the client is locked when the
    // player answers, and again in Deliver when the outcome runs.
    sandbox_->presenter()->ShowPaymentSheet(request, [weak, raise](SheetChoice choice) {
        if (auto self = weak.lock()) (self.get()->*raise)(choice);
    });
}

void SandboxSdkProxyClient::Pay(std::int32_t payId, const Text& payCode, const Text& payName, std::int32_t payPrice) {
    engine::Log::Info(fmt::format("sandbox: pay {} {} {} {}", payId, Show(payCode), Show(payName), payPrice));
    // The sheet's title falls back from the name to the code, then to an empty text. The price
    // counts hundredths: 605 is shown as 6.05 and 600 as 6.00.
    SheetRequest request{SheetRequest::Kind::Pay, payName.value_or(payCode.value_or("")),
                         fmt::format("{}.{:02}", payPrice / 100, std::abs(payPrice % 100))};
    AnswerSheet(sandbox_->config().pay, std::move(request), "payment", &SandboxSdkProxyClient::RaisePay);
}

void SandboxSdkProxyClient::CheckPay(std::int32_t payId, const Text& payCode) {
    engine::Log::Info(fmt::format("sandbox: check_pay {} {}", payId, Show(payCode)));
    SheetRequest request{SheetRequest::Kind::CheckPay, payCode.value_or(""), ""};
    AnswerSheet(sandbox_->config().checkPay, std::move(request), "payment", &SandboxSdkProxyClient::RaisePay);
}

void SandboxSdkProxyClient::Exit() {
    engine::Log::Info("sandbox: exit dialog");
    std::weak_ptr<SandboxSdkProxyClient> weak = weak_from_this();
    // One callable serves the fixed answer, the missing presenter and the dialog, so all three
    // raise their event the same way.
    auto answer = [weak](bool confirm) {
        if (auto self = weak.lock())
            self->Deliver([confirm](SandboxSdkProxyClient& s) {
                (confirm ? s.onExitConfirm_ : s.onExitCancel_).Raise(&s, Api::EventArgs::Empty());
            });
    };
    AnswerMode mode = sandbox_->config().exit;
    // The dialog knows only yes and no: Succeed confirms, while Fail and Cancel both dismiss it.
    if (mode != AnswerMode::Ask) return answer(mode == AnswerMode::Succeed);
    if (sandbox_->presenter() == nullptr) {
        engine::Log::Warn("sandbox: nobody to ask, the exit dialog is dismissed");
        return answer(false);
    }
    sandbox_->presenter()->ShowExitDialog(answer);
}

void SandboxSdkProxyClient::ExCode() {
    engine::Log::Info("sandbox: excode");
    // The empty title makes the sheet ask about an exchange code without naming one.
    SheetRequest request{SheetRequest::Kind::Excode, "", ""};
    AnswerSheet(sandbox_->config().excode, std::move(request), "exchange code", &SandboxSdkProxyClient::RaiseExcode);
}

void SandboxSdkProxyClient::ExCode(const Text& code) {
    engine::Log::Info(fmt::format("sandbox: excode {}", Show(code)));
    SheetRequest request{SheetRequest::Kind::Excode, code.value_or(""), ""};
    AnswerSheet(sandbox_->config().excode, std::move(request), "exchange code", &SandboxSdkProxyClient::RaiseExcode);
}

// The first entry with the id wins if the file repeats it. An unknown id gives a
// default-constructed pay point, not an error.
Api::PayPoint SandboxSdkProxyClient::GetPayPoint(std::int32_t payId) {
    for (const Api::PayPoint& p : sandbox_->config().payPoints)
        if (p.id == payId) return p;
    return {};
}

std::vector<Api::PayPoint> SandboxSdkProxyClient::GetPayPoints() { return sandbox_->config().payPoints; }

void SandboxSdkProxyClient::OpenTerms() { engine::Log::Info("sandbox: open terms"); }
void SandboxSdkProxyClient::OpenPrivacy() { engine::Log::Info("sandbox: open privacy"); }

// A missing key, an unknown key and an empty stored value all give `defVal`, which may itself be
// null. A key listed with "" therefore acts as if it were not in the file.
Text SandboxSdkProxyClient::GetAppInfo(const Text& k, const Text& defVal) {
    if (!k) return defVal;
    const auto& info = sandbox_->config().appInfo;
    auto it = info.find(*k);
    return it == info.end() || it->second.empty() ? defVal : Text(it->second);
}

void SandboxSdkProxyClient::OnMoreGames() { engine::Log::Info("sandbox: more games"); }
Text SandboxSdkProxyClient::GetAppName() { return sandbox_->config().appName; }
Text SandboxSdkProxyClient::GetPackageName() { return sandbox_->config().packageName; }
Text SandboxSdkProxyClient::GetVersionName() { return sandbox_->config().versionName; }
std::int32_t SandboxSdkProxyClient::GetVersionCode() { return sandbox_->config().versionCode; }

void SandboxSdkProxyClient::LogEvent(const Text& name, const Text& data) {
    engine::Log::Info(fmt::format("sandbox: event {} {}", Show(name), Show(data)));
}

void SandboxSdkProxyClient::ShowToast(const Text& msg, std::int32_t duration) {
    engine::Log::Info(fmt::format("sandbox: toast {} {}", Show(msg), duration));
}

// Logs the same line as showing the ad, so the log does not tell a move from a show.
void SandboxSdkProxyClient::SetFloatAdPosition(Api::AdPosition position) { ShowFloatAd(position); }

void SandboxSdkProxyClient::ShowFloatAd(Api::AdPosition position) {
    engine::Log::Info(fmt::format("sandbox: float ad at {}", Api::AdPositionName(position)));
}

void SandboxSdkProxyClient::HideFloatAd() { engine::Log::Info("sandbox: float ad hidden"); }
bool SandboxSdkProxyClient::IsStartFromGameCenter() { return sandbox_->config().startFromGameCenter; }
void SandboxSdkProxyClient::StartFromGameCenter() { engine::Log::Info("sandbox: game center"); }

}  // namespace Pivra::Desktop

#pragma once
// What the desktop sandbox acts out, read from assets/sdk-sandbox.json: the channel and app
// information, the remote configuration text, the pay points, and how each kind of request
// answers: ask the player, or succeed, fail or cancel at once (for scripts and tests).
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/api/PayPoint.h"

namespace Pivra::Desktop {

/// How a sandbox request answers.
enum class AnswerMode { Ask, Succeed, Fail, Cancel };

/// "ask", "succeed", "fail", "cancel".
std::string_view AnswerModeName(AnswerMode mode);

/// A sandbox file that cannot be used; the message names the file and the problem.
class SandboxConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How one ad kind answers its loads and its shows.
struct AdAnswers {
    AnswerMode load = AnswerMode::Succeed;   ///< Ask counts as Succeed: loads have no screen
    AnswerMode show = AnswerMode::Ask;
    /// After a show (closed or failed) the next ad is ready again, as the publisher library
    /// fetches the next one itself; false keeps a shown ad spent until the game loads again.
    bool refill = true;
};

struct SandboxConfig {
    std::string channel;
    std::string appName;
    std::string packageName;
    std::string versionName;
    std::int32_t versionCode = 0;
    bool startFromGameCenter = false;
    std::string config = "{}";                   ///< remote configuration, compact JSON text
    std::map<std::string, std::string> appInfo;  ///< app information by key
    std::vector<Api::PayPoint> payPoints;

    AnswerMode pay = AnswerMode::Ask;
    AnswerMode checkPay = AnswerMode::Fail;
    AnswerMode excode = AnswerMode::Ask;
    AnswerMode exit = AnswerMode::Ask;
    AdAnswers banner, interstitial, fullScreen, rewardVideo;

    std::int32_t failureCode = -1;               ///< Code of sandbox pay failures
    std::string failureMessage;                  ///< Message of sandbox failures
    std::string rewardType;                      ///< reward of a watched rewarded video
    float rewardAmount = 1;
    std::string excodeResult = "{}";             ///< JSON text of an accepted exchange code
    double delaySeconds = 0;                     ///< real time before an outcome is raised

    /// Reads a sandbox file. Throws SandboxConfigError naming the file and the problem.
    static SandboxConfig Load(const std::filesystem::path& path);
    /// Reads sandbox JSON text; `source` names it in errors. Members left out keep the defaults
    /// above. Throws SandboxConfigError.
    static SandboxConfig Parse(std::string_view text, std::string_view source = "sandbox configuration");
};

}  // namespace Pivra::Desktop

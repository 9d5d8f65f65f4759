#pragma once
// PlayFabManager: the state of a PlayFab account login and the callbacks to run when a login
// succeeds or fails. No login flow exists in this game: the lists are never run and the other
// members keep their initial values. Found or made through Singleton. Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/utils/Singleton.h"

namespace Pivra::Utils {

class PlayFabManager : public Singleton<PlayFabManager> {
public:
    enum class LoginType : std::int32_t { Facebook = 0, CustomID = 1 };
    enum class CustomIDType : std::int32_t { DeviceUnion = 0, EveryInstall = 1 };
    using Callback = std::function<void()>;
    /// A date-time; the zero value (the epoch of the clock) stands for "never".
    using DateTime = std::chrono::system_clock::time_point;

    bool isLoggedIn = false;
    std::vector<Callback> eventsWhenLogInSuccess;
    std::vector<Callback> eventsWhenLogInFail;
    std::optional<std::string> playFabID;
    std::optional<std::string> accessToken;
    std::int32_t MaxTry = 1;
    bool isNewPlayer = true;
    DateTime lastLoginTime{};
    DateTime serverTime{};
    bool isConnectedFacebook = false;
    std::string customeIDPlus;
    /// The account's all-players segment identifier (16 upper-case hexadecimal digits); a
    /// setting of the deployment.
    std::string AllPlayersSegmentId;
    CustomIDType customIDType = CustomIDType::DeviceUnion;
    std::int32_t loginTimes = 0;

    void AddEventWhenLoginSuccess(Callback callback) { eventsWhenLogInSuccess.push_back(std::move(callback)); }
    void AddEventWhenLoginFail(Callback callback) { eventsWhenLogInFail.push_back(std::move(callback)); }
};

}  // namespace Pivra::Utils

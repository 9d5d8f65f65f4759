#pragma once
// SocialController: the social actions the studio's service facade reaches as its `Social`
// part (it finds this component under its own object). Rating and the Facebook and Instagram pages have no target in this game and do
// nothing; ShareGame saves a screenshot of the whole screen as "shared img.png" in the cache
// directory, replacing the earlier one atomically (a crash never leaves half a picture), for a
// sharing step the game does not have. Main thread only.
#include <string>

#include "engine/core/Routine.h"
#include "services/ISocialController.h"

namespace menus {

class SocialController : public Tessaro::Services::ISocialController {
public:
    /// The file ShareGame writes in the cache directory.
    static constexpr const char* kSharedImageName = "shared img.png";

    std::string iOSAppID;   ///< held for the store page; nothing reads it
    std::string url;        ///< held for the studio page; nothing reads it

    void RateGame() override {}
    void OpenFacebookPage() override {}
    void OpenInstaPage() override {}
    /// Captures the screen at the end of this frame and saves it (see above).
    void ShareGame() override;
    engine::Routine TakeSSAndShare();

    /// Screenshots saved since start.
    int sharesSaved() const { return sharesSaved_; }

private:
    int sharesSaved_ = 0;
};

}  // namespace menus

#pragma once
// The argument of the exchange-code success and of the rewarded-video reward.
#include "sdk/api/SdkEvent.h"

namespace Pivra::Api {

class Reward : public EventArgs {
public:
    Text Type;           ///< reward type, or the exchange code's result as JSON text
    double Amount = 0;   ///< reward amount (0 for exchange codes)
};

}  // namespace Pivra::Api

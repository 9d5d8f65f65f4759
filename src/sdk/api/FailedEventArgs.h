#pragma once
// The argument of every SDK failure event. The producer sets the fields after construction.
#include <cstdint>

#include "sdk/api/SdkEvent.h"

namespace Pivra::Api {

class FailedEventArgs : public EventArgs {
public:
    std::int32_t Code = 0;   ///< the SDK's failure code (0 where the SDK gives none)
    Text Message;            ///< the SDK's message; absent until set or when the SDK gave null
};

}  // namespace Pivra::Api

/*
 * Supplies one immutable empty argument record, built on first use and shared afterwards.
 */
#include "sdk/api/SdkEvent.h"

namespace Pivra::Api {

const std::shared_ptr<const EventArgs>& EventArgs::Empty() {
    static const std::shared_ptr<const EventArgs> empty = std::make_shared<const EventArgs>();
    return empty;
}

}  // namespace Pivra::Api

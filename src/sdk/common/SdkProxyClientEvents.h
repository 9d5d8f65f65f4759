#pragma once
// The nine outcome events of an SDK client, held for a client implementation and handed out
// through the accessors of ISdkProxyClient. The implementation raises them, with itself as
// sender, on whatever thread the platform reports on.
#include "sdk/common/ISdkProxyClient.h"

namespace Pivra::Common {

class SdkProxyClientEvents : public ISdkProxyClient {
public:
    Api::SdkEvent<Api::EventArgs>& OnPaySuccess() override { return onPaySuccess_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnPayFailure() override { return onPayFailure_; }
    Api::SdkEvent<Api::EventArgs>& OnPayCanceled() override { return onPayCanceled_; }
    Api::SdkEvent<Api::Reward>& OnExcodeSuccess() override { return onExcodeSuccess_; }
    Api::SdkEvent<Api::FailedEventArgs>& OnExcodeFailure() override { return onExcodeFailure_; }
    Api::SdkEvent<Api::EventArgs>& OnExcodeCanceled() override { return onExcodeCanceled_; }
    Api::SdkEvent<Api::EventArgs>& OnExitConfirm() override { return onExitConfirm_; }
    Api::SdkEvent<Api::EventArgs>& OnExitCancel() override { return onExitCancel_; }
    Api::SdkEvent<Api::EventArgs>& OnInitSuccess() override { return onInitSuccess_; }

protected:
    Api::SdkEvent<Api::EventArgs> onPaySuccess_;
    Api::SdkEvent<Api::FailedEventArgs> onPayFailure_;
    Api::SdkEvent<Api::EventArgs> onPayCanceled_;
    Api::SdkEvent<Api::Reward> onExcodeSuccess_;
    Api::SdkEvent<Api::FailedEventArgs> onExcodeFailure_;
    Api::SdkEvent<Api::EventArgs> onExcodeCanceled_;
    Api::SdkEvent<Api::EventArgs> onExitConfirm_;
    Api::SdkEvent<Api::EventArgs> onExitCancel_;
    Api::SdkEvent<Api::EventArgs> onInitSuccess_;
};

}  // namespace Pivra::Common

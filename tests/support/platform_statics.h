#pragma once
// Needs platform_net.
#include "platform/net/advertisement_receiver.h"
#include "platform/net/aws_wrapper.h"
#include "platform/net/badge_controller.h"
#include "platform/net/current_crewer.h"
#include "platform/net/event_manager_base.h"
#include "platform/net/web_comms.h"

namespace testing_support {

// The platform client's static state as every platform test starts from: no backend address,
// the test keys ("transport-key" for the transport, "backend-key" for the backend calls),
// logging on, no cache, nobody listening for replies, nobody signed in, no crewer, no events
// and no badges loading.
inline void ResetPlatformStatics() {
    using namespace Tarkel;
    Net::AWSWrapper::rootUrl = "";
    Net::AWSWrapper::apiKey = "transport-key";
    Net::AWSWrapper::isUseApiKey = true;
    Net::AWSWrapper::isCache = false;
    Net::AWSWrapper::isLog = true;
    Net::AWSWrapper::timeOut = 30;
    Net::AWSWrapper::onApiCallFinished.Clear();

    Net::WebComms::UnInit();
    Net::WebComms::SetKey("backend-key");
    Net::WebComms::accessToken.reset();
    Net::WebComms::refreshToken.reset();
    Net::WebComms::loginCode = Net::WebComms::getProfileCode = 0;
    Net::WebComms::registerGameCode = Net::WebComms::eventCode = 0;
    Net::WebComms::loggingIn = false;
    Net::WebComms::loginReplyStatus = Net::WebComms::profileReplyStatus = 0;
    Net::AdvertisementReceiver::current = nullptr;

    Jobyard::CurrentCrewer::emailAddr.reset();
    Jobyard::CurrentCrewer::firstName.reset();
    Jobyard::CurrentCrewer::lastName.reset();
    Jobyard::CurrentCrewer::zipCode.reset();
    Jobyard::CurrentCrewer::zipCodeLocServ.reset();
    Jobyard::CurrentCrewer::crid.reset();
    Jobyard::EventManagerBase::eventVars.clear();
    Jobyard::EventManagerBase::beenInitilized = false;
    Jobyard::EventManagerBase::UIManagerShouldShowBadges = false;
    Jobyard::BadgeController::loadingBadges = false;
}

}  // namespace testing_support

#pragma once

#include <string>

#include "engine/core/component.h"

namespace Tarkel::Jobyard::UI {

// A link on a button or an ad window: Launch opens URL in the in-app web view (the scene object
// "WebViewPanel", made from the UI/WebViewPanel prefab when the scene has none), or in the system
// browser when `raw` is set. With zipCodeRedirect the platform page gets the player's postal code
// (threeDigitZip, only when longer than 4 characters) and access token (crewerToken). Only http
// and https links are followed.
class OpenURL : public engine::Component {
    GB_COMPONENT(OpenURL, engine::Component)
public:
    std::string URL;
    std::string pageTitle;
    bool zipCodeRedirect = false;
    bool raw = false;
    GB_FIELDS(URL, pageTitle, zipCodeRedirect, raw)
    GB_METHODS(Launch)

    void Launch();

    // URL with the platform's query parameters added as zipCodeRedirect asks for them.
    static std::string WithPlayerParameters(const std::string& url, const std::string& zipCode,
                                            const std::string& token);
};

}  // namespace Tarkel::Jobyard::UI

namespace Tarkel::Jobyard {
using UI::OpenURL;
}  // namespace Tarkel::Jobyard

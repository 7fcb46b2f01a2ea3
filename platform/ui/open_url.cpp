/*
 * Turns the configured link into an opened page. Launch encodes spaces, checks that the result is
 * a web address, then picks a route: the system browser for raw links, otherwise the web view
 * panel, with the system browser as the fallback when there is no panel. The postal code and token
 * are added only after the raw exit, so a raw link leaves without them.
 */
#include "platform/ui/open_url.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/io/desktop.h"
#include "engine/reflect/prefab_library.h"
#include "platform/net/current_crewer.h"
#include "platform/net/web_comms.h"
#include "platform/ui/web_view_controller.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(OpenURL);

namespace {

// Query values are percent-encoded so a postal code or token cannot add parameters of its own.
std::string EncodeQueryValue(const std::string& value) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Reading bytes as unsigned keeps c >> 4 within 0 to 15 for non-ASCII text too; '&' (0x26)
    // becomes "%26".
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

void AddParameter(std::string& url, const char* name, const std::string& value) {
    // The first parameter opens the query with '?', and later ones, or any added to a link that
    // already has a query, join with '&'.
    url += url.find('?') == std::string::npos ? "?" : "&";
    url += name;
    url += "=";
    url += EncodeQueryValue(value);
}

}  // namespace

std::string OpenURL::WithPlayerParameters(const std::string& url, const std::string& zipCode,
                                          const std::string& token) {
    std::string out = url;
    if (!zipCode.empty() && zipCode.size() > 4) AddParameter(out, "threeDigitZip", zipCode);
    // Added even when empty, so a missing token still leaves "crewerToken=" in the address.
    AddParameter(out, "crewerToken", token);
    return out;
}

void OpenURL::Launch() {
    // Spaces are the one thing a designer's link may hold that a browser takes encoded.
    std::string url;
    for (char c : URL) {
        if (c == ' ')
            url += "%20";
        else
            url.push_back(c);
    }
    if (!engine::IsWebPageUrl(url)) {
        engine::Log::Warning("Not opening a link that is not an http(s) address: " + engine::UrlForLog(url));
        return;
    }
    if (raw) {
        engine::Desktop::OpenInSystemBrowser(url);
        return;
    }
    if (zipCodeRedirect) {
        url = WithPlayerParameters(url, CurrentCrewer::GetZipCode().value_or(""),
                                   Net::WebComms::accessToken.value_or(""));
    }
    WebViewController* controller = WebViewController::Find();
    if (!controller) {
        engine::Log::Warning("No web view panel; opening the link in the system browser");
        engine::Desktop::OpenInSystemBrowser(url);
        return;
    }
    // zipCodeRedirect doubles as the private flag, because it decides whether the address carries
    // the token.
    controller->OpenURL(url, pageTitle, zipCodeRedirect);
}

}  // namespace Tarkel::Jobyard::UI

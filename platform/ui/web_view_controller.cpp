// The web view panel. The page itself is drawn by the web view program (engine/io's
// WebViewProcess), a window of its own laid over the game's; the panel is the game's UI around
// it: the fade, the title bar and the close button. A page goes closed → loading (panel shown,
// web view hidden) → shown (its load finished) → closed. A load that finishes after the close
// button leaves the web view hidden.
#include "platform/ui/web_view_controller.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/desktop.h"
#include "engine/reflect/prefab_library.h"

namespace Tarkel::Jobyard::UI {

GB_REGISTER_COMPONENT(WebViewController);

namespace {

std::string SpacesEncoded(const std::string& url) {
    std::string out;
    for (char c : url) {
        if (c == ' ')
            out += "%20";
        else
            out.push_back(c);
    }
    return out;
}

engine::SceneObject* RootOf(engine::SceneObject& object, int levels) {
    engine::Transform* t = &object.transform();
    for (int i = 0; i < levels && t->parent(); ++i) t = t->parent();
    return &t->sceneObject();
}

}  // namespace

void WebViewController::Awake() {
    if (instance && instance.Get() != this) {
        engine::Destroy(RootOf(sceneObject(), 2));
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(RootOf(sceneObject(), 2));
}

void WebViewController::Start() { SetMargins(); }

void WebViewController::OnDestroy() {
    if (webView) webView->Close();
    if (instance.Get() == this) instance = nullptr;
}

WebViewController* WebViewController::Find() {
    if (engine::SceneObject* panel = engine::SceneObject::Find("WebViewPanel")) {
        if (auto* controller = panel->GetComponent<WebViewController>()) return controller;
    }
    if (instance) return instance.Get();
    engine::SceneObject* prefab = engine::PrefabLibrary::Get("UI/WebViewPanel");
    if (!prefab) return nullptr;
    engine::SceneObject* made = engine::Instantiate(*prefab);
    if (!made) return nullptr;
    return instance ? instance.Get() : nullptr;
}

engine::WebViewMargins WebViewController::Margins() const {
    engine::WebViewMargins margins;
    const float scale = webViewCanvas ? webViewCanvas->scaleFactor : 1.0f;
    float top = 0.0f;
    if (header) top = std::floor(header->rect().height * scale);
    const float pixelHeight = static_cast<float>(engine::Screen::height);
    if (safeArea) top += std::floor(pixelHeight - safeArea->anchorMax().y * pixelHeight);
    margins.top = static_cast<int>(top);
    return margins;
}

void WebViewController::SetMargins() {
    if (webView) webView->Place(Margins());
}

void WebViewController::OpenURL(const std::string& url, const std::string& title, bool privateUrl) {
    const std::string encoded = SpacesEncoded(url);
    if (!engine::IsWebPageUrl(encoded)) {
        engine::Log::Warning("Not opening a link that is not an http(s) address: " + engine::UrlForLog(encoded));
        return;
    }
    if (pageTitle) pageTitle->text = title;
    currentURL = encoded;
    privateURL = privateUrl;
    if (!webView) webView = std::make_shared<engine::WebViewProcess>();
    std::string why;
    if (!webView->Open(encoded, Margins(), privateUrl, &why)) {
        FallBackToBrowser(encoded, why);
        return;
    }
    if (panelTween) panelTween->Play(true);
    closedWebview = false;
    // Rotation follows the device on phones; a desktop window keeps its shape.
    SetMargins();
}

void WebViewController::FallBackToBrowser(const std::string& url, const std::string& reason) {
    static bool warned = false;
    if (!warned) {
        warned = true;
        engine::Log::Warning("The in-app web view cannot start (" + reason + "); links open in the system browser");
    }
    closedWebview = true;
    engine::Desktop::OpenInSystemBrowser(url);
}

void WebViewController::Update() {
    if (!webView) return;
    SetMargins();
    for (const engine::WebViewEvent& event : webView->Poll()) {
        switch (event.kind) {
            case engine::WebViewEvent::Kind::Ready:
                break;
            case engine::WebViewEvent::Kind::Loaded:
                engine::Log::Info("CallOnLoaded[" + engine::UrlForLog(event.text) + "]");
                if (!webView->Visible() && !closedWebview) webView->SetVisible(true);
                break;
            case engine::WebViewEvent::Kind::Error:
                engine::Log::Info("CallOnError[" + engine::UrlForLog(event.text) + "]");
                break;
            case engine::WebViewEvent::Kind::Message:
                engine::Log::Info("CallFromJS[" + event.text + "]");
                break;
            case engine::WebViewEvent::Kind::Ended:
                if (!closedWebview) {
                    // The web view went away with the panel open (it could not show the page
                    // here): the page goes to the system browser instead.
                    const std::string url = currentURL;
                    if (panelTween) panelTween->Play(false);
                    FallBackToBrowser(url, event.text);
                    currentURL = "";
                }
                break;
        }
    }
}

void WebViewController::CloseWebButton_OnClick() {
    if (webView) {
        webView->SetVisible(false);
        webView->Close();
    }
    if (panelTween) panelTween->Play(false);
    closedWebview = true;
    currentURL = "";
}

void WebViewController::OpenURLInBrowser() {
    if (currentURL.empty()) return;
    engine::Desktop::OpenInSystemBrowser(currentURL);
}

}  // namespace Tarkel::Jobyard::UI

#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/web_view_process.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/text.h"
#include "platform/util/tween/tween_alpha_jy.h"

namespace Tarkel::Jobyard::UI {

// The web view panel (the object "WebViewPanel" of the UI/WebViewPanel prefab): a title bar with
// the page's title and a close button, and below it the in-app web view laid over the game's
// window. The panel survives scene loads; a second one removes itself. Where the web view cannot
// start (no web view program, no window), pages open in the system browser and the panel stays
// closed; that is warned about once.
class WebViewController : public engine::Component {
    GB_COMPONENT(WebViewController, engine::Component)
public:
    static inline engine::Handle<WebViewController> instance;

    engine::Handle<TweenAlpha_JY> panelTween;
    engine::Handle<engine::Text> pageTitle;
    engine::Handle<engine::RectTransform> header;
    engine::Handle<engine::RectTransform> safeArea;
    engine::Handle<engine::Canvas> webViewCanvas;
    bool gameIsHorizontal = true;
    GB_FIELDS(panelTween, pageTitle, header, safeArea, webViewCanvas, gameIsHorizontal)
    GB_METHODS(CloseWebButton_OnClick, OpenURLInBrowser)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows a page. privateUrl: the address carries the player's token (kept off command lines
    // and out of the log).
    void OpenURL(const std::string& url, const std::string& title, bool privateUrl = false);
    void CloseWebButton_OnClick();
    void OpenURLInBrowser();

    // The live panel, made from the UI/WebViewPanel prefab when the scene has none; nullptr when
    // that cannot be built.
    static WebViewController* Find();

    const std::string& CurrentURL() const { return currentURL; }
    bool Closed() const { return closedWebview; }
    bool WebViewShown() const { return webView && webView->Visible(); }
    bool WebViewRunning() const { return webView && webView->Running(); }
    // Top margin of the web view in pixels: the title bar and the band above the safe area.
    engine::WebViewMargins Margins() const;

private:
    void SetMargins();
    void FallBackToBrowser(const std::string& url, const std::string& reason);

    // Made on the first page; a clone of the panel starts without one (it is made in OpenURL).
    std::shared_ptr<engine::WebViewProcess> webView;
    bool closedWebview = true;
    bool privateURL = false;
    std::string currentURL;
};

}  // namespace Tarkel::Jobyard::UI

namespace Tarkel::Jobyard {
using UI::WebViewController;
}  // namespace Tarkel::Jobyard

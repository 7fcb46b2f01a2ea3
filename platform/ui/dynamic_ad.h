#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "platform/net/json_text.h"

namespace Tarkel::Jobyard {

// An ad slot: a designer-given advertisement id (AdID) and default content, replaced by the
// platform's reply for that id once the scene's DynamicAdManager has one. Pictures arrive after
// the text (they are downloaded); until then the slot shows what it showed before. The default
// pictures are texture names ("" for none). Tapping a slot opens the scene's ad window.
class DynamicAd : public engine::Component {
    GB_COMPONENT(DynamicAd, engine::Component)
public:
    std::string defaultMainImage;
    std::string defaultSecondaryImage;
    std::string defaultText;
    std::string defaultSponsorURL;
    std::string AdID;
    GB_FIELDS(defaultMainImage, defaultSecondaryImage, defaultText, defaultSponsorURL, AdID)
    GB_METHODS(OnInteract)

    std::shared_ptr<engine::Texture> loadedMainImage;
    std::shared_ptr<engine::Texture> loadedSecondaryImage;
    std::string loadedText;
    std::string loadedSponsorURL;
    Net::Json data;

    void Start() override;
    virtual void LogIn() {}
    virtual void LogOut() { SetToDefaults(); }
    virtual void SetToDefaults();
    // The "data" object of the platform's reply for this slot's id.
    virtual void ProcessReturnData(const Net::Json& reply);
    virtual void SetMainTexture(std::shared_ptr<engine::Texture> texture);
    virtual void SetSecondaryTexture(std::shared_ptr<engine::Texture> texture);
    // Opens the ad window for this slot (nothing when the slot has nothing to show).
    void OnInteract();

    // True when the slot has text, a picture or a link to show.
    bool HasContent() const;

protected:
    static std::shared_ptr<engine::Texture> NamedTexture(const std::string& name);
};

}  // namespace Tarkel::Jobyard

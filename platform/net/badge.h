#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace Tarkel::Jobyard {

// A badge the backend awarded: texts in English and Spanish (the _sp fields) and its picture.
struct Badge {
    std::string title;
    std::string title_sp;
    std::string desc;
    std::string desc_sp;
    std::shared_ptr<engine::Texture> image;  // none until fetched, or when fetching failed

    Badge(std::string title_, std::string desc_, std::string title_sp_, std::string desc_sp_,
          std::shared_ptr<engine::Texture> image_)
        : title(std::move(title_)),
          title_sp(std::move(title_sp_)),
          desc(std::move(desc_)),
          desc_sp(std::move(desc_sp_)),
          image(std::move(image_)) {}
};

}  // namespace Tarkel::Jobyard

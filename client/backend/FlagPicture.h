#pragma once
// A country flag as the app shows it: the picture's name (the upper-case country code, or
// "EMPTY" for the blank one) and its pixels. `resource` is the resource name an Image can show
// by name ("Flags/DK"); empty for a picture that is not a resource.

#include "platform/ui/Texture.h"

#include <memory>
#include <string>

class FlagPicture {
public:
    std::string name;
    std::string resource;
    std::shared_ptr<const ui::Texture> texture;
};

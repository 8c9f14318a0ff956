#pragma once
// The desktop's clipboard through SDL (the window program's; SDL's video must be running).

#include "platform/device/Clipboard.h"

namespace window {

class SdlClipboard : public device::Clipboard {
public:
    bool SetText(const std::string& text) override;
    std::string GetText() const override;
};

}  // namespace window

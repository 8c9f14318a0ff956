#pragma once

#include <string>

namespace server {

// Whether uploaded bytes are a whole PNG or JPEG picture: decoded completely, not only sniffed,
// and at most kMaxSide pixels on each side (a small file must not unpack into gigabytes).
class ImageDecoder {
public:
    static constexpr int kMaxSide = 4096;
    static bool Decodes(const std::string& bytes);
};

}  // namespace server

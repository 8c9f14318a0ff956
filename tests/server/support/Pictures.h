#pragma once

#include <string>

namespace server::testing {

// A small real PNG; different variants give different bytes and pixels.
std::string PngBytes(int variant = 0);
// A small real JPEG.
std::string JpegBytes();

}  // namespace server::testing

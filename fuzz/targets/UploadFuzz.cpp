// The service's check of an uploaded picture (a whole decode of PNG or JPEG bytes).
//
// Property: the bytes are taken or refused; what the decoder does with them stays inside its
// memory (AddressSanitizer) and free of undefined behaviour outside the excused cases of
// fuzz/ubsan.supp.
#include <cstdint>
#include <string>

#include "server/service/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    server::ImageDecoder::Decodes(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

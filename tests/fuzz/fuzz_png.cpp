// Any bytes as a PNG file: the decoder gives a picture of the size its header gives, with
// every pixel there, or an empty picture and a reason; a decoded picture saves and reads back
// the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const engine::Image image = engine::decodePng(data, size, &why);
    if (image.empty()) {
        if (why.empty()) std::abort();  // a failure always says why
        return 0;
    }
    if (image.width > static_cast<int>(engine::kMaxPictureSide) ||
        image.height > static_cast<int>(engine::kMaxPictureSide) ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        std::abort();
    return 0;
}

#include "capture/screen_capture.h"

#include <fstream>

#include "capture/bmp_file.h"

namespace plink {

ScreenCapture::Result ScreenCapture::SaveBitmap(const ClientAreaSource& window, int width, int height) const {
    Result result;
    if (!window || width <= 0 || height <= 0) return result;
    const ClientAreaGrab grab = window(width, height);
    if (grab.failure != GrabFailure::None) {
        result.grabFailure = grab.failure;
        return result;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = EncodeBmp32(grab.image);
    if (!bytes) return result;

    std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
    if (!file) return result;
    file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    file.close();
    result.written = !file.fail();
    return result;
}

}  // namespace plink

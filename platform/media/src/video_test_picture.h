// The picture a video input shows when it has no camera and no file: colour bars that move
// and a running time code, so a viewer sees at once that the picture is live.
#pragma once

#include <cstdint>
#include <vector>

namespace media {

inline constexpr int TestPictureFramesPerSecond = 25;

// Frame number `frame` (counted from 0 at TestPictureFramesPerSecond) as width x height
// pixels, bytes blue, green, red, row 0 at the top. `bgr` is resized to fit.
void DrawTestPicture(int width, int height, std::uint64_t frame, std::vector<std::uint8_t>& bgr);

}  // namespace media

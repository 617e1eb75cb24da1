/*
 * Reads the file within a 256 MiB cap and decodes it from memory into a BGR picture; returns empty
 * with a reason in *why when either step fails.
 */
#include "picture_input.h"

#include <opencv2/imgcodecs.hpp>

#include <cstddef>
#include <vector>

#include "files/read_file.h"

namespace {

constexpr std::size_t max_picture_bytes = std::size_t{256} << 20;

}  // namespace

cv::Mat read_picture(const std::string& path, std::string* why) {
    const files::read_result file = files::read_data_file(path, max_picture_bytes, "picture file");
    if (!file.ok()) {
        *why = file.why;
        return {};
    }
    const std::vector<unsigned char> bytes(file.bytes.begin(), file.bytes.end());
    // An empty file skips imdecode and gets the same "not a picture" reason.
    cv::Mat picture = bytes.empty() ? cv::Mat() : cv::imdecode(bytes, cv::IMREAD_COLOR);
    if (picture.empty()) *why = "not a picture OpenCV decodes";
    return picture;
}

// The writers of plink-fuzz-seeds, one per family of readers. Each makes its folders
// under the root and throws std::runtime_error naming the file it could not write.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace seeds {

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// TGA and PPM pictures, into root/tga and root/ppm.
void WritePictureSeeds(const std::filesystem::path& root);
// JPEG pictures of every kind the reader decodes, into `folder`.
void WriteJpegSeeds(const std::filesystem::path& folder);
// Camera parameter files and pattern files, into root/camera_param and root/pattern.
void WriteMarkerSeeds(const std::filesystem::path& root);

}  // namespace seeds

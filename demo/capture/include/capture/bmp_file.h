// The bytes of a 32-bit BMP file: 14-byte file header, 40-byte information header, no
// colour table, rows bottom-up.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "capture/client_area.h"

namespace plink {

inline constexpr std::uint32_t BmpFileHeaderSize = 14;
inline constexpr std::uint32_t BmpInfoHeaderSize = 40;

// Nothing for an invalid picture or one too large for the format's 32-bit sizes.
std::optional<std::vector<std::uint8_t>> EncodeBmp32(const ClientAreaPixels& image);

}  // namespace plink

// One frame of a media stream, as a media source hands it to a scene's CopyMediaSample.
#pragma once

#include <cstdint>

#include "gfx/types.h"

class media_sample {
public:
    virtual ~media_sample() = default;
    // The first byte of the frame's pixels (24-bit: blue, green, red), or a failure code.
    virtual gfx::HRESULT GetPointer(std::uint8_t** data) = 0;
    // Bytes the frame holds.
    virtual long GetSize() const = 0;
};

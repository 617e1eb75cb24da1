// One frame of a media stream, as a media source hands it to a scene's CopyMediaSample.
//
// The source calls CopyMediaSample on its own thread (see dxscene's media-texture
// operations); the sample and its pixels are the source's and stay valid only during that
// call, so a scene copies what it needs before it returns and keeps no pointer into it.
#pragma once

#include <cstdint>

#include "gfx/types.h"
#include "host/export.h"

class TAVO_HOST_API media_sample {
public:
    virtual ~media_sample() = default;
    // The first byte of the frame's pixels (24-bit: blue, green, red), or a failure code.
    virtual gfx::HRESULT GetPointer(std::uint8_t** data) = 0;
    // Bytes the frame holds.
    virtual long GetSize() const = 0;
};

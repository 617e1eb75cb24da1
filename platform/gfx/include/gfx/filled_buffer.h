// Vertex and index buffers made with their contents: the create, lock, copy and unlock that
// every fixed piece of geometry needs, said once.
//
// Works through the device's own operations, so it runs on any device and the checks and
// result codes are the device's. Callers turn their vertices or indices into bytes with
// std::as_bytes(std::span(items)).
#pragma once

#include <cstddef>
#include <span>

#include "gfx/device.h"

namespace gfx {

// A buffer of exactly `contents.size()` bytes made with `usage`, `fvf` (or `format`) and
// `pool`, holding `contents`, written under one lock with `lockFlags` (LOCK_DISCARD for a
// dynamic buffer). `*buffer` gets it only once it is filled: on any failure it is left as it
// was and the failing call's code is returned (ERR_INVALIDCALL for no bytes at all, more
// than a buffer can hold or a null `buffer`).
HRESULT CreateFilledVertexBuffer(Device& device, std::span<const std::byte> contents, DWORD usage, DWORD fvf, Pool pool,
                                 Ref<VertexBuffer>* buffer, DWORD lockFlags = 0);
HRESULT CreateFilledIndexBuffer(Device& device, std::span<const std::byte> contents, DWORD usage, Format format, Pool pool,
                                Ref<IndexBuffer>* buffer, DWORD lockFlags = 0);

// Writes `contents` over the start of a buffer that is already there, under one lock with
// `lockFlags`; the bytes after them stay as they were. ERR_INVALIDCALL, with nothing locked,
// for no bytes or more than the buffer holds; otherwise the lock's or unlock's own code.
HRESULT FillBuffer(VertexBuffer& buffer, std::span<const std::byte> contents, DWORD lockFlags = 0);
HRESULT FillBuffer(IndexBuffer& buffer, std::span<const std::byte> contents, DWORD lockFlags = 0);

}  // namespace gfx

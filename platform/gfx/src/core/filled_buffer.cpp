/*
 * Creates vertex or index buffers already holding given bytes, and refills existing ones. Both
 * paths run through one Fill template: it locks exactly the bytes to write, copies them, then
 * unlocks. CreateFilled adds creation through a device-specific callback and hands the buffer out
 * only after the fill succeeds.
 */
#include "gfx/filled_buffer.h"

#include <cstring>
#include <limits>
#include <utility>

namespace gfx {

namespace {

// Only the first contents.size() bytes are locked and written; the rest of a larger buffer keeps
// what it held. If Lock fails, the error is returned without an Unlock.
template <class Buffer>
HRESULT Fill(Buffer& buffer, std::span<const std::byte> contents, DWORD lockFlags) {
    // A lock of size 0 would mean the whole buffer, not nothing.
    if (contents.empty() || contents.size() > buffer.Length()) return ERR_INVALIDCALL;
    void* data = nullptr;
    // The cast is lossless because the size was checked against Length() above.
    if (const HRESULT hr = buffer.Lock(0, static_cast<UINT>(contents.size()), &data, lockFlags); Failed(hr)) return hr;
    std::memcpy(data, contents.data(), contents.size());
    return buffer.Unlock();
}

// `create(length, &made)` makes the buffer; a buffer that could not be filled is dropped, so
// the caller never holds one with contents other than those it gave.
template <class Buffer, class Create>
HRESULT CreateFilled(std::span<const std::byte> contents, Ref<Buffer>* buffer, DWORD lockFlags, Create create) {
    // The size is checked against UINT before being narrowed for the device call, so an oversized
    // span fails instead of wrapping around.
    if (!buffer || contents.size() > std::numeric_limits<UINT>::max()) return ERR_INVALIDCALL;
    Ref<Buffer> made;
    if (const HRESULT hr = create(static_cast<UINT>(contents.size()), &made); Failed(hr)) return hr;
    // On failure made goes out of scope and the new buffer is dropped; *buffer is left as it was.
    if (const HRESULT hr = Fill(*made, contents, lockFlags); Failed(hr)) return hr;
    *buffer = std::move(made);
    return S_OK;
}

}  // namespace

HRESULT CreateFilledVertexBuffer(Device& device, std::span<const std::byte> contents, DWORD usage, DWORD fvf, Pool pool,
                                 Ref<VertexBuffer>* buffer, DWORD lockFlags) {
    // The lambda captures by reference and is called before CreateFilled returns, so the captured
    // parameters are still alive.
    return CreateFilled(contents, buffer, lockFlags, [&](UINT length, Ref<VertexBuffer>* made) {
        return device.CreateVertexBuffer(length, usage, fvf, pool, made);
    });
}

HRESULT CreateFilledIndexBuffer(Device& device, std::span<const std::byte> contents, DWORD usage, Format format, Pool pool,
                                Ref<IndexBuffer>* buffer, DWORD lockFlags) {
    return CreateFilled(contents, buffer, lockFlags, [&](UINT length, Ref<IndexBuffer>* made) {
        return device.CreateIndexBuffer(length, usage, format, pool, made);
    });
}

HRESULT FillBuffer(VertexBuffer& buffer, std::span<const std::byte> contents, DWORD lockFlags) {
    return Fill(buffer, contents, lockFlags);
}

HRESULT FillBuffer(IndexBuffer& buffer, std::span<const std::byte> contents, DWORD lockFlags) {
    return Fill(buffer, contents, lockFlags);
}

}  // namespace gfx

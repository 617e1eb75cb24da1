// What the flag's tests share: the wave's formulas, a device that enlarges textures to
// powers of two, samples of 24-bit frames, and reading a texture back.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "gfx/memory_device.h"
#include "host/media_sample.h"
#include "object_flag.h"

namespace flag_test {

// Where a vertex of the flag should be, from the wave's definition: t in half seconds,
// column i of the 99 placed ones, the top or the bottom edge.
struct expected_vertex {
    double x, y, z, nx, ny, nz;
};
inline expected_vertex wave_at(double t, int i, bool top) {
    constexpr double pi = std::numbers::pi;
    const double amplitude = 0.4 + 0.1 * (1.0 + std::cos(2.0 * t));
    const double theta = 2.0 * pi * i / 99.0;
    const double phase = 0.99 * theta + t + (top ? 0.0 : pi / 2.0);
    return {theta - pi, (top ? 1.0 : -1.0) * 0.75 * pi, amplitude * std::sin(phase), 1.0, 0.0,
            -amplitude * 0.99 * std::cos(phase)};
}

inline std::vector<object_flag::flag_vertex> read_strip(object_flag& flag) {
    std::vector<object_flag::flag_vertex> v(200);
    void* bytes = nullptr;
    if (gfx::Failed(flag.vertices->Lock(0, 0, &bytes, gfx::LOCK_READONLY))) return {};
    std::memcpy(v.data(), bytes, 200 * sizeof(object_flag::flag_vertex));
    flag.vertices->Unlock();
    return v;
}

// A device in memory that, like many real ones, makes textures a power of two wide and high.
class power_of_two_device : public gfx::MemoryDevice {
protected:
    gfx::HRESULT DoCreateTexture(gfx::UINT width, gfx::UINT height, gfx::UINT levels, gfx::DWORD usage, gfx::Format format,
                                 gfx::Pool pool, gfx::Ref<gfx::Texture>* texture) override {
        return MemoryDevice::DoCreateTexture(std::bit_ceil(width), std::bit_ceil(height), levels, usage, format, pool, texture);
    }
};

// Bytes that end where an inaccessible page starts, so reading one byte past them fails
// loudly instead of quietly.
class guarded_bytes {
public:
    explicit guarded_bytes(size_t size) : size_(size) {
        const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        pages_ = (size + page - 1) / page * page + page;
        void* m = ::mmap(nullptr, pages_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = static_cast<std::uint8_t*>(m);
        ::mprotect(base_ + pages_ - page, page, PROT_NONE);
        data_ = base_ + pages_ - page - size;
    }
    ~guarded_bytes() { ::munmap(base_, pages_); }
    guarded_bytes(const guarded_bytes&) = delete;
    guarded_bytes& operator=(const guarded_bytes&) = delete;
    std::uint8_t* data() { return data_; }
    size_t size() const { return size_; }

private:
    size_t size_, pages_;
    std::uint8_t* base_;
    std::uint8_t* data_;
};

// A frame's pixels: blue, green and red vary with x and y so that a misplaced pixel shows.
struct bgr {
    std::uint8_t b, g, r;
};
inline bgr pattern(int x, int y) {
    return {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(x + 3 * y), static_cast<std::uint8_t>(x ^ y)};
}

// A 24-bit frame of width x height with rows `pitch` bytes apart, in `size` guarded bytes.
class frame_sample : public media_sample {
public:
    frame_sample(int width, int height, long pitch, size_t size) : bytes_(size) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(pitch) + 3 * static_cast<size_t>(x);
                if (pitch < 0 || at + 3 > size) continue;
                const bgr p = pattern(x, y);
                bytes_.data()[at] = p.b;
                bytes_.data()[at + 1] = p.g;
                bytes_.data()[at + 2] = p.r;
            }
    }
    gfx::HRESULT GetPointer(std::uint8_t** data) override {
        *data = bytes_.data();
        return gfx::S_OK;
    }
    long GetSize() const override { return static_cast<long>(bytes_.size()); }

private:
    guarded_bytes bytes_;
};

// Level 0 of a texture as 32-bit values (A8R8G8B8) or 16-bit ones widened (A1R5G5B5).
inline std::vector<std::uint32_t> texels(gfx::Texture* texture) {
    gfx::SurfaceDesc d;
    texture->GetLevelDesc(0, &d);
    const gfx::UINT bytes = gfx::BytesPerPixel(d.format);
    std::vector<std::uint32_t> out(static_cast<size_t>(d.width) * d.height, 0);
    gfx::LockedRect l;
    if (gfx::Failed(texture->LockRect(0, &l, nullptr, gfx::LOCK_READONLY))) return {};
    for (gfx::UINT y = 0; y < d.height; ++y)
        for (gfx::UINT x = 0; x < d.width; ++x)
            std::memcpy(&out[y * d.width + x], static_cast<const std::uint8_t*>(l.pBits) + y * l.Pitch + x * bytes, bytes);
    texture->UnlockRect(0);
    return out;
}

// Fills level 0 with one value.
inline void fill(gfx::Texture* texture, std::uint32_t value) {
    gfx::SurfaceDesc d;
    texture->GetLevelDesc(0, &d);
    const gfx::UINT bytes = gfx::BytesPerPixel(d.format);
    gfx::LockedRect l;
    if (gfx::Failed(texture->LockRect(0, &l, nullptr, 0))) return;
    for (gfx::UINT y = 0; y < d.height; ++y)
        for (gfx::UINT x = 0; x < d.width; ++x) std::memcpy(static_cast<std::uint8_t*>(l.pBits) + y * l.Pitch + x * bytes, &value, bytes);
    texture->UnlockRect(0);
}

}  // namespace flag_test

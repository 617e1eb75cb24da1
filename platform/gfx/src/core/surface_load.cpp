/*
 * Copies a rectangle of one surface into a rectangle of another, converting between a small set of
 * pixel formats and resampling with the chosen filter. Each source pixel is decoded to a 32-bit
 * ARGB colour and split into four float channels, with colour-keyed pixels replaced by transparent
 * black. Rows are resampled horizontally into an intermediate buffer while the source is locked
 * read-only. That buffer is then resampled vertically and encoded into the destination. AxisTaps
 * precomputes the source range and weights for every output column and every output row, so both
 * passes share one separable filter. The read lock ends with its block, before the destination is
 * locked.
 */
#include "gfx/surface_load.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/device.h"

namespace gfx {

namespace {

using Pixel = std::array<float, 4>;  // a, r, g, b, each 0..255

// The formats that both Decode and Encode handle; any other format on either side makes
// LoadSurfaceFromSurface return ERR_INVALIDCALL before anything is locked.
bool Loadable(Format f) {
    switch (f) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8:
    case FMT_R8G8B8:
    case FMT_R5G6B5:
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5:
    case FMT_L8: return true;
    default: return false;
    }
}

// An n-bit field widened to 8 bits, so that all ones stays all ones.
constexpr DWORD Widen(DWORD v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); }

// memcpy reads two possibly unaligned bytes without breaking aliasing rules, and the value comes
// out in the host's byte order.
std::uint16_t Read16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Write16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

// Returns ARGB with alpha in the top byte; the 8-bit-per-channel formats hold B, G, R (and A) in
// that byte order. For example, R5G6B5 0xF800 has a red field of 31, and Widen(31, 5) = 248 | 7 =
// 255, so it decodes to 0xFFFF0000.
Color Decode(Format f, const std::uint8_t* p) {
    switch (f) {
    case FMT_A8R8G8B8: return DWORD{p[3]} << 24 | DWORD{p[2]} << 16 | DWORD{p[1]} << 8 | p[0];
    case FMT_X8R8G8B8:
    case FMT_R8G8B8: return 0xFF000000u | DWORD{p[2]} << 16 | DWORD{p[1]} << 8 | p[0];
    case FMT_R5G6B5: {
        const DWORD v = Read16(p);
        return 0xFF000000u | Widen(v >> 11 & 0x1F, 5) << 16 | Widen(v >> 5 & 0x3F, 6) << 8 | Widen(v & 0x1F, 5);
    }
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5: {
        const DWORD v = Read16(p);
        // The single alpha bit becomes 0 or 0xFF, and X1R5G5B5 is always opaque whatever its top
        // bit holds.
        const DWORD a = f == FMT_X1R5G5B5 || (v & 0x8000) ? 0xFFu : 0u;
        return a << 24 | Widen(v >> 10 & 0x1F, 5) << 16 | Widen(v >> 5 & 0x1F, 5) << 8 | Widen(v & 0x1F, 5);
    }
    // The grey level is copied into all three colour bytes, so 0x80 decodes to 0xFF808080.
    case FMT_L8: return 0xFF000000u | DWORD{p[0]} * 0x010101u;
    default: return 0;
    }
}

// The reverse of Decode, but narrowing to 5 or 6 bits drops the low bits instead of rounding, so
// 0xF8 and 0xFF both give the 5-bit value 31.
void Encode(Format f, Color c, std::uint8_t* p) {
    const DWORD a = c >> 24, r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    switch (f) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8:
        p[0] = static_cast<std::uint8_t>(b);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
        p[3] = static_cast<std::uint8_t>(f == FMT_A8R8G8B8 ? a : 0xFF);
        break;
    case FMT_R8G8B8:
        p[0] = static_cast<std::uint8_t>(b);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
        break;
    // For example, pure red r = 255 gives 31 << 11 = 0xF800.
    case FMT_R5G6B5: Write16(p, static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)); break;
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5: {
        // The colour's 8-bit alpha sets the one-bit alpha only from 0x80 upward.
        const DWORD top = f == FMT_X1R5G5B5 || a >= 0x80 ? 0x8000u : 0u;
        Write16(p, static_cast<std::uint16_t>(top | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3));
        break;
    }
    // Luminance weights 0.299, 0.587 and 0.114 scaled by 1000, with +500 rounding to nearest;
    // white gives 255500 / 1000 = 255, so the result always fits a byte.
    case FMT_L8: p[0] = static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000); break;
    default: break;
    }
}

// Channels come out in the a, r, g, b order of Pixel.
Pixel ToPixel(Color c) {
    return {static_cast<float>(c >> 24), static_cast<float>(c >> 16 & 0xFF), static_cast<float>(c >> 8 & 0xFF),
            static_cast<float>(c & 0xFF)};
}

// Each channel is rounded and clamped to 0..255 before it is shifted in, so float error in a
// filtered sum cannot spill into a neighbouring byte. Taking a, r, g, b in order rebuilds ARGB.
Color ToColor(const Pixel& p) {
    Color c = 0;
    for (const float v : p) c = c << 8 | static_cast<DWORD>(std::clamp(std::lround(v), 0l, 255l));
    return c;
}

// The source pixels a destination pixel is made of, with their weights (summing to 1).
struct Taps {
    // The index, within the source rectangle, of the source pixel that weights[0] applies to;
    // weights[k] applies to first + k.
    long first = 0;
    std::vector<float> weights;
};

// One axis: `from` source pixels resampled to `to` destination pixels.
std::vector<Taps> AxisTaps(long from, long to, LoadFilter filter) {
    std::vector<Taps> taps(static_cast<size_t>(to));
    // Source pixels per destination pixel: above 1 when shrinking, below 1 when enlarging.
    const double scale = static_cast<double>(from) / static_cast<double>(to);
    for (long x = 0; x < to; ++x) {
        Taps& t = taps[static_cast<size_t>(x)];
        // No scaling: a one-to-one copy. The caller has already clamped `to` to `from` for this
        // filter, so x is a valid source index.
        if (filter == LoadFilter::None) {
            t.first = x;
            t.weights = {1.0f};
            continue;
        }
        if (filter == LoadFilter::Point) {
            // Takes the source pixel under the destination pixel's centre. With from = 4 and to =
            // 2 the scale is 2, so x = 0 takes pixel 1 and x = 1 takes pixel 3. The min guards
            // against rounding past the last pixel.
            t.first = std::min(static_cast<long>((static_cast<double>(x) + 0.5) * scale), from - 1);
            t.weights = {1.0f};
            continue;
        }
        // A tent around the destination pixel's centre, in source pixels.
        const double centre = (static_cast<double>(x) + 0.5) * scale - 0.5;
        // Linear always uses a radius of one source pixel. Triangle widens the radius to the scale
        // when shrinking, so every source pixel in the span contributes; when enlarging, the two
        // filters match.
        const double radius = filter == LoadFilter::Linear ? 1.0 : std::max(1.0, scale);
        // The tent's end points carry zero weight and are skipped in the loop below.
        const auto lo = static_cast<long>(std::ceil(centre - radius));
        const auto hi = static_cast<long>(std::floor(centre + radius));
        // The weights cover only the clamped range, and taps that fall off either edge are folded
        // onto the edge pixel.
        t.first = std::clamp(lo, 0l, from - 1);
        const long last = std::clamp(hi, 0l, from - 1);
        t.weights.assign(static_cast<size_t>(last - t.first + 1), 0.0f);
        double sum = 0;
        for (long s = lo; s <= hi; ++s) {
            const double w = 1.0 - std::fabs(static_cast<double>(s) - centre) / radius;
            if (w <= 0) continue;
            // Beyond the edge the edge pixel stands in.
            t.weights[static_cast<size_t>(std::clamp(s, 0l, from - 1) - t.first)] += static_cast<float>(w);
            sum += w;
        }
        // Normalising makes the weights sum to 1. With from = 2 and to = 4, x = 0 gives centre =
        // -0.25, lo = -1 and hi = 0. Tap -1 has weight 0.25 and folds onto pixel 0, and tap 0 has
        // 0.75, so the result is the single weight 1.0 on pixel 0.
        for (float& w : t.weights) w = static_cast<float>(static_cast<double>(w) / sum);
    }
    return taps;
}

struct Area {
    long width = 0, height = 0;
};

// The rectangle must be non-empty and lie within the surface; right and bottom are exclusive.
bool Inside(const Rect& r, const SurfaceDesc& d) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= static_cast<long>(d.width) &&
           r.bottom <= static_cast<long>(d.height);
}

// A surface locked for the length of a scope.
class LockedSurface {
public:
    // The lock result is stored instead of thrown, and Row must be used only after Result()
    // reports success.
    LockedSurface(Surface* surface, const Rect& rect, DWORD flags) : surface_(surface) {
        result_ = surface_->LockRect(&locked_, &rect, flags);
    }
    // Unlocks only a lock that succeeded, so an early return after a failed lock makes no unlock
    // call.
    ~LockedSurface() {
        if (Succeeded(result_)) surface_->UnlockRect();
    }
    LockedSurface(const LockedSurface&) = delete;
    LockedSurface& operator=(const LockedSurface&) = delete;

    HRESULT Result() const { return result_; }
    // y counts from the top of the locked rectangle, and the pitch is in bytes, so rows are
    // stepped by Pitch and not by width times pixel size.
    std::uint8_t* Row(long y) const { return static_cast<std::uint8_t*>(locked_.pBits) + y * locked_.Pitch; }

private:
    Surface* surface_;
    LockedRect locked_;
    HRESULT result_;
};

}  // namespace

// A null surface, or the same surface on both sides, is refused.
HRESULT LoadSurfaceFromSurface(Surface* destination, const Rect* destinationRect, Surface* source, const Rect* sourceRect,
                               LoadFilter filter, Color colorKey) {
    if (!destination || !source || destination == source) return ERR_INVALIDCALL;
    switch (filter) {
    case LoadFilter::None:
    case LoadFilter::Point:
    case LoadFilter::Linear:
    case LoadFilter::Triangle: break;
    // Default resolves to Triangle.
    case LoadFilter::Default: filter = LoadFilter::Triangle; break;
    default: return ERR_INVALIDCALL;
    }
    const SurfaceDesc& to = destination->Desc();
    const SurfaceDesc& from = source->Desc();
    if (!Loadable(to.format) || !Loadable(from.format)) return ERR_INVALIDCALL;
    // A null rectangle stands for the whole surface.
    const Rect toRect = destinationRect ? *destinationRect : Rect{0, 0, static_cast<long>(to.width), static_cast<long>(to.height)};
    const Rect fromRect = sourceRect ? *sourceRect : Rect{0, 0, static_cast<long>(from.width), static_cast<long>(from.height)};
    if (!Inside(toRect, to) || !Inside(fromRect, from)) return ERR_INVALIDCALL;

    const Area in{fromRect.right - fromRect.left, fromRect.bottom - fromRect.top};
    Area out{toRect.right - toRect.left, toRect.bottom - toRect.top};
    // Without a filter nothing is scaled: only the overlap of the two sizes is copied, from the
    // top left, and the rest of the destination rectangle is left as it was.
    if (filter == LoadFilter::None) out = {std::min(in.width, out.width), std::min(in.height, out.height)};
    const std::vector<Taps> columns = AxisTaps(in.width, out.width, filter);
    const std::vector<Taps> rows = AxisTaps(in.height, out.height, filter);

    // The source rows, keyed and widened, then resampled across: out.width x in.height.
    std::vector<Pixel> across(static_cast<size_t>(out.width * in.height));
    {
        // This lock lives only inside the enclosing block, so it is released before the
        // destination is locked below.
        const LockedSurface read(source, fromRect, LOCK_READONLY);
        if (Failed(read.Result())) return read.Result();
        const UINT bytes = BytesPerPixel(from.format);
        std::vector<Pixel> row(static_cast<size_t>(in.width));
        for (long y = 0; y < in.height; ++y) {
            const std::uint8_t* p = read.Row(y);
            for (long x = 0; x < in.width; ++x) {
                const Color c = Decode(from.format, p + x * bytes);
                // A zero colorKey turns keying off. Matching pixels become all-zero before
                // filtering, so their neighbours blend toward transparent. The key is compared
                // against the decoded ARGB, so for formats without alpha it needs 0xFF alpha to
                // match anything.
                row[static_cast<size_t>(x)] = colorKey != 0 && c == colorKey ? Pixel{} : ToPixel(c);
            }
            // The horizontal pass, done row by row while the decoded row is still at hand.
            for (long x = 0; x < out.width; ++x) {
                const Taps& t = columns[static_cast<size_t>(x)];
                Pixel sum{};
                for (size_t k = 0; k < t.weights.size(); ++k)
                    for (size_t ch = 0; ch < 4; ++ch) sum[ch] += t.weights[k] * row[static_cast<size_t>(t.first) + k][ch];
                across[static_cast<size_t>(y * out.width + x)] = sum;
            }
        }
    }

    // If the lock fails, its error is returned and the destination is left untouched.
    const LockedSurface write(destination, toRect, 0);
    if (Failed(write.Result())) return write.Result();
    const UINT bytes = BytesPerPixel(to.format);
    for (long y = 0; y < out.height; ++y) {
        // The vertical taps index rows of `across`, which is already out.width wide.
        const Taps& t = rows[static_cast<size_t>(y)];
        std::uint8_t* p = write.Row(y);
        for (long x = 0; x < out.width; ++x) {
            Pixel sum{};
            for (size_t k = 0; k < t.weights.size(); ++k)
                for (size_t ch = 0; ch < 4; ++ch)
                    sum[ch] += t.weights[k] * across[static_cast<size_t>((t.first + static_cast<long>(k)) * out.width + x)][ch];
            Encode(to.format, ToColor(sum), p + x * bytes);
        }
    }
    return S_OK;
}

}  // namespace gfx

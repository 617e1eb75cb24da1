// The merge grid's candidates side by side (index, position, size), tested a group at a
// time: is a candidate within a box around the searching drop, and do the two sizes add up
// to less than the limit?
//
// Most candidates a search looks at fail. Four of them are tested with one packed SSE2
// instruction per step of the test (x86-64 baseline), which costs less than a compare and a
// hard-to-predict branch for each. For four lanes per register the copies are floats (the
// position in texels, the size), so the test is coarse: its box and its limit are widened by
// more than float rounding can move a value, and it never refuses a candidate that passes the
// same test in doubles (for positions within a float's range, 10^38 texels). The few it lets
// through get the exact test in doubles from the caller, so the search's answer is exactly
// that of a scan in doubles.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plink {

class CandidateLanes {
public:
    // Candidates tested at once; a group may read past the last slot (Resize pads).
    static constexpr std::uint32_t Width = 4;

    // Room for `count` slots and the padding a group after the last one reads; the padding
    // never passes (infinite size).
    void Resize(std::size_t count) {
        const std::size_t padded = count + Width - 1;
        index.resize(padded, 0);
        u_.resize(padded, 0.0f);
        v_.resize(padded, 0.0f);
        size_.resize(padded, 0.0f);
        std::fill(size_.begin() + static_cast<std::ptrdiff_t>(count), size_.end(), Excluded);
    }
    // Slot k: a drop at (u, v) in texels (its texture coordinates times N) and its size.
    void Set(std::uint32_t k, std::uint32_t drop, double u, double v, double size) {
        index[k] = drop;
        u_[k] = static_cast<float>(u);
        v_[k] = static_cast<float>(v);
        size_[k] = static_cast<float>(size);
    }
    void SetSize(std::uint32_t k, double size) { size_[k] = static_cast<float>(size); }
    // Slot k passes no test until SetSize.
    void Exclude(std::uint32_t k) { size_[k] = Excluded; }

    // The box of a float test that lets through every candidate within `wide` texels (in
    // doubles) of a probe no farther than `magnitude` texels from the origin. A float keeps a
    // value to 2^-24 of itself, the difference of two floats again: 2^-20 of the magnitudes
    // involved covers all three roundings with room to spare.
    static float CoarseWide(double wide, double magnitude) {
        return static_cast<float>(wide + (magnitude + wide + 1.0) * 0x1p-20);
    }
    // The same for the size test: sums below `limit` in doubles stay below it in floats.
    static float CoarseLimit(double limit) { return static_cast<float>(limit + 0x1p-20); }

    // What a search tests the slots against, in the lanes' precision: a candidate passes when
    // |u - pu| <= wide and |v - pv| <= wide (in texels) and size + probe size < limit, with
    // wide and limit from CoarseWide and CoarseLimit.
    struct Probe {
        Probe(float pu, float pv, float wide, double probeSize, float limit);
#if defined(__SSE2__)
        __m128 u, v, wide, size, limit, magnitude;  // magnitude: every bit but the sign
#else
        float u, v, wide, size, limit;
#endif
    };
    // The probe of the drop in slot k, from its own copies of its position.
    Probe ProbeFrom(std::uint32_t k, float wide, double probeSize, float limit) const {
        return Probe(u_[k], v_[k], wide, probeSize, limit);
    }

    // Bit l set when slot k + l passes the probe.
    unsigned Near(std::uint32_t k, const Probe& p) const;

    std::vector<std::uint32_t> index;  // the drop each slot holds

private:
    static constexpr float Excluded = std::numeric_limits<float>::infinity();
    std::vector<float> u_, v_, size_;
};

#if defined(__SSE2__)
inline CandidateLanes::Probe::Probe(float pu, float pv, float boxWide, double probeSize, float sizeLimit)
    : u(_mm_set1_ps(pu)),
      v(_mm_set1_ps(pv)),
      wide(_mm_set1_ps(boxWide)),
      size(_mm_set1_ps(static_cast<float>(probeSize))),
      limit(_mm_set1_ps(sizeLimit)),
      magnitude(_mm_castsi128_ps(_mm_set1_epi32(INT32_MAX))) {}

inline unsigned CandidateLanes::Near(std::uint32_t k, const Probe& p) const {
    const __m128 du = _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(u_.data() + k), p.u), p.magnitude);
    const __m128 dv = _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(v_.data() + k), p.v), p.magnitude);
    const __m128 sum = _mm_add_ps(_mm_loadu_ps(size_.data() + k), p.size);
    const __m128 inBox = _mm_cmple_ps(_mm_max_ps(du, dv), p.wide);
    return static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(inBox, _mm_cmplt_ps(sum, p.limit))));
}
#else
inline CandidateLanes::Probe::Probe(float pu, float pv, float boxWide, double probeSize, float sizeLimit)
    : u(pu), v(pv), wide(boxWide), size(static_cast<float>(probeSize)), limit(sizeLimit) {}

inline unsigned CandidateLanes::Near(std::uint32_t k, const Probe& p) const {
    unsigned bits = 0;
    for (std::uint32_t l = 0; l < Width; ++l) {
        const bool near = std::abs(u_[k + l] - p.u) <= p.wide && std::abs(v_[k + l] - p.v) <= p.wide &&
                          size_[k + l] + p.size < p.limit;
        bits |= static_cast<unsigned>(near) << l;
    }
    return bits;
}
#endif

}  // namespace plink

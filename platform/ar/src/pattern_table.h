// The loaded patterns, ready for comparison: each orientation as a vector of its 768 values
// less their mean, scaled to unit length, so a comparison is one dot product.
#pragma once

#include <array>
#include <string>

#include "ar/ar.h"
#include "ar/pattern.h"

namespace ar::detail {

// Below this correlation a square is not taken for any pattern.
inline constexpr double min_confidence = 0.5;

class pattern_table {
public:
    static constexpr int values = pattern_side * pattern_side * 3;
    using vector = std::array<float, values>;

    // The lowest free id, or -1 with the reason.
    int load(const std::string& path, std::string& error);
    bool free(int id);
    bool used(int id) const { return id >= 0 && id < AR_PATT_NUM_MAX && entries_[static_cast<size_t>(id)].used; }

    struct match {
        int id = -1;
        int dir = 0;
        double cf = 0.0;
    };
    // The best pattern and orientation for a sample; id -1 below min_confidence (cf is
    // still the best correlation found).
    match best_match(const pattern_picture& sample) const;

    // Zero mean, unit length; false for a picture of one colour, which has no direction.
    static bool normalised(const pattern_picture& picture, vector& out);

private:
    struct entry {
        bool used = false;
        std::array<vector, 4> orientation{};
    };
    std::array<entry, AR_PATT_NUM_MAX> entries_{};
};

}  // namespace ar::detail

/*
 * Keeps the loaded patterns in fixed slots by id and matches samples against them by normalised
 * correlation. load reads a pattern file into the lowest free slot and stores its four
 * orientations already normalised. best_match normalises the sample the same way and takes its dot
 * product with every stored orientation, so each score lies in -1..1. The C functions at the end
 * wrap the table held in the tracker state.
 */
#include "pattern_table.h"

#include <cmath>
#include <numeric>

#include "tracker_state.h"

namespace ar::detail {

bool pattern_table::normalised(const pattern_picture& picture, vector& out) {
    double sum = 0.0;
    for (std::uint8_t v : picture.bgr) sum += v;
    const double mean = sum / values;
    double length = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double d = picture.bgr[i] - mean;
        out[i] = static_cast<float>(d);
        length += d * d;
    }
    // A uniform picture leaves every value at the mean, so the length is about zero and has no
    // direction to scale.
    if (length < 1e-9) return false;
    const float scale = static_cast<float>(1.0 / std::sqrt(length));
    for (float& v : out) v *= scale;
    return true;
}

int pattern_table::load(const std::string& path, std::string& error) {
    int id = 0;
    while (id < AR_PATT_NUM_MAX && entries_[static_cast<size_t>(id)].used) ++id;
    if (id == AR_PATT_NUM_MAX) {
        error = "cannot load \"" + path + "\": all " + std::to_string(AR_PATT_NUM_MAX) + " pattern ids are in use";
        return -1;
    }
    pattern_orientations pattern;
    if (!read_pattern_file(path, pattern, error)) return -1;
    entry e;
    for (size_t k = 0; k < 4; ++k)
        if (!normalised(pattern[k], e.orientation[k])) {
            error = "pattern file \"" + path + "\" is of one colour: nothing to recognise it by";
            return -1;
        }
    e.used = true;
    // The slot is written only after all four orientations pass, so a failed load leaves it free.
    entries_[static_cast<size_t>(id)] = e;
    return id;
}

bool pattern_table::free(int id) {
    if (!used(id)) return false;
    entries_[static_cast<size_t>(id)].used = false;
    return true;
}

pattern_table::match pattern_table::best_match(const pattern_picture& sample) const {
    match best;
    vector s;
    // A uniform sample returns id -1 with cf 0.
    if (!normalised(sample, s)) return best;
    int best_id = -1;
    for (int id = 0; id < AR_PATT_NUM_MAX; ++id) {
        const entry& e = entries_[static_cast<size_t>(id)];
        if (!e.used) continue;
        for (int k = 0; k < 4; ++k) {
            const std::array<float, values>& p = e.orientation[static_cast<size_t>(k)];
            const double cf = std::inner_product(p.begin(), p.end(), s.begin(), 0.0f);
            // A strictly greater test means ties keep the lower id and the earlier orientation.
            if (best_id < 0 || cf > best.cf) {
                best_id = id;
                best.dir = k;
                best.cf = cf;
            }
        }
    }
    // For example, a best cf of 0.62 keeps its id, while 0.45 gives id -1 but still reports 0.45.
    best.id = best.cf >= min_confidence ? best_id : -1;
    // A negative best correlation is reported as 0.
    if (best.cf < 0.0) best.cf = 0.0;
    return best;
}

}  // namespace ar::detail

int arLoadPatt(const char* filename) {
    if (!filename) return ar::detail::fail("arLoadPatt: no file name");
    std::string error;
    const int id = ar::detail::state().patterns.load(filename, error);
    if (id < 0) return ar::detail::fail("arLoadPatt: " + error);
    return id;
}

int arFreePatt(int patt_no) {
    if (!ar::detail::state().patterns.free(patt_no))
        return ar::detail::fail("arFreePatt: no pattern is loaded as id " + std::to_string(patt_no));
    // Success returns 1, not 0 like the other entry points.
    return 1;
}

// The camera parameter file: records of 136 bytes, big-endian: x size and y size as 32-bit
// integers, then the 3 x 4 projection row by row and the four lens factors as doubles.
#include <algorithm>
#include <array>
#include <cstddef>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ar/ar.h"
#include "files/read_file.h"
#include "camera_model.h"
#include "tracker_state.h"

namespace {

using ar::detail::fail;

// More records than a program has cameras is a mistake in the count.
constexpr int max_records = 16;
// Far more than max_records records take; a larger file is refused unread.
constexpr std::size_t max_param_file_bytes = std::size_t{1} << 20;
using ar::detail::state;

// Reads consecutive big-endian fields from a buffer without bounds checks, so the caller must make
// sure the bytes are there.
class big_endian_reader {
public:
    explicit big_endian_reader(const std::uint8_t* bytes) : at_(bytes) {}
    // The four bytes are read as an unsigned value and then converted, so the bytes FF FF FF FF
    // read back as -1.
    int int32() { return static_cast<int>(static_cast<std::uint32_t>(next(4))); }
    // The eight bytes are reinterpreted as the bit pattern of a double, not converted numerically.
    double float64() { return std::bit_cast<double>(next(8)); }

private:
    std::uint64_t next(int count) {
        std::uint64_t v = 0;
        // Each byte is shifted in from the right, so the first byte read ends up most significant.
        for (int i = 0; i < count; ++i) v = (v << 8) | *at_++;
        return v;
    }
    const std::uint8_t* at_;
};

// Mirrors big_endian_reader and appends each field to a growing byte vector.
class big_endian_writer {
public:
    void int32(int v) { put(static_cast<std::uint32_t>(v), 4); }
    void float64(double v) { put(std::bit_cast<std::uint64_t>(v), 8); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void put(std::uint64_t v, int count) {
        // Writes the most significant byte first, matching the order in which the reader consumes
        // bytes.
        for (int i = count - 1; i >= 0; --i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

// Reads one record in file order: the two sizes, then 12 projection values, then the four lens
// factors. That is 8 + 96 + 32 = 136 bytes.
ARParam decode(const std::uint8_t* bytes) {
    big_endian_reader in(bytes);
    ARParam p{};
    p.xsize = in.int32();
    p.ysize = in.int32();
    for (auto& row : p.mat)
        for (double& v : row) v = in.float64();
    for (double& v : p.dist_factor) v = in.float64();
    return p;
}

void encode(const ARParam& p, big_endian_writer& out) {
    out.int32(p.xsize);
    out.int32(p.ysize);
    for (const auto& row : p.mat)
        for (double v : row) out.float64(v);
    for (double v : p.dist_factor) out.float64(v);
}

std::string quoted(const char* filename) { return std::string("\"") + filename + "\""; }

}  // namespace

int arParamLoad(const char* filename, int num, ARParam* param) {
    // Capping num at max_records also bounds the number of bytes wanted below.
    if (!filename || !param || num < 1 || num > max_records)
        return fail("arParamLoad: no file name, no record or a count not in 1.." + std::to_string(max_records));
    const size_t wanted = static_cast<size_t>(num) * AR_PARAM_RECORD_SIZE;
    // Only the records asked for are read; a file may hold more.
    const files::read_result file = files::read_data_file(filename, max_param_file_bytes, "camera parameter file");
    if (!file.ok()) return fail("arParamLoad: cannot open " + quoted(filename) + ": " + file.why);
    // Copies at most the wanted bytes, so a short file yields fewer, which the next check catches.
    const std::vector<std::uint8_t> bytes(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(wanted, file.bytes.size())));
    if (bytes.size() < wanted)
        return fail("arParamLoad: " + quoted(filename) + " holds " + std::to_string(bytes.size()) + " bytes, " +
                    std::to_string(num) + " camera parameter record(s) take " + std::to_string(wanted));
    // param must have room for num records; nothing is written to it unless every record is
    // present.
    for (int i = 0; i < num; ++i) param[i] = decode(bytes.data() + static_cast<size_t>(i) * AR_PARAM_RECORD_SIZE);
    return 0;
}

int arParamSave(const char* filename, int num, const ARParam* param) {
    if (!filename || !param || num < 1) return fail("arParamSave: no file name, no record or a count below 1");
    big_endian_writer out;
    // The whole output is encoded in memory before the file is opened and truncated.
    for (int i = 0; i < num; ++i) encode(param[i], out);
    std::ofstream file(filename, std::ios::binary | std::ios::trunc);
    if (!file) return fail("arParamSave: cannot create " + quoted(filename) + ": " + std::strerror(errno));
    file.write(reinterpret_cast<const char*>(out.bytes().data()), static_cast<std::streamsize>(out.bytes().size()));
    // Closing flushes the buffer, so the check after it also catches a write that failed during
    // the flush.
    file.close();
    if (!file) return fail("arParamSave: cannot write " + quoted(filename));
    return 0;
}

// The same camera at another resolution: pixel coordinates scale by x and by y, the lens's
// centre with them; the distortion factor is per squared pixel, so it shrinks as pixels grow.
int arParamChangeSize(const ARParam* source, int xsize, int ysize, ARParam* newparam) {
    if (!source || !newparam) return fail("arParamChangeSize: no parameters");
    if (xsize <= 0 || ysize <= 0 || source->xsize <= 0 || source->ysize <= 0)
        return fail("arParamChangeSize: cannot change " + std::to_string(source->xsize) + " x " + std::to_string(source->ysize) +
                    " into " + std::to_string(xsize) + " x " + std::to_string(ysize));
    // For example, changing 640 x 480 to 320 x 240 gives sx = sy = 0.5. A centre at (320, 240)
    // becomes (160, 120), and a factor of 100 becomes 100 / 0.25 = 400.
    const double sx = static_cast<double>(xsize) / source->xsize;
    const double sy = static_cast<double>(ysize) / source->ysize;
    ARParam p = *source;
    p.xsize = xsize;
    p.ysize = ysize;
    // Only the first two rows are scaled; the third row and dist_factor[3] keep the values copied
    // from source.
    for (int c = 0; c < 4; ++c) {
        p.mat[0][c] = source->mat[0][c] * sx;
        p.mat[1][c] = source->mat[1][c] * sy;
    }
    p.dist_factor[0] = source->dist_factor[0] * sx;
    p.dist_factor[1] = source->dist_factor[1] * sy;
    p.dist_factor[2] = source->dist_factor[2] / (sx * sy);
    *newparam = p;
    return 0;
}

// Parameters become current only after unusable_reason accepts them. Caching lens_identity lets
// detection skip the lens mapping for a lens that maps points onto themselves.
int arInitCparam(const ARParam* param) {
    if (!param) return fail("arInitCparam: no parameters");
    const std::string reason = ar::detail::unusable_reason(*param);
    if (!reason.empty()) return fail("arInitCparam: " + reason);
    auto& s = state();
    s.param = *param;
    s.has_param = true;
    s.lens_identity = ar::detail::lens_is_identity(param->dist_factor);
    return 0;
}

int arParamDisp(const ARParam* param) {
    if (!param) return fail("arParamDisp: no parameters");
    std::printf("--------------------------------------\n");
    std::printf("SIZE = %d, %d\n", param->xsize, param->ysize);
    std::printf("Distortion factor = %f %f %f %f\n", param->dist_factor[0], param->dist_factor[1], param->dist_factor[2],
                param->dist_factor[3]);
    for (const auto& row : param->mat) {
        for (double v : row) std::printf("%10.5f ", v);
        std::printf("\n");
    }
    std::printf("--------------------------------------\n");
    // Flushes so the printed block appears at once even when stdout is buffered.
    std::fflush(stdout);
    return 0;
}

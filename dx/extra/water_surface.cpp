#include "water_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

#include "gfx/filled_buffer.h"
#include "water_refraction.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

// The step and the mesh are built three times on x86-64, for AVX-512, for AVX2 and for the
// plain instruction set, and the loader takes the one the processor runs: their loops then
// work on sixteen or eight vertices at a time instead of four.
#if defined(__x86_64__) && defined(__GNUC__)
#define WATER_WIDE_LOOPS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define WATER_WIDE_LOOPS
#endif

namespace {

constexpr int side = water_surface::side;
constexpr int last = side - 1;
constexpr int pool_centre = 32;

constexpr float diagonal_weight = 0.083333336f;  // 1/12
constexpr float edge_weight = 0.16666667f;       // 1/6
constexpr float pull = 0.25f;
constexpr float damping = 0.99f;
constexpr float still_speed = 0.01f;  // velocities within this are not damped

constexpr float drop_centre = 0.25f;
constexpr float drop_edge = 0.125f;
constexpr float drop_diagonal = 0.0625f;

// The live columns of each row: [first, end), empty where the circle misses the row.
struct column_span {
    int first = 0;
    int end = 0;
};

constexpr std::array<column_span, side> pool_spans() {
    std::array<column_span, side> spans{};
    for (int r = 0; r < side; ++r) {
        int first = side;
        int end = 0;
        for (int c = 0; c < side; ++c)
            if (water_surface::in_pool(r, c)) {
                first = std::min(first, c);
                end = c + 1;
            }
        if (first < end) spans[static_cast<size_t>(r)] = {first, end};
    }
    return spans;
}

constexpr std::array<column_span, side> spans = pool_spans();

// The live pool lies well inside the grid, so its cells' neighbours never wrap around and
// the velocity step can read them straight.
static_assert(spans[0].first == spans[0].end && spans[last].first == spans[last].end);
static_assert(spans[pool_centre].first > 1 && spans[pool_centre].end < last);

template <size_t N>
float sum_of(const std::array<float, N>& terms) {
    // Eight running sums side by side, which the compiler can keep in vector registers.
    static_assert(N % 8 == 0);
    std::array<float, 8> lanes{};
    for (size_t k = 0; k < N; k += 8)
        for (size_t j = 0; j < 8; ++j) lanes[j] += terms[k + j];
    float total = 0;
    for (const float lane : lanes) total += lane;
    return total;
}

// Factor a of every refraction row on its own, for the per-vertex lookups. (Factor b is
// one constant for every row and the alpha a formula.)
std::array<float, tavo_water::refraction_rows> factors_a(const tavo_water::refraction_rows_t& rows) {
    std::array<float, tavo_water::refraction_rows> a{};
    for (size_t i = 0; i < rows.size(); ++i) a[i] = rows[i].a;
    return a;
}

// Picks table[rows[k]] for the 64 columns of a row. Where the processor gathers, the
// values are stored a whole vector at a time: stored one by one, the loop that then reads
// them as vectors would wait for every single store.
using row_lookup = void (*)(const float* table, const int* rows, float* out);

void look_up_one_by_one(const float* table, const int* rows, float* out) {
    for (size_t k = 0; k < side; ++k) out[k] = table[rows[k]];
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx512f"))) void look_up_sixteen_at_once(const float* table, const int* rows, float* out) {
    for (size_t k = 0; k < side; k += 16)
        // The masked form, with every lane on: the plain one starts from an undefined register,
        // which this compiler's headers warn about.
        _mm512_storeu_ps(out + k, _mm512_mask_i32gather_ps(_mm512_setzero_ps(), 0xFFFF, _mm512_loadu_si512(rows + k), table, sizeof(float)));
}

__attribute__((target("avx2"))) void look_up_eight_at_once(const float* table, const int* rows, float* out) {
    for (size_t k = 0; k < side; k += 8)
        _mm256_storeu_ps(out + k,
                         _mm256_i32gather_ps(table, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + k)), sizeof(float)));
}
#endif

// The same choice the loader makes between the builds of the mesh loops.
row_lookup best_row_lookup() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return look_up_sixteen_at_once;
    if (__builtin_cpu_supports("avx2")) return look_up_eight_at_once;
#endif
    return look_up_one_by_one;
}

std::array<float, side> filled(float value) {
    std::array<float, side> out;
    out.fill(value);
    return out;
}

#if defined(__GNUC__) && !defined(__clang__)
#define WATER_INLINE [[gnu::always_inline]] inline
#else
#define WATER_INLINE inline
#endif

// A row of vertices from one array per field. The first eight fields of eight vertices are
// turned from eight field rows into eight vertex rows in registers and stored 32 bytes at
// a time; one store per field and vertex is what made the write the slowest part of the
// mesh. The last field (v) follows each vertex on its own.
WATER_INLINE void write_vertices(water_vertex* out, const std::array<const float*, 6>& floats, const gfx::DWORD* alpha, const float* tu,
                                 const float* tv) {
    static_assert(offsetof(water_vertex, diffuse) == 6 * sizeof(float) && offsetof(water_vertex, u) == 7 * sizeof(float) &&
                  offsetof(water_vertex, v) == 8 * sizeof(float));
    static_assert(side % 8 == 0);
#if defined(__GNUC__) && !defined(__clang__)
    using lanes = std::uint32_t __attribute__((vector_size(32)));
    using picks = std::int32_t __attribute__((vector_size(32)));
    constexpr picks low_pairs = {0, 8, 1, 9, 4, 12, 5, 13};
    constexpr picks high_pairs = {2, 10, 3, 11, 6, 14, 7, 15};
    constexpr picks low_quads = {0, 1, 8, 9, 4, 5, 12, 13};
    constexpr picks high_quads = {2, 3, 10, 11, 6, 7, 14, 15};
    constexpr picks low_halves = {0, 1, 2, 3, 8, 9, 10, 11};
    constexpr picks high_halves = {4, 5, 6, 7, 12, 13, 14, 15};
    for (size_t k = 0; k < side; k += 8) {
        lanes f0, f1, f2, f3, f4, f5, f6, f7;
        std::memcpy(&f0, floats[0] + k, sizeof(lanes));
        std::memcpy(&f1, floats[1] + k, sizeof(lanes));
        std::memcpy(&f2, floats[2] + k, sizeof(lanes));
        std::memcpy(&f3, floats[3] + k, sizeof(lanes));
        std::memcpy(&f4, floats[4] + k, sizeof(lanes));
        std::memcpy(&f5, floats[5] + k, sizeof(lanes));
        std::memcpy(&f6, alpha + k, sizeof(lanes));
        std::memcpy(&f7, tu + k, sizeof(lanes));
        const lanes p0 = __builtin_shuffle(f0, f1, low_pairs);
        const lanes p1 = __builtin_shuffle(f0, f1, high_pairs);
        const lanes p2 = __builtin_shuffle(f2, f3, low_pairs);
        const lanes p3 = __builtin_shuffle(f2, f3, high_pairs);
        const lanes p4 = __builtin_shuffle(f4, f5, low_pairs);
        const lanes p5 = __builtin_shuffle(f4, f5, high_pairs);
        const lanes p6 = __builtin_shuffle(f6, f7, low_pairs);
        const lanes p7 = __builtin_shuffle(f6, f7, high_pairs);
        const lanes q0 = __builtin_shuffle(p0, p2, low_quads);   // vertices 0 and 4, fields 0-3
        const lanes q1 = __builtin_shuffle(p0, p2, high_quads);  // 1 and 5
        const lanes q2 = __builtin_shuffle(p1, p3, low_quads);   // 2 and 6
        const lanes q3 = __builtin_shuffle(p1, p3, high_quads);  // 3 and 7
        const lanes q4 = __builtin_shuffle(p4, p6, low_quads);   // the same, fields 4-7
        const lanes q5 = __builtin_shuffle(p4, p6, high_quads);
        const lanes q6 = __builtin_shuffle(p5, p7, low_quads);
        const lanes q7 = __builtin_shuffle(p5, p7, high_quads);
        water_vertex* const to = out + k;
        const lanes v0 = __builtin_shuffle(q0, q4, low_halves);
        const lanes v1 = __builtin_shuffle(q1, q5, low_halves);
        const lanes v2 = __builtin_shuffle(q2, q6, low_halves);
        const lanes v3 = __builtin_shuffle(q3, q7, low_halves);
        const lanes v4 = __builtin_shuffle(q0, q4, high_halves);
        const lanes v5 = __builtin_shuffle(q1, q5, high_halves);
        const lanes v6 = __builtin_shuffle(q2, q6, high_halves);
        const lanes v7 = __builtin_shuffle(q3, q7, high_halves);
        std::memcpy(&to[0], &v0, sizeof(lanes));
        std::memcpy(&to[1], &v1, sizeof(lanes));
        std::memcpy(&to[2], &v2, sizeof(lanes));
        std::memcpy(&to[3], &v3, sizeof(lanes));
        std::memcpy(&to[4], &v4, sizeof(lanes));
        std::memcpy(&to[5], &v5, sizeof(lanes));
        std::memcpy(&to[6], &v6, sizeof(lanes));
        std::memcpy(&to[7], &v7, sizeof(lanes));
        for (size_t j = 0; j < 8; ++j) to[j].v = tv[k + j];
    }
#else
    for (size_t k = 0; k < side; ++k) {
        water_vertex& v = out[k];
        v.x = floats[0][k];
        v.y = floats[1][k];
        v.z = floats[2][k];
        v.nx = floats[3][k];
        v.ny = floats[4][k];
        v.nz = floats[5][k];
        v.diffuse = alpha[k];
        v.u = tu[k];
        v.v = tv[k];
    }
#endif
}

}  // namespace

water_surface::water_surface() : picker_([] { return std::rand(); }) {}

water_surface::~water_surface() = default;

water_surface::HRESULT water_surface::create(float size, float depth) {
    size_ = size;
    depth_ = depth;
    inverse_size_ = 1.0f / size;
    tavo_water::refraction_table();
    if (heights_) return gfx::S_OK;
    std::unique_ptr<float[]> heights(new (std::nothrow) float[cells + 2 * spare]());
    std::unique_ptr<float[]> velocities(new (std::nothrow) float[cells]());
    std::unique_ptr<float[]> before(new (std::nothrow) float[cells + 2 * spare]());
    if (!heights || !velocities || !before) return gfx::E_OUTOFMEMORY;
    heights_ = std::move(heights);
    velocities_ = std::move(velocities);
    before_ = std::move(before);
    return gfx::S_OK;
}

water_surface::HRESULT water_surface::set_device(gfx::Device* device) {
    if (device != device_) {
        vertices_.Reset();
        indices_.Reset();
    }
    device_ = device;
    return gfx::S_OK;
}

water_surface::HRESULT water_surface::make_indices() {
    std::array<std::uint16_t, index_count> strip{};
    tavo_water::write_strip(strip);
    // Kept only once filled, so a buffer that could not be filled is made again.
    return gfx::CreateFilledIndexBuffer(*device_, std::as_bytes(std::span(strip)), gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY, gfx::FMT_INDEX16,
                                        gfx::POOL_DEFAULT, &indices_, gfx::LOCK_DISCARD);
}

water_surface::HRESULT water_surface::make_vertices() {
    return device_->CreateVertexBuffer(cells * sizeof(water_vertex), gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY, fvf,
                                       gfx::POOL_DEFAULT, &vertices_);
}

water_surface::HRESULT water_surface::restore() {
    if (!device_) return gfx::ERR_INVALIDCALL;
    if (!indices_)
        if (const HRESULT hr = make_indices(); gfx::Failed(hr)) return hr;
    if (!vertices_)
        if (const HRESULT hr = make_vertices(); gfx::Failed(hr)) return hr;
    return gfx::S_OK;
}

void water_surface::set_cell_picker(std::function<int()> picker) {
    picker_ = picker ? std::move(picker) : std::function<int()>([] { return std::rand(); });
}

water_surface::HRESULT water_surface::add_drop() {
    const int column = picker_() & last;
    const int row = picker_() & last;
    add_drop_at(row, column);
    return gfx::S_OK;
}

void water_surface::add_drop_at(int row, int column) {
    if (!velocities_) return;
    constexpr int edges[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    constexpr int diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    velocities_[index_of(row, column)] -= drop_centre;
    for (const auto& [dr, dc] : edges) velocities_[index_of(row + dr, column + dc)] -= drop_edge;
    for (const auto& [dr, dc] : diagonals) velocities_[index_of(row + dr, column + dc)] -= drop_diagonal;
}

void water_surface::set_cell(int row, int column, float height, float velocity) {
    heights_[spare + index_of(row, column)] = height;
    velocities_[index_of(row, column)] = velocity;
}

WATER_WIDE_LOOPS void water_surface::step() {
    if (!heights_) return;
    float* const h = heights_.get() + spare;
    float* const v = velocities_.get();

    // Row by row as one scan would go: the dead cells left of the pool are stilled before
    // the live cells of their row read them, the ones to its right after, so a live cell
    // sees its dead neighbours above and to the left already flat and the others as they
    // were.
    double sum = 0;
    for (int r = 0; r < side; ++r) {
        float* const row_h = h + r * side;
        float* const row_v = v + r * side;
        const column_span span = spans[static_cast<size_t>(r)];
        std::fill(row_h, row_h + span.first, 0.0f);
        std::fill(row_v, row_v + span.first, 0.0f);
        if (span.first < span.end) {
            const float* const above = row_h - side;
            const float* const below = row_h + side;
            // Every column but the outermost two (dead in every row) as if it were live, so
            // the loop runs in vector registers; only the live cells keep the result.
            std::array<float, side> terms{};
            std::array<float, side> speeds;
            for (size_t c = 1; c < side - 1; ++c) {
                const float diagonal = above[c - 1] + above[c + 1] + below[c - 1] + below[c + 1];
                const float edge = row_h[c - 1] + row_h[c + 1] + above[c] + below[c];
                const float target = diagonal * diagonal_weight + edge * edge_weight;
                float speed = row_v[c];
                speed = (speed > still_speed || speed < -still_speed) ? speed * damping : speed;
                speed += (target - row_h[c]) * pull;
                speeds[c] = speed;
            }
            for (int c = span.first; c < span.end; ++c) {
                const size_t k = static_cast<size_t>(c);
                row_v[c] = speeds[k];
                terms[k] = row_h[c] + speeds[k];
            }
            sum += static_cast<double>(sum_of(terms));
        }
        const int end = std::max(span.first, span.end);
        std::fill(row_h + end, row_h + side, 0.0f);
        std::fill(row_v + end, row_v + side, 0.0f);
    }
    mean_height_ = static_cast<float>(sum / cells);

    // The new heights go into the other grid, which then takes the place of this one: the
    // heights as this step found them stay behind, for the normals, without a copy.
    const float mean = mean_height_;
    float* const next = before_.get() + spare;
    for (int i = 0; i < cells; ++i) next[i] = h[i] + v[i] - mean;
    std::swap(heights_, before_);
}

WATER_WIDE_LOOPS void water_surface::write_mesh(water_vertex* out, const gfx::Vec3& eye) const {
    if (!heights_) return;
    const float* const now = heights_.get() + spare;
    const float* const was = before_.get() + spare;
    static const std::array<float, tavo_water::refraction_rows> factor_a_of_row = factors_a(tavo_water::refraction_table());
    static const row_lookup look_up = best_row_lookup();
    const float half = size_ * 0.5f;
    const float spacing = size_ / static_cast<float>(last);
    // What depends on the column alone, found once for every row.
    std::array<float, side> xs, eye_dx, eye_dx2, xs2;
    for (size_t k = 0; k < side; ++k) {
        xs[k] = -half + static_cast<float>(k) * spacing;
        eye_dx[k] = eye.x - xs[k];
        eye_dx2[k] = eye_dx[k] * eye_dx[k];
        xs2[k] = xs[k] * xs[k];
    }

    // The normals read the neighbours as a single scan that stepped and meshed each cell in
    // turn would find them: the cells before this one in row order at their new height,
    // the cells after it at the height they had before the step. So the rows above come
    // from the new heights and the rows below from the old (row 0's upper neighbour is
    // row 63, still old; row 63's lower one is row 0, already new), and in the cell's own
    // row the left neighbour is new and the right one old, again but for the wrap.
    for (int r = 0; r < side; ++r) {
        const float* const above = (r == 0 ? was : now) + ((r - 1) & last) * side;
        const float* const below = (r == last ? now : was) + ((r + 1) & last) * side;
        const float* const here = now + r * side;
        const float* const here_before = was + r * side;
        const float z = -half + static_cast<float>(r) * spacing;
        const float eye_dz = eye.z - z;
        const float eye_dz2 = eye_dz * eye_dz;
        const float z2 = z * z;
        std::array<float, side> nx, ny, nz, ex, ey, ez, cosine;
        // The normal and the view at column k from the sums of the heights in the columns
        // left and right of it and in the rows above and below it.
        const auto view_and_normal = [&](size_t k, float west, float east, float north, float south) {
            const float gx = west - east;
            const float gz = north - south;
            const float n_scale = 1.0f / std::sqrt(gx * gx + 1.0f + gz * gz);
            nx[k] = gx * n_scale;
            ny[k] = n_scale;
            nz[k] = gz * n_scale;

            const float dy = eye.y - here[k];
            const float e_scale = 1.0f / std::sqrt(eye_dx2[k] + dy * dy + eye_dz2);
            ex[k] = eye_dx[k] * e_scale;
            ey[k] = dy * e_scale;
            ez[k] = eye_dz * e_scale;
            cosine[k] = ex[k] * nx[k] + ey[k] * ny[k] + ez[k] * nz[k];
        };
        // Every column reads the grid in place, one cell to either side (past the ends of a
        // row that is the neighbouring row or a spare cell); the two outer columns, which
        // wrap around instead, are then done again.
        const float* const above_left = above - 1;
        const float* const above_right = above + 1;
        const float* const below_left = below - 1;
        const float* const below_right = below + 1;
        const float* const here_left = here - 1;
        const float* const before_right = here_before + 1;
        for (size_t k = 0; k < side; ++k)
            view_and_normal(k, above_left[k] + here_left[k] + below_left[k], above_right[k] + before_right[k] + below_right[k],
                            above_left[k] + above[k] + above_right[k], below_left[k] + below[k] + below_right[k]);
        view_and_normal(0, above[last] + here_before[last] + below[last], above[1] + here_before[1] + below[1],
                        above[last] + above[0] + above[1], below[last] + below[0] + below[1]);
        view_and_normal(last, above[last - 1] + here[last - 1] + below[last - 1], above[0] + here[0] + below[0],
                        above[last - 1] + above[last] + above[0], below[last - 1] + below[last] + below[0]);

        // The table rows, looked up apart so the arithmetic around them runs in vector
        // registers.
        std::array<float, side> factor_a;
        std::array<gfx::DWORD, side> alpha;
        std::array<int, side> rows;
        for (size_t k = 0; k < side; ++k) {
            rows[k] = tavo_water::refraction_row(cosine[k]);
            alpha[k] = tavo_water::refraction_alpha(rows[k]);
        }
        look_up(factor_a_of_row.data(), rows.data(), factor_a.data());

        // Where the refracted ray leaves the bowl (the far side of the sphere); outside the
        // bowl the coordinates lie straight below the vertex.
        std::array<float, side> tu, tv;
        for (int c = 0; c < side; ++c) {
            const size_t k = static_cast<size_t>(c);
            const float dx = (nx[k] * factor_a[k] + ex[k]) * tavo_water::refraction_factor_b;
            const float dy = (ny[k] * factor_a[k] + ey[k]) * tavo_water::refraction_factor_b;
            const float dz = (nz[k] * factor_a[k] + ez[k]) * tavo_water::refraction_factor_b;
            const float px = xs[k];
            const float py = here[c] - bowl_centre_height;
            const float pz = z;
            const float g = xs2[k] + py * py + z2 - bowl_radius * bowl_radius;
            const float b = 2.0f * (dx * px + dy * py + dz * pz);
            // Inside the bowl (g < 0) the root is of a positive number.
            const float root = std::sqrt(std::fabs(b * b - 4.0f * g));
            const float far = (root - b) * 0.5f;
            const float t = g < 0.0f ? far : 0.0f;
            tu[k] = (px + dx * t) * inverse_size_ + 0.5f;
            tv[k] = (pz + dz * t) * inverse_size_ + 0.5f;
        }

        const std::array<float, side> zs = filled(z);
        write_vertices(out + r * side, {xs.data(), here, zs.data(), nx.data(), ny.data(), nz.data()}, alpha.data(), tu.data(), tv.data());
    }
}

water_surface::HRESULT water_surface::update(const gfx::Vec3& eye) {
    step();
    if (!vertices_) return gfx::ERR_INVALIDCALL;
    void* bytes = nullptr;
    if (const HRESULT hr = vertices_->Lock(0, 0, &bytes, gfx::LOCK_DISCARD); gfx::Failed(hr)) return hr;
    write_mesh(static_cast<water_vertex*>(bytes), eye);
    return vertices_->Unlock();
}

water_surface::HRESULT water_surface::draw() {
    if (!device_ || !vertices_ || !indices_) return gfx::ERR_INVALIDCALL;
    if (const HRESULT hr = device_->SetFVF(fvf); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = device_->SetStreamSource(0, vertices_, 0, sizeof(water_vertex)); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = device_->SetIndices(indices_); gfx::Failed(hr)) return hr;
    return device_->DrawIndexedPrimitive(gfx::PT_TRIANGLESTRIP, 0, 0, cells, 0, tavo_water::strip_triangles);
}

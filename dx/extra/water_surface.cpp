#include "water_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "water_refraction.h"

// The step and the mesh are built twice on x86-64, for AVX2 and for the plain instruction
// set, and the loader takes the one the processor runs: their loops then work on eight
// vertices at a time instead of four.
#if defined(__x86_64__) && defined(__GNUC__)
#define WATER_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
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

}  // namespace

water_surface::water_surface() : picker_([] { return std::rand(); }) {}

water_surface::~water_surface() = default;

water_surface::HRESULT water_surface::create(float size, float depth) {
    size_ = size;
    depth_ = depth;
    inverse_size_ = 1.0f / size;
    tavo_water::refraction_table();
    if (heights_) return gfx::S_OK;
    std::unique_ptr<float[]> heights(new (std::nothrow) float[cells]());
    std::unique_ptr<float[]> velocities(new (std::nothrow) float[cells]());
    std::unique_ptr<float[]> before(new (std::nothrow) float[cells]());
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
    gfx::Ref<gfx::IndexBuffer> made;
    if (const HRESULT hr = device_->CreateIndexBuffer(index_count * sizeof(std::uint16_t), gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY,
                                                      gfx::FMT_INDEX16, gfx::POOL_DEFAULT, &made);
        gfx::Failed(hr))
        return hr;
    void* bytes = nullptr;
    if (const HRESULT hr = made->Lock(0, 0, &bytes, gfx::LOCK_DISCARD); gfx::Failed(hr)) return hr;
    tavo_water::write_strip(std::span<std::uint16_t, index_count>(static_cast<std::uint16_t*>(bytes), index_count));
    if (const HRESULT hr = made->Unlock(); gfx::Failed(hr)) return hr;
    // Kept only once filled, so a buffer that could not be filled is made again.
    indices_ = std::move(made);
    return gfx::S_OK;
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
    heights_[index_of(row, column)] = height;
    velocities_[index_of(row, column)] = velocity;
}

WATER_WIDE_LOOPS void water_surface::step() {
    if (!heights_) return;
    float* const h = heights_.get();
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

    std::memcpy(before_.get(), h, cells * sizeof(float));
    const float mean = mean_height_;
    for (int i = 0; i < cells; ++i) h[i] = h[i] + v[i] - mean;
}

WATER_WIDE_LOOPS void water_surface::write_mesh(water_vertex* out, const gfx::Vec3& eye) const {
    if (!heights_) return;
    const float* const now = heights_.get();
    const float* const was = before_.get();
    const tavo_water::refraction_rows_t& table = tavo_water::refraction_table();
    const float half = size_ * 0.5f;
    const float spacing = size_ / static_cast<float>(last);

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
        // Padded copies, so the loop below needs no wrap: x[c], x[c + 1], x[c + 2] are the
        // columns c - 1, c, c + 1.
        std::array<float, side + 2> up, down;
        up.front() = above[last];
        std::memcpy(&up[1], above, side * sizeof(float));
        up.back() = above[0];
        down.front() = below[last];
        std::memcpy(&down[1], below, side * sizeof(float));
        down.back() = below[0];
        std::array<float, side> left, right;
        left.front() = here_before[last];
        std::memcpy(&left[1], here, last * sizeof(float));
        std::memcpy(&right[0], here_before + 1, last * sizeof(float));
        right.back() = here[0];

        const float z = -half + static_cast<float>(r) * spacing;
        std::array<float, side> nx, ny, nz, ex, ey, ez, cosine;
        for (int c = 0; c < side; ++c) {
            const size_t k = static_cast<size_t>(c);
            const float west = up[k] + left[k] + down[k];
            const float east = up[k + 2] + right[k] + down[k + 2];
            const float north = up[k] + up[k + 1] + up[k + 2];
            const float south = down[k] + down[k + 1] + down[k + 2];
            const float gx = west - east;
            const float gz = north - south;
            const float n_scale = 1.0f / std::sqrt(gx * gx + 1.0f + gz * gz);
            nx[k] = gx * n_scale;
            ny[k] = n_scale;
            nz[k] = gz * n_scale;

            const float x = -half + static_cast<float>(c) * spacing;
            const float dx = eye.x - x;
            const float dy = eye.y - here[c];
            const float dz = eye.z - z;
            const float e_scale = 1.0f / std::sqrt(dx * dx + dy * dy + dz * dz);
            ex[k] = dx * e_scale;
            ey[k] = dy * e_scale;
            ez[k] = dz * e_scale;
            cosine[k] = ex[k] * nx[k] + ey[k] * ny[k] + ez[k] * nz[k];
        }

        // The table rows, looked up apart so the arithmetic around them runs in vector
        // registers.
        std::array<int, side> rows;
        for (size_t k = 0; k < side; ++k) rows[k] = tavo_water::refraction_row(cosine[k]);
        std::array<float, side> factor_a, factor_b;
        std::array<gfx::DWORD, side> alpha;
        for (size_t k = 0; k < side; ++k) {
            const tavo_water::refraction_entry& entry = table[static_cast<size_t>(rows[k])];
            factor_a[k] = entry.a;
            factor_b[k] = entry.b;
            alpha[k] = entry.color;
        }

        // Where the refracted ray leaves the bowl (the far side of the sphere); outside the
        // bowl the coordinates lie straight below the vertex.
        std::array<float, side> tu, tv;
        for (int c = 0; c < side; ++c) {
            const size_t k = static_cast<size_t>(c);
            const float dx = (nx[k] * factor_a[k] + ex[k]) * factor_b[k];
            const float dy = (ny[k] * factor_a[k] + ey[k]) * factor_b[k];
            const float dz = (nz[k] * factor_a[k] + ez[k]) * factor_b[k];
            const float px = -half + static_cast<float>(c) * spacing;
            const float py = here[c] - bowl_centre_height;
            const float pz = z;
            const float g = px * px + py * py + pz * pz - bowl_radius * bowl_radius;
            const float b = 2.0f * (dx * px + dy * py + dz * pz);
            // Inside the bowl (g < 0) the root is of a positive number.
            const float root = std::sqrt(std::fabs(b * b - 4.0f * g));
            const float far = (root - b) * 0.5f;
            const float t = g < 0.0f ? far : 0.0f;
            tu[k] = (px + dx * t) * inverse_size_ + 0.5f;
            tv[k] = (pz + dz * t) * inverse_size_ + 0.5f;
        }

        water_vertex* const row_out = out + r * side;
        for (size_t k = 0; k < side; ++k) {
            water_vertex& v = row_out[k];
            v.x = -half + static_cast<float>(k) * spacing;
            v.y = here[k];
            v.z = z;
            v.nx = nx[k];
            v.ny = ny[k];
            v.nz = nz[k];
            v.diffuse = alpha[k];
            v.u = tu[k];
            v.v = tv[k];
        }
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

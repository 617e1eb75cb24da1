// 3D text: a closed solid with outward faces, as deep as the extrusion, holes kept, laid
// out in ems, and faces found (or stood in for) through fontconfig.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "host/text_mesh.h"

namespace {

// Widens a vertex position to double, so the geometric checks below add no float rounding of their
// own.
glm::dvec3 point(const host::mesh_data& mesh, std::uint32_t index) {
    const gfx::Vector3& p = mesh.vertices[index].position;
    return {p.x, p.y, p.z};
}

// Faces are consecutive triples of indices, so face f uses indices 3f, 3f+1 and 3f+2.
std::array<glm::dvec3, 3> corners(const host::mesh_data& mesh, std::size_t face) {
    return {point(mesh, mesh.indices[3 * face]), point(mesh, mesh.indices[3 * face + 1]), point(mesh, mesh.indices[3 * face + 2])};
}

struct bounds {
    // Starts inside out, so the first point sets both corners. A mesh with no indices leaves low
    // above high.
    glm::dvec3 low{std::numeric_limits<double>::max()}, high{std::numeric_limits<double>::lowest()};
};

// Only vertices reached through an index are counted.
bounds bounds_of(const host::mesh_data& mesh) {
    bounds b;
    for (const std::uint32_t i : mesh.indices) {
        b.low = glm::min(b.low, point(mesh, i));
        b.high = glm::max(b.high, point(mesh, i));
    }
    return b;
}

// Directed edges between places (vertices welded by position), with how often each is used.
using place = std::tuple<float, float, float>;
// Places compare by exact float position. Vertices split only to carry different normals therefore
// weld into one place.
std::map<std::pair<place, place>, int> directed_edges(const host::mesh_data& mesh) {
    std::map<std::pair<place, place>, int> edges;
    const auto at = [&](std::uint32_t i) {
        const gfx::Vector3& p = mesh.vertices[i].position;
        return place{p.x, p.y, p.z};
    };
    for (std::size_t f = 0; f < mesh.face_count(); ++f)
        for (int k = 0; k < 3; ++k) {
            const place a = at(mesh.indices[3 * f + static_cast<std::size_t>(k)]);
            const place b = at(mesh.indices[3 * f + static_cast<std::size_t>((k + 1) % 3)]);
            // Edges whose two ends weld together are skipped, so slivers do not count as edges.
            if (a != b) ++edges[{a, b}];
        }
    return edges;
}

// Closed and consistently wound: every edge is used once in each direction.
void expect_closed(const host::mesh_data& mesh) {
    const auto edges = directed_edges(mesh);
    // Without this, a mesh with no edges would pass the check trivially.
    ASSERT_FALSE(edges.empty());
    int bad = 0;
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        // An edge is bad if it is used more than once, or if its reverse is missing or used more
        // than once. In a closed cube, for example, every edge passes once each way.
        if (count != 1 || back == edges.end() || back->second != 1) ++bad;
    }
    EXPECT_EQ(bad, 0) << "of " << edges.size() << " directed edges";
}

// The volume enclosed, by the divergence theorem with outward normals cross(p1-p0, p2-p0).
double signed_volume(const host::mesh_data& mesh) {
    double volume = 0;
    for (std::size_t f = 0; f < mesh.face_count(); ++f) {
        const auto c = corners(mesh, f);
        // Each face adds the signed volume of the tetrahedron it forms with the origin. For a unit
        // cube wound outward, the sum is 1.
        volume += glm::dot(c[0], glm::cross(c[1], c[2])) / 6.0;
    }
    return volume;
}

// Whether the line through (x, y) along z meets a front triangle (one at z = 0).
bool front_covers(const host::mesh_data& mesh, double x, double y) {
    for (std::size_t f = 0; f < mesh.face_count(); ++f) {
        const auto c = corners(mesh, f);
        if (c[0].z != 0 || c[1].z != 0 || c[2].z != 0) continue;
        // side is the z component of the 2D cross product of ab with the point. Its sign tells
        // which side of the edge the point lies on.
        const auto side = [&](const glm::dvec3& a, const glm::dvec3& b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
        const double s0 = side(c[0], c[1]), s1 = side(c[1], c[2]), s2 = side(c[2], c[0]);
        // All signs agree, or are zero on an edge, so triangles of either winding count.
        if ((s0 <= 0 && s1 <= 0 && s2 <= 0) || (s0 >= 0 && s1 >= 0 && s2 >= 0)) return true;
    }
    return false;
}

host::mesh_data text(const char* face, const char* what, float deviation = 0.01f, float extrusion = 0.25f) {
    host::mesh_data mesh;
    // EXPECT rather than ASSERT, so the mesh is still returned and checked when the call fails.
    EXPECT_EQ(host::text_mesh(face, what, deviation, extrusion, &mesh), gfx::S_OK) << what;
    return mesh;
}

TEST(TextMesh, TavoIsAClosedSolidWithOutwardFacesAsDeepAsTheExtrusion) {
    const float depth = 0.25f;
    const host::mesh_data mesh = text("Arial", "Tavo", 0.01f, depth);
    ASSERT_GT(mesh.face_count(), 0u);
    // All faces carry attribute 0.
    EXPECT_EQ(mesh.attributes, std::vector<std::uint32_t>(mesh.face_count(), 0));
    expect_closed(mesh);
    const bounds b = bounds_of(mesh);
    EXPECT_DOUBLE_EQ(b.low.z, 0.0);
    EXPECT_DOUBLE_EQ(b.high.z, depth);
    // A solid of constant depth: its volume is its front's area times the depth.
    double front_area = 0;
    for (std::size_t f = 0; f < mesh.face_count(); ++f) {
        const auto c = corners(mesh, f);
        // Front faces are wound so their cross product points to -z. Halving the negated z gives
        // each triangle's area.
        if (c[0].z == 0 && c[1].z == 0 && c[2].z == 0) front_area += -glm::cross(c[1] - c[0], c[2] - c[0]).z / 2;
    }
    EXPECT_GT(front_area, 0.05);
    // For example, a front area of 0.3 at depth 0.25 must enclose 0.075.
    EXPECT_NEAR(signed_volume(mesh), front_area * double{depth}, 1e-6);
}

TEST(TextMesh, StoredNormalsAgreeWithTheFacesAndFrontAndBackFaceAlongZ) {
    const host::mesh_data mesh = text("Arial", "Tavo");
    int front = 0, back = 0, walls = 0;
    for (std::size_t f = 0; f < mesh.face_count(); ++f) {
        const auto c = corners(mesh, f);
        const glm::dvec3 n = glm::cross(c[1] - c[0], c[2] - c[0]);
        if (glm::length(n) < 1e-12) continue;  // a sliver has no direction to check
        const glm::dvec3 unit = glm::normalize(n);
        for (int k = 0; k < 3; ++k) {
            const gfx::Vector3& s = mesh.vertices[mesh.indices[3 * f + static_cast<std::size_t>(k)]].normal;
            // Each stored vertex normal lies within about 2.6 degrees of its face's normal, since
            // 0.999 is that angle's cosine.
            EXPECT_GT(glm::dot(unit, glm::dvec3(s.x, s.y, s.z)), 0.999) << "face " << f;
        }
        // Faces split by z: all corners at 0 are front, all above 0 are back, and mixed ones are
        // side walls.
        if (c[0].z == 0 && c[1].z == 0 && c[2].z == 0) {
            ++front;
            EXPECT_LT(unit.z, -0.999);  // clockwise seen from the viewer at -z
        } else if (c[0].z > 0 && c[1].z > 0 && c[2].z > 0) {
            ++back;
            EXPECT_GT(unit.z, 0.999);
        } else {
            ++walls;
            EXPECT_NEAR(unit.z, 0.0, 1e-9);
        }
    }
    EXPECT_GT(front, 0);
    // The back copies the front's triangles, so the two counts match.
    EXPECT_EQ(front, back);
    EXPECT_GT(walls, 0);
}

TEST(TextMesh, HolesOfLettersStayOpen) {
    // Each of these letters has a single hole around its middle.
    for (const char* letter : {"o", "O", "D", "0"}) {
        SCOPED_TRACE(letter);
        const host::mesh_data mesh = text("Arial", letter);
        expect_closed(mesh);
        const bounds b = bounds_of(mesh);
        // For these letters the centre of the bounding box lies inside the hole.
        const glm::dvec3 centre = (b.low + b.high) / 2.0;
        EXPECT_FALSE(front_covers(mesh, centre.x, centre.y));
        // The ring round the hole is there: just inside the letter's left edge.
        EXPECT_TRUE(front_covers(mesh, b.low.x + 0.02, centre.y));
    }
}

TEST(TextMesh, GlyphsSitOnTheBaselineInEmsFromXZero) {
    const bounds t = bounds_of(text("Arial", "T"));
    // The bottom of T is the baseline at y = 0. Units are ems.
    EXPECT_NEAR(t.low.y, 0.0, 1e-9);
    EXPECT_GT(t.high.y, 0.6);  // a capital is about 0.7 of the em
    EXPECT_LT(t.high.y, 0.8);
    EXPECT_GE(t.low.x, 0.0);
    // The left side bearing is small: under a tenth of an em.
    EXPECT_LT(t.low.x, 0.1);
    // The second letter comes one advance further on, and a new line one line lower.
    const bounds tt = bounds_of(text("Arial", "TT"));
    // The second T ends more than half an em to the right of the first one's end.
    EXPECT_GT(tt.high.x - t.high.x, 0.5);
    // Both strings start at the same place.
    EXPECT_NEAR(tt.low.x, t.low.x, 1e-9);
    const bounds lines = bounds_of(text("Arial", "T\nT"));
    // The second line lies more than 0.9 em lower.
    EXPECT_LT(lines.low.y, -0.9);
    // Each line starts again at x = 0, so its right edge matches a single T's.
    EXPECT_NEAR(lines.high.x, t.high.x, 1e-9);
    // 'g' goes below the baseline.
    EXPECT_LT(bounds_of(text("Arial", "g")).low.y, -0.1);
}

TEST(TextMesh, ASmallerDeviationFollowsCurvesWithMorePoints) {
    // Tolerances 0.05 and 0.001: the smaller one places more points along the curves.
    const host::mesh_data coarse = text("Arial", "o", 0.05f);
    const host::mesh_data fine = text("Arial", "o", 0.001f);
    EXPECT_GT(fine.vertex_count(), coarse.vertex_count());
    expect_closed(fine);
    expect_closed(coarse);
}

TEST(TextMesh, MetricCompatibleFacesStandInForArialAndTimesNewRoman) {
    struct face_case {
        const char* asked;
        const char* stand_in;
    };
    for (const face_case c : {face_case{"Arial", "Liberation Sans"}, face_case{"Times New Roman", "Liberation Serif"}}) {
        SCOPED_TRACE(c.asked);
        ::testing::internal::CaptureStderr();
        const host::mesh_data asked = text(c.asked, "Ag");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // no word of a fallback
        const host::mesh_data stand_in = text(c.stand_in, "Ag");
        ASSERT_EQ(asked.vertex_count(), stand_in.vertex_count());
        for (std::size_t v = 0; v < asked.vertex_count(); ++v) ASSERT_EQ(asked.vertices[v].position.x, stand_in.vertices[v].position.x);
    }
    // And they are different faces.
    EXPECT_NE(text("Arial", "Ag").vertex_count(), text("Times New Roman", "Ag").vertex_count());
}

TEST(TextMesh, AnUnknownFaceFallsBackToWhatFontconfigOffersSayingSoOnce) {
    ::testing::internal::CaptureStderr();
    // The same unknown face is asked for twice.
    const host::mesh_data first = text("No Such Face Anywhere", "Tavo");
    const host::mesh_data second = text("No Such Face Anywhere", "Tavo");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("No Such Face Anywhere"), std::string::npos) << said;
    // One line in all: the second request does not warn again.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_GT(first.face_count(), 0u);
    expect_closed(first);
}

TEST(TextMesh, EmptyTextGivesAnEmptyMesh) {
    host::mesh_data mesh;
    // Junk left in the output shows that text_mesh clears it before filling it.
    mesh.indices = {0, 0, 0};
    EXPECT_EQ(host::text_mesh("Arial", "", 0.01f, 0.2f, &mesh), gfx::S_OK);
    EXPECT_TRUE(mesh.empty());
    EXPECT_TRUE(mesh.vertices.empty());
    // Only spaces: nothing to fill either.
    EXPECT_EQ(host::text_mesh("Arial", "   ", 0.01f, 0.2f, &mesh), gfx::S_OK);
    EXPECT_TRUE(mesh.empty());
}

TEST(TextMesh, AnOverlongWordIsMadeWholeWithThirtyTwoBitIndices) {
    // 3000 letters give more vertices than 16-bit indices can reach, so the whole word must use
    // 32-bit indices.
    const std::string word(3000, 'm');
    const host::mesh_data mesh = text("Arial", word.c_str(), 0.02f, 0.1f);
    EXPECT_FALSE(mesh.sixteen_bit_indices());
    const bounds b = bounds_of(mesh);
    const bounds one = bounds_of(text("Arial", "m", 0.02f, 0.1f));
    // 3000 advances of one 'm', each a little wider than the letter itself.
    EXPECT_GT(b.high.x, 3000 * (one.high.x - one.low.x));
    expect_closed(mesh);
}

TEST(TextMesh, NoExtrusionGivesFrontAndBackInOnePlane) {
    // With zero extrusion the front and back both lie at z = 0.
    const host::mesh_data mesh = text("Arial", "o", 0.01f, 0.0f);
    ASSERT_GT(mesh.face_count(), 0u);
    const bounds b = bounds_of(mesh);
    EXPECT_EQ(b.low.z, 0.0);
    EXPECT_EQ(b.high.z, 0.0);
}

TEST(TextMesh, BadArgumentsAreRefused) {
    host::mesh_data mesh;
    ::testing::internal::CaptureStderr();
    // In turn: null face, null text, null output, negative deviation, negative extrusion and NaN
    // extrusion. What these print to stderr is captured and thrown away.
    EXPECT_EQ(host::text_mesh(nullptr, "x", 0.01f, 0.1f, &mesh), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(host::text_mesh("Arial", nullptr, 0.01f, 0.1f, &mesh), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(host::text_mesh("Arial", "x", 0.01f, 0.1f, nullptr), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(host::text_mesh("Arial", "x", -1.0f, 0.1f, &mesh), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(host::text_mesh("Arial", "x", 0.01f, -0.1f, &mesh), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(host::text_mesh("Arial", "x", 0.01f, std::nanf(""), &mesh), gfx::ERR_INVALIDCALL);
    ::testing::internal::GetCapturedStderr();
}

}  // namespace

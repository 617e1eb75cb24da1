// The dolphin's data as the build makes it: three key poses of one mesh (the same
// vertices in the same order, the same triangles and texture coordinates) that differ in
// the tail only, a body with its fins, and pictures that fit their use.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dolphin_test_support.h"
#include "host/x_mesh.h"

namespace {

namespace fs = std::filesystem;

host::mesh_data pose(int k) {
    host::mesh_data mesh;
    const fs::path file = dolphin_test::built_root() / "models" / ("dolphin" + std::to_string(k) + ".x");
    EXPECT_EQ(host::load_x_mesh(file.string().c_str(), &mesh), gfx::S_OK) << file;
    return mesh;
}

struct picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    float luminance(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return 0.3f * rgb[i] + 0.59f * rgb[i + 1] + 0.11f * rgb[i + 2];
    }
    float mean_luminance(int y0, int y1) const {
        float sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < width; ++x) sum += luminance(x, y);
        return sum / static_cast<float>((y1 - y0) * width);
    }
};

picture read_picture(const std::string& name) {
    picture p;
    int channels = 0;
    const fs::path file = dolphin_test::built_root() / name;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
    EXPECT_NE(data, nullptr) << file;
    if (data) p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
    stbi_image_free(data);
    return p;
}

TEST(DolphinData, TheKeyPosesShareVerticesTrianglesAndTextureCoordinates) {
    const host::mesh_data poses[3] = {pose(1), pose(2), pose(3)};
    ASSERT_GT(poses[0].vertex_count(), 500u);
    EXPECT_LE(poses[0].vertex_count(), 65535u);
    for (int k = 1; k < 3; ++k) {
        ASSERT_EQ(poses[k].vertex_count(), poses[0].vertex_count()) << k;
        EXPECT_EQ(poses[k].indices, poses[0].indices) << k;
        for (size_t v = 0; v < poses[0].vertex_count(); ++v) {
            ASSERT_EQ(poses[k].vertices[v].u, poses[0].vertices[v].u) << v;
            ASSERT_EQ(poses[k].vertices[v].v, poses[0].vertices[v].v) << v;
        }
    }
    // Every vertex is part of the mesh, and keeps clear of the picture's edges.
    std::vector<bool> used(poses[0].vertex_count());
    for (const auto i : poses[0].indices) used[i] = true;
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
    for (const auto& v : poses[0].vertices) {
        EXPECT_GT(v.u, 0.02f);
        EXPECT_LT(v.u, 0.98f);
        EXPECT_GT(v.v, 0.02f);
        EXPECT_LT(v.v, 0.98f);
    }
}

TEST(DolphinData, ThePosesDifferInTheTailBeatingUpThenDown) {
    const host::mesh_data poses[3] = {pose(1), pose(2), pose(3)};
    float tail_lift[3] = {0, 0, 0};
    int tail_vertices = 0;
    for (size_t v = 0; v < poses[1].vertex_count(); ++v) {
        const auto& middle = poses[1].vertices[v].position;
        if (middle.x < 0.0f) {
            // The head and the front of the body do not move.
            for (int k : {0, 2}) {
                EXPECT_FLOAT_EQ(poses[k].vertices[v].position.x, middle.x) << v;
                EXPECT_FLOAT_EQ(poses[k].vertices[v].position.y, middle.y) << v;
                EXPECT_FLOAT_EQ(poses[k].vertices[v].position.z, middle.z) << v;
            }
        } else if (middle.x > 85.0f) {
            ++tail_vertices;
            for (int k = 0; k < 3; ++k) tail_lift[k] += poses[k].vertices[v].position.y - middle.y;
        }
    }
    ASSERT_GT(tail_vertices, 20);
    // Pose 1 has the flukes well up, pose 3 well down (the body is about 40 units high).
    EXPECT_GT(tail_lift[0] / tail_vertices, 10.0f);
    EXPECT_LT(tail_lift[2] / tail_vertices, -10.0f);
    EXPECT_NEAR(tail_lift[0], -tail_lift[2], 0.01f * tail_lift[0]);
}

TEST(DolphinData, TheBodyHasADorsalFinFlippersAndFlukes) {
    const host::mesh_data rest = pose(2);
    float fin_top = -1e9f, flipper_reach = 0, flipper_depth = 0, fluke_span = 0, nose = 1e9f, tail = -1e9f;
    for (const auto& v : rest.vertices) {
        const auto& p = v.position;
        nose = std::min(nose, p.x);
        tail = std::max(tail, p.x);
        if (p.x > -30 && p.x < 20) fin_top = std::max(fin_top, p.y);
        if (p.x > -70 && p.x < -20 && p.y < 0) {
            flipper_reach = std::max(flipper_reach, std::abs(p.z));
            flipper_depth = std::min(flipper_depth, p.y);
        }
        if (p.x > 60) fluke_span = std::max(fluke_span, std::abs(p.z));
    }
    EXPECT_NEAR(nose, -100.0f, 2.0f);       // the beak
    EXPECT_NEAR(tail, 100.0f, 3.0f);        // the flukes' trailing edge
    EXPECT_GT(fin_top, 30.0f);              // above a back at about 20
    EXPECT_GT(flipper_reach, 25.0f);        // beyond a flank at about 15
    EXPECT_LT(flipper_depth, -20.0f);
    EXPECT_GT(fluke_span, 30.0f);
    // Normals face out of the body: along the middle of the back up, under the belly down.
    int back = 0, back_up = 0, belly = 0, belly_down = 0;
    for (const auto& v : rest.vertices) {
        if (std::abs(v.position.z) > 0.5f || v.position.x < -60 || v.position.x > -35) continue;
        if (v.position.y > 5) {
            ++back;
            if (v.normal.y > 0.5f) ++back_up;
        }
        if (v.position.y < -5) {
            ++belly;
            if (v.normal.y < -0.5f) ++belly_down;
        }
    }
    EXPECT_GT(back, 0);
    EXPECT_EQ(back_up, back);
    EXPECT_GT(belly, 0);
    EXPECT_EQ(belly_down, belly);
}

TEST(DolphinData, TheSkinIsDarkerOnTheBackAndTheSandIsSand) {
    const picture skin = read_picture("models/Dolphin.bmp");
    ASSERT_GT(skin.height, 16);
    EXPECT_LT(skin.mean_luminance(0, skin.height / 4), 0.6f * skin.mean_luminance(3 * skin.height / 4, skin.height));
    const picture sand = read_picture("models/SeaFloor.bmp");
    ASSERT_GT(sand.width, 0);
    long red = 0, blue = 0;
    for (size_t i = 0; i < sand.rgb.size(); i += 3) {
        red += sand.rgb[i];
        blue += sand.rgb[i + 2];
    }
    EXPECT_GT(red, blue + blue / 5);
}

TEST(DolphinData, TheCausticsAreThirtyTwoFramesOfALoop) {
    std::vector<picture> frames;
    for (int i = 0; i < 32; ++i) frames.push_back(read_picture("effects/Caust" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".tga"));
    const auto difference = [](const picture& a, const picture& b) {
        double sum = 0;
        for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
        return sum / static_cast<double>(a.rgb.size());
    };
    for (const auto& f : frames) {
        ASSERT_EQ(f.width, frames[0].width);
        ASSERT_EQ(f.height, frames[0].height);
    }
    double steps = 0;
    for (int i = 0; i + 1 < 32; ++i) {
        const double step = difference(frames[static_cast<size_t>(i)], frames[static_cast<size_t>(i + 1)]);
        EXPECT_GT(step, 0.5) << "frame " << i << " moves on";
        steps += step;
    }
    const double mean_step = steps / 31;
    // From the last frame back to the first is a step like the others, while frames
    // further apart differ more.
    const double closing = difference(frames[31], frames[0]);
    const double half_way = difference(frames[16], frames[0]);
    EXPECT_LT(closing, 1.1 * mean_step);
    EXPECT_GT(half_way, 1.25 * mean_step);
}

}  // namespace

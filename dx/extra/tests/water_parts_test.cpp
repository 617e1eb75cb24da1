// The water object's parts: choosing the effect's technique, the room's faces, and cube
// textures read from DDS files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cube_texture_file.h"
#include "dds_format.h"
#include "gfx/effect.h"
#include "gfx/recording_device.h"
#include "water_room.h"
#include "water_technique.h"

namespace {

namespace fs = std::filesystem;

// An effect whose techniques validate as a test says, noting what was asked of it.
struct fake_effect {
    // One flag per technique; the length of the list is the technique count that GetDesc reports.
    explicit fake_effect(std::vector<bool> validates) : valid(std::move(validates)) {}
    std::vector<bool> valid;  // one per technique
    // Returned by every SetTechnique, so a test can make the effect refuse.
    gfx::HRESULT set_result = gfx::S_OK;
    // The indices are logged in call order, so a test can compare the exact sequence of techniques
    // tried.
    std::vector<gfx::UINT> made_current, validated;

    gfx::HRESULT GetDesc(gfx::EffectDesc* desc) const {
        desc->Techniques = static_cast<gfx::UINT>(valid.size());
        return gfx::S_OK;
    }
    gfx::HRESULT SetTechnique(gfx::UINT index) {
        made_current.push_back(index);
        return set_result;
    }
    gfx::HRESULT ValidateTechnique(gfx::UINT index) {
        validated.push_back(index);
        // `at` throws on an index past the list, so a validation outside the techniques fails the
        // test.
        return valid.at(index) ? gfx::S_OK : gfx::E_FAIL;
    }
};

TEST(WaterTechnique, TheFirstValidTechniqueFromTheStartOnIsKeptAndTheLastNeedsNoValidation) {
    struct selection_case {
        const char* what;
        std::vector<bool> valid;
        int start;
        int chosen;
        std::vector<gfx::UINT> validated;
    };
    // Traces: with five techniques and a start of 2, technique 2 fails, 3 validates and is kept,
    // so {2, 3} are validated. With three techniques and a start of 7, the search starts at 0: 0
    // and 1 fail, and 2, being the last, is kept without validation. Earlier entries that would
    // validate are never looked at.
    const selection_case cases[] = {
        {"the start validates", {true, true, true, true}, 2, 2, {2}},
        {"the next one validates", {true, true, false, true, true}, 2, 3, {2, 3}},
        {"none validates: the last is kept", {false, false, false, false}, 2, 3, {2}},
        {"the only one does not validate", {false}, 2, 0, {}},
        {"the start is the last", {false, true, false}, 2, 2, {}},
        {"a start past the end, then on", {false, false, true}, 7, 2, {0, 1}},
        {"earlier techniques are not tried", {true, true, false, false}, 2, 3, {2}},
    };
    for (const auto& c : cases) {
        fake_effect e(c.valid);
        int index = c.start;
        EXPECT_EQ(tavo_water::select_technique(e, &index), gfx::S_OK) << c.what;
        EXPECT_EQ(index, c.chosen) << c.what;
        EXPECT_EQ(e.validated, c.validated) << c.what;
        // Whatever was made current along the way, the last SetTechnique call must name the chosen
        // technique.
        ASSERT_FALSE(e.made_current.empty()) << c.what;
        EXPECT_EQ(e.made_current.back(), static_cast<gfx::UINT>(c.chosen)) << c.what << ": the kept one is current";
    }
}

TEST(WaterTechnique, AnEffectWithoutTechniquesOrARefusedOneEndsTheChoiceWithItsFailure) {
    fake_effect empty({});
    int index = 2;
    EXPECT_EQ(tavo_water::select_technique(empty, &index), gfx::ERR_NOTAVAILABLE);
    // With no techniques the choice fails as not available, leaves the index untouched and sets
    // nothing.
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(empty.made_current.empty());

    fake_effect refusing({true, true, true});
    refusing.set_result = gfx::ERR_INVALIDCALL;
    EXPECT_EQ(tavo_water::select_technique(refusing, &index), gfx::ERR_INVALIDCALL);
    // A refused SetTechnique ends the choice with the effect's own error, again leaving the index
    // as it was.
    EXPECT_EQ(index, 2);
}

TEST(WaterRoom, FacesAreStripsOfFourCornersWithTheirTextureCoordinates) {
    water_room room;
    // Create needs no device, and the half size is half the given size.
    ASSERT_EQ(room.create(nullptr, 1000.0f), gfx::S_OK);
    EXPECT_EQ(room.half_size(), 500.0f);
    const float h = 500.0f;
    struct face_case {
        int face;
        float corners[4][3];
    };
    // Each face lists four corners in strip order: faces 0 and 1 lie at x = −h and +h, faces 2 and
    // 3 at y = −h and +h, and faces 4 and 5 at z = −h and +h.
    const face_case cases[] = {
        {0, {{-h, h, h}, {-h, -h, h}, {-h, h, -h}, {-h, -h, -h}}},
        {1, {{h, h, -h}, {h, -h, -h}, {h, h, h}, {h, -h, h}}},
        {2, {{-h, -h, -h}, {-h, -h, h}, {h, -h, -h}, {h, -h, h}}},
        {3, {{-h, h, h}, {-h, h, -h}, {h, h, h}, {h, h, -h}}},
        {4, {{-h, h, -h}, {-h, -h, -h}, {h, h, -h}, {h, -h, -h}}},
        {5, {{h, h, h}, {h, -h, h}, {-h, h, h}, {-h, -h, h}}},
    };
    const float e = 1.0f / 1024.0f;
    // The two arguments to `face` set the far u and v (2 and 0.5 here), and every coordinate is
    // inset by 1/1024 from both ends of its range.
    const float uv[4][2] = {{e, e}, {e, 0.5f - e}, {2.0f - e, e}, {2.0f - e, 0.5f - e}};
    for (const auto& c : cases) {
        const auto corners = room.face(c.face, 2.0f, 0.5f);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(corners[k].x, c.corners[k][0]) << "face " << c.face << " corner " << k;
            EXPECT_EQ(corners[k].y, c.corners[k][1]) << "face " << c.face << " corner " << k;
            EXPECT_EQ(corners[k].z, c.corners[k][2]) << "face " << c.face << " corner " << k;
            EXPECT_FLOAT_EQ(corners[k].u, uv[k][0]) << "face " << c.face << " corner " << k;
            EXPECT_FLOAT_EQ(corners[k].v, uv[k][1]) << "face " << c.face << " corner " << k;
        }
    }
    // Drawing a room that was created without a device is refused.
    EXPECT_EQ(room.draw(1.0f, 1.0f), gfx::ERR_INVALIDCALL) << "no device";
}

TEST(WaterRoom, DrawsSixStripsFromMemory) {
    gfx::RecordingDevice device;
    water_room room;
    ASSERT_EQ(room.create(&device, 1000.0f), gfx::S_OK);
    ASSERT_EQ(device.BeginScene(), gfx::S_OK);
    ASSERT_EQ(room.draw(1.0f, 1.0f), gfx::S_OK);
    ASSERT_EQ(device.EndScene(), gfx::S_OK);
    const auto draws = device.CallsTo("DrawPrimitiveUP");
    ASSERT_EQ(draws.size(), 6u);
    for (const auto& d : draws) {
        EXPECT_EQ(d.args[0], "PT_TRIANGLESTRIP");
        // Each strip holds two triangles, and the stride of 20 bytes is three position floats plus
        // two texture floats.
        EXPECT_EQ(d.args[1], "2");
        EXPECT_EQ(d.args.back(), "20");
    }
    EXPECT_EQ(device.CallsTo("SetFVF").back().args[0], std::to_string(gfx::FVF_XYZ | gfx::FVF_TEX1));
}

// A DDS cube of `edge`-pixel faces whose pixels say which face and level they belong to.
std::vector<char> dds_cube(std::uint32_t edge, std::uint32_t levels, std::uint32_t alpha_mask = 0xFF000000u) {
    dds::header head;
    // The mip count flag is set only when there is more than one level.
    head.flags = dds::flag_caps | dds::flag_width | dds::flag_height | dds::flag_pixel_format | (levels > 1 ? dds::flag_mip_map_count : 0);
    head.width = head.height = edge;
    head.mip_map_count = levels;
    // The alpha flag is set only when an alpha mask is given, which is what separates the two
    // formats the loader picks.
    head.format.flags = dds::format_rgb | (alpha_mask ? dds::format_alpha_pixels : 0);
    head.format.rgb_bits = 32;
    head.format.red_mask = 0x00FF0000u;
    head.format.green_mask = 0x0000FF00u;
    head.format.blue_mask = 0x000000FFu;
    head.format.alpha_mask = alpha_mask;
    head.caps = dds::caps_texture | dds::caps_complex;
    head.caps2 = dds::caps2_cube_map | dds::caps2_all_faces;
    // Room for the 4-byte tag followed by the header; the pixels are appended after them.
    std::vector<char> bytes(4 + sizeof head);
    const std::uint32_t tag = dds::file_tag;
    std::memcpy(bytes.data(), &tag, 4);
    std::memcpy(bytes.data() + 4, &head, sizeof head);
    for (std::uint32_t f = 0; f < 6; ++f)
        for (std::uint32_t l = 0; l < levels; ++l) {
            // Halving the edge per level, with a floor of one pixel.
            const std::uint32_t side = std::max<std::uint32_t>(edge >> l, 1);
            for (std::uint32_t p = 0; p < side * side; ++p) {
                // The index is cut to its low byte; the largest face used here has 64 pixels, so
                // every value is still distinct.
                const std::uint32_t pixel = 0xFF000000u | (f << 16) | (l << 8) | (p & 0xFF);
                const char* b = reinterpret_cast<const char*>(&pixel);
                bytes.insert(bytes.end(), b, b + 4);
            }
        }
    return bytes;
}

class CubeFile : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("tavo-water-cube-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::vector<char>& bytes) {
        const fs::path path = dir / name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the loader reads it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    fs::path dir;
    gfx::RecordingDevice device;
};

TEST_F(CubeFile, EveryFaceAndLevelLandsWhereItBelongs) {
    // An 8-pixel edge with 4 levels gives faces of 8, 4, 2 and 1 pixels.
    const std::string path = write("cube.dds", dds_cube(8, 4));
    gfx::Ref<gfx::CubeTexture> cube;
    std::string error;
    ASSERT_EQ(tavo_water::load_cube_texture(&device, path, &cube, &error), gfx::S_OK) << error;
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->Desc().width, 8u);
    EXPECT_EQ(cube->Desc().format, gfx::FMT_A8R8G8B8);
    EXPECT_EQ(cube->Desc().pool, gfx::POOL_MANAGED);
    ASSERT_EQ(cube->LevelCount(), 4u);
    for (gfx::UINT f = 0; f < 6; ++f)
        for (gfx::UINT l = 0; l < 4; ++l) {
            gfx::LockedRect locked;
            ASSERT_EQ(cube->LockRect(static_cast<gfx::CubeFace>(f), l, &locked, nullptr, gfx::LOCK_READONLY), gfx::S_OK);
            const gfx::UINT side = 8u >> l;
            for (gfx::UINT y = 0; y < side; ++y)
                for (gfx::UINT x = 0; x < side; ++x) {
                    std::uint32_t got;
                    // Rows are reached through Pitch, which may be wider than 4 bytes times the
                    // side.
                    std::memcpy(&got, static_cast<const char*>(locked.pBits) + y * static_cast<gfx::UINT>(locked.Pitch) + 4 * x, 4);
                    // y × side + x is the same running index `p` that the writer used.
                    ASSERT_EQ(got, 0xFF000000u | (f << 16) | (l << 8) | (y * side + x)) << f << " " << l << " " << x << "," << y;
                }
            ASSERT_EQ(cube->UnlockRect(static_cast<gfx::CubeFace>(f), l), gfx::S_OK);
        }
    // Without an alpha mask the faces are opaque colour.
    ASSERT_EQ(tavo_water::load_cube_texture(&device, write("x.dds", dds_cube(4, 1, 0)), &cube, nullptr), gfx::S_OK);
    EXPECT_EQ(cube->Desc().format, gfx::FMT_X8R8G8B8);
}

TEST_F(CubeFile, FilesThatAreNoUncompressedCubeAreRefusedByName) {
    // Copies the header out, lets `change` alter the header or the raw bytes, then writes the
    // header back in place.
    const auto spoilt = [](auto change) {
        std::vector<char> bytes = dds_cube(8, 1);
        dds::header head;
        std::memcpy(&head, bytes.data() + 4, sizeof head);
        change(head, bytes);
        std::memcpy(bytes.data() + 4, &head, sizeof head);
        return bytes;
    };
    struct bad_case {
        const char* what;
        std::vector<char> bytes;
        const char* said;
    };
    const bad_case cases[] = {
        {"short", std::vector<char>(40, 'x'), "too short"},
        {"no tag", spoilt([](dds::header&, std::vector<char>& b) { b[0] = 'X'; }), "not a DDS file"},
        {"a flat texture", spoilt([](dds::header& h, std::vector<char>&) { h.caps2 = 0; }), "not a cube"},
        {"five faces", spoilt([](dds::header& h, std::vector<char>&) { h.caps2 &= ~0x8000u; }), "not a cube"},
        {"compressed", spoilt([](dds::header& h, std::vector<char>&) { h.format.flags = dds::format_four_cc; h.format.four_cc = 0x31545844; }),
         "uncompressed 32-bit"},
        {"16-bit", spoilt([](dds::header& h, std::vector<char>&) { h.format.rgb_bits = 16; }), "uncompressed 32-bit"},
        {"not square", spoilt([](dds::header& h, std::vector<char>&) { h.height = 4; }), "squares"},
        {"too many levels", spoilt([](dds::header& h, std::vector<char>&) { h.flags |= dds::flag_mip_map_count; h.mip_map_count = 9; }),
         "levels"},
        {"cut short", spoilt([](dds::header&, std::vector<char>& b) { b.resize(b.size() - 4); }), "ends before"},
    };
    for (const auto& c : cases) {
        const std::string path = write("bad.dds", c.bytes);
        gfx::Ref<gfx::CubeTexture> cube;
        std::string error;
        EXPECT_EQ(tavo_water::load_cube_texture(&device, path, &cube, &error), gfx::E_FAIL) << c.what;
        EXPECT_FALSE(cube) << c.what;
        // Each refusal names both the file's path and the reason.
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.what << ": " << error;
    }
    gfx::Ref<gfx::CubeTexture> cube;
    EXPECT_EQ(tavo_water::load_cube_texture(&device, (dir / "missing.dds").string(), &cube, nullptr), gfx::E_FILE_NOT_FOUND);
    // A missing file and a null device each have their own error.
    EXPECT_EQ(tavo_water::load_cube_texture(nullptr, (dir / "missing.dds").string(), &cube, nullptr), gfx::ERR_INVALIDCALL);
    // Every refusal above comes before any texture is created.
    EXPECT_EQ(device.Count("CreateCubeTexture"), 0u);
}

// The build's own cube: one level with 128-pixel faces, which matches what the object test expects
// of `cube_texture`.
TEST_F(CubeFile, TheLobbyCubeTheBuildDrawsIsOne) {
    gfx::Ref<gfx::CubeTexture> cube;
    std::string error;
    ASSERT_EQ(tavo_water::load_cube_texture(&device, (fs::path(TAVO_DATA_DIR) / "media" / "LobbyCube.dds").string(), &cube, &error),
              gfx::S_OK)
        << error;
    EXPECT_EQ(cube->Desc().width, 128u);
    EXPECT_EQ(cube->LevelCount(), 1u);
}

}  // namespace

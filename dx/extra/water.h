// A circular pool of rippling water seen from above at an angle, inside a large box whose
// walls show the host's capture texture. Drops fall in at intervals until the scene's
// limit (`_limit`, counted in `_counter`); the waves spread, reflect, lose energy and
// settle. The surface (water_surface) is drawn through the effect "\tavo\effects\tavo.fx",
// whose techniques are tried from index 2 on until the device validates one; the camera
// turns a little at the start and comes to rest. A status line counts the drops.
//
// Unlike other scenes the water moves in `restore`: each call re-applies the device setup
// and then takes one step. `compose` does nothing. The object needs `init` before `restore`
// and `restore` before `render`; until an `init` succeeds, `restore` refuses
// (ERR_INVALIDCALL) and `render` draws only the children.
//
// Files: "Water.bmp", the six room pictures "lobby{x,y,z}{pos,neg}.jpg" and, on devices
// with cube textures, "LobbyCube.dds" (uncompressed 32-bit, see cube_texture_file.h) come
// from the media-file search (the data root's media directory); none of them is drawn. The
// effect path goes through `loc` and then the same search.
#pragma once

#include <array>
#include <string>

#include "gfx/device.h"
#include "gfx/effect.h"
#include "host/dxscene.h"
#include "water_room.h"
#include "water_surface.h"

class water : public dxscene {
public:
    water();
    ~water() override;

    HRESULT init(gfx::Device* device) override;
    HRESULT restore(gfx::Device* device) override;
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override;

    // The status line: "using <drops fallen>/<limit> (<_inits>)".
    std::string status_text() const;

    static constexpr const char* effect_path = "\\tavo\\effects\\tavo.fx";
    static constexpr const char* water_picture = "Water.bmp";
    static constexpr std::array<const char*, 6> room_picture_names = {"lobbyxpos.jpg", "lobbyxneg.jpg", "lobbyypos.jpg",
                                                                      "lobbyyneg.jpg", "lobbyzpos.jpg", "lobbyzneg.jpg"};
    static constexpr const char* cube_picture = "LobbyCube.dds";
    static constexpr int first_technique = 2;
    static constexpr gfx::Color status_color = 0xFF376464;
    // The camera's placement once `init` ran: rows are its axes, row 4 its position.
    static gfx::Matrix starting_camera();

    gfx::Device* device = nullptr;  // the device given to init; not owned
    gfx::Caps capabilities{};
    water_surface surface;
    water_room room;
    gfx::Ref<gfx::Effect> effect;
    int technique = first_technique;
    gfx::Vec4 light_direction{0.3f, -1.0f, 1.0f, 0.0f};
    gfx::ColorValue light_color{0.5f, 1.0f, 1.0f, 1.0f};
    gfx::Matrix world;
    gfx::Matrix camera;
    gfx::Matrix view;  // always the inverse of camera
    gfx::Matrix projection;
    gfx::Vec3 turn_velocity{0.0f, 0.0f, 0.0f};  // pitch, yaw, roll: radians per unit of current()
    float turn_speed = 1.0f;
    float drops_on = 1.0f;
    float drop_timer = 0.0f;
    float drop_spacing = 0.5f;
    float u_extent = 1.0f, v_extent = 1.0f;
    gfx::Ref<gfx::Texture> water_texture;
    std::array<gfx::Ref<gfx::Texture>, 6> room_textures;  // in the order of room_picture_names
    gfx::Ref<gfx::CubeTexture> cube_texture;

private:
    HRESULT load_pictures();
    HRESULT set_up_device(gfx::Device* d);
    void step();
    HRESULT leave_states(gfx::Device* d);
};

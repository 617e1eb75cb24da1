/*
 * Runs the water scene on a device. init reads the caps, builds the grid and the box, places the
 * camera, loads the pictures and makes the effect, and keeps the effect only if all of that
 * succeeded. restore re-applies fixed-function state and effect parameters, moves the water one
 * step, then resets the device to general states. render draws the box, the surface through each
 * effect pass, the status line and the children. Every change to camera recomputes view as its
 * inverse.
 */
#include "water.h"

#include <cstdio>
#include <numbers>

#include "cube_texture_file.h"
#include "host/loc.h"
#include "host/texture_loader.h"
#include "water_technique.h"
#include "logging/log.h"

namespace {

constexpr float grid_size = 64.0f;
constexpr float grid_depth = 20.0f;
// The box's full edge: water_room keeps half of it, so its faces lie at ±500.
constexpr float room_size = 1000.0f;
// The turn the camera is given once, when the scene is first shown (pitch, yaw, roll), and
// how much of the last step's turn each step keeps.
constexpr gfx::Vec3 turn_impulse{0.0f, 0.32f, 0.12f};
// The impulse is given only on the first step, so the velocity is 0.1 x impulse and then decays by
// 0.9 each step: yaw 0.032, 0.0288, 0.0259, and so on.
constexpr float turn_kept = 0.9f;
// Where the room is seen from: the camera's turn, but a fixed place beside the middle.
constexpr gfx::Vec4 room_eye_row{-100.0f, 0.0f, 0.0f, 1.0f};
constexpr float status_x = 2.0f, status_y = 40.0f;
constexpr int status_points = 9;

gfx::HRESULT say(gfx::HRESULT hr, const std::string& what) {
    logging::Warning("water", what);
    return hr;
}

// Nothing readable by that name: what is there instead, or where it was looked for.
gfx::HRESULT not_found(gfx::HRESULT hr, const char* what, const char* name, const std::string& why) {
    // When the search gave a reason, that reason is reported; an empty reason gives a message
    // naming the working directory and the data root's media directory.
    if (!why.empty()) return say(hr, std::string("cannot read the ") + what + " \"" + name + "\": " + why);
    return say(hr, std::string("no ") + what + " \"" + name + "\" in the working directory or in " + host::data_root() + "/media");
}

}  // namespace

gfx::Matrix water::starting_camera() {
    // A camera above the near side of the pool looking down at it. The third row is not of
    // unit length, nor quite square to the second: the view is its exact inverse.
    gfx::Matrix m;
    m[0] = gfx::Vec4(1.0f, 0.0f, 0.0f, 0.0f);
    m[1] = gfx::Vec4(0.0f, 0.941739f, -0.336342f, 0.0f);
    m[2] = gfx::Vec4(0.0f, 0.336342f, 1.0f, 0.0f);
    m[3] = gfx::Vec4(1.335221f, 6.238638f, 18.534956f, 1.0f);
    return m;
}

water::water() : world(gfx::MatrixIdentity()), camera(gfx::MatrixIdentity()), view(gfx::MatrixIdentity()), projection(gfx::MatrixIdentity()) {
    std::snprintf(_kind, sizeof _kind, "water");
    set_mode(1);
    _three_d = 1;
    _duration = 20.0;
    _repeat = 1;
    _counter = 0;
    // Ten drops at most. _period scales drop_spacing, so drops come at least 1 x 0.5 units of
    // current() apart.
    _limit = 10;
    _period = 1;
    // The status line's font.
    _font_face = "Arial";
    _font_size = status_points;
    // Drops land where the host's generator says, so a seeded run repeats.
    surface.set_cell_picker([] { return dxscene::random(0, water_surface::side - 1); });
}

water::~water() = default;

// Looks for the water picture, then the six room pictures in the order of room_picture_names, then
// the cube picture if the device has cube textures. The first search failure ends the load with
// its code, and pictures already loaded stay held.
water::HRESULT water::load_pictures() {
    std::string path;
    std::string why;
    if (const HRESULT hr = host::find_media_file(&path, water_picture, &why); gfx::Failed(hr))
        return not_found(hr, "picture", water_picture, why);
    // Held, never drawn: a picture that cannot be read is said by the loader and left out.
    host::load_texture(device, path.c_str(), &water_texture);
    for (size_t i = 0; i < room_picture_names.size(); ++i) {
        if (const HRESULT hr = host::find_media_file(&path, room_picture_names[i], &why); gfx::Failed(hr))
            return not_found(hr, "picture", room_picture_names[i], why);
        host::load_texture(device, path.c_str(), &room_textures[i]);
    }
    // Cleared before the caps test, so an init on a device without cube textures keeps none from
    // an earlier device.
    cube_texture.Reset();
    if (capabilities.TextureCaps & gfx::PTEXTURECAPS_CUBEMAP) {
        if (const HRESULT hr = host::find_media_file(&path, cube_picture, &why); gfx::Failed(hr))
            return not_found(hr, "cube picture", cube_picture, why);
        std::string error;
        // Only a cube loader failure is fatal here, and its error text becomes the warning.
        if (const HRESULT hr = tavo_water::load_cube_texture(device, path, &cube_texture, &error); gfx::Failed(hr))
            return say(hr, error);
    }
    return gfx::S_OK;
}

water::HRESULT water::init(gfx::Device* d) {
    if (!d) return gfx::E_POINTER;
    // The view's size becomes the texture extents that room.draw spreads over each face.
    u_extent = _view_width;
    v_extent = _view_height;
    device = d;
    _device = d;
    // Cleared first and set only at the end, so an init that fails anywhere leaves restore
    // refusing and render drawing only the children.
    effect.Reset();
    if (const HRESULT hr = d->GetDeviceCaps(&capabilities); gfx::Failed(hr)) return hr;
    if (const HRESULT hr = surface.create(grid_size, grid_depth); gfx::Failed(hr)) return say(hr, "no memory for the water's grid");
    if (const HRESULT hr = room.create(d, room_size); gfx::Failed(hr)) return hr;
    camera = starting_camera();
    view = gfx::MatrixInverse(camera);
    if (const HRESULT hr = load_pictures(); gfx::Failed(hr)) return hr;
    surface.set_device(d);

    // The effect's host path, then the search; where the search finds nothing the mapped
    // path is tried as it is.
    const std::string mapped = dxscene::loc(effect_path);
    std::string path;
    // A failed search leaves the mapped path to be opened as given.
    if (gfx::Failed(host::find_media_file(&path, mapped))) path = mapped;
    std::string error;
    gfx::Ref<gfx::Effect> made;
    if (const HRESULT hr = gfx::CreateEffectFromFile(d, path.c_str(), &made, &error); gfx::Failed(hr))
        return say(hr, error.empty() ? path + ": the effect could not be made" : error);
    effect = std::move(made);
    return dxscene::init(d);
}

// Sets the fixed-function state, effect parameters and technique, then restores the surface's
// device resources. Only technique selection and the surface's restore can fail the call; it
// returns the result of the surface's restore.
water::HRESULT water::set_up_device(gfx::Device* d) {
    gfx::Light light;
    light.Type = gfx::LIGHT_DIRECTIONAL;
    light.Diffuse = light_color;
    light.Specular = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Ambient = {0.0f, 0.0f, 0.0f, 0.0f};
    light.Direction = {light_direction.x, light_direction.y, light_direction.z};
    d->SetLight(0, &light);
    d->LightEnable(0, 1);
    gfx::Material material;
    material.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    material.Specular = {0.5f, 0.5f, 0.5f, 0.0f};
    material.Power = 20.0f;
    d->SetMaterial(&material);

    d->SetFVF(gfx::FVF_XYZ);
    d->SetTransform(gfx::TS_VIEW, &view);
    d->SetTransform(gfx::TS_WORLD, &world);

    d->SetRenderState(gfx::RS_LIGHTING, 0);
    d->SetRenderState(gfx::RS_SPECULARENABLE, 0);
    d->SetRenderState(gfx::RS_ZFUNC, gfx::CMP_LESSEQUAL);
    d->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CW);
    d->SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD);
    d->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_ONE);
    d->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
    // Stages 0 and 1 get the same settings: colour and alpha ops off, linear min and mag
    // filtering, point mip filtering, coordinate set 0.
    for (gfx::DWORD stage = 0; stage < 2; ++stage) {
        d->SetTextureStageState(stage, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
        d->SetTextureStageState(stage, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
        d->SetTextureStageState(stage, gfx::TSS_COLORARG2, gfx::TA_CURRENT);
        d->SetTextureStageState(stage, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
        d->SetTextureStageState(stage, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
        d->SetTextureStageState(stage, gfx::TSS_ALPHAARG2, gfx::TA_CURRENT);
        d->SetTextureStageState(stage, gfx::TSS_TEXCOORDINDEX, 0);
        d->SetSamplerState(stage, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
        d->SetSamplerState(stage, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
        d->SetSamplerState(stage, gfx::SAMP_MIPFILTER, gfx::TEXF_POINT);
    }

    // Parameters the file does not declare are refused by the effect, which is fine: what
    // it computes is its own business.
    effect->OnResetDevice();
    effect->SetMatrix("mID", world);
    effect->SetMatrix("mENV", world);
    gfx::BaseTexture* const capture = dxscene::_captures(0, nullptr);
    effect->SetTexture("tFLR", capture);
    effect->SetTexture("tCAU", capture);
    effect->SetTexture("tENV", nullptr);

    // On failure restore returns before step, so the water does not move.
    if (const HRESULT hr = tavo_water::select_technique(*effect, &technique); gfx::Failed(hr)) return hr;

    // Handed over in the room's order: x negative, x positive, y negative, y positive,
    // z positive, z negative.
    room.set_pictures({room_textures[1], room_textures[0], room_textures[3], room_textures[2], room_textures[4], room_textures[5]});
    surface.set_device(d);
    return surface.restore();
}

void water::step() {
    gfx::Vec3 impulse{0.0f, 0.0f, 0.0f};
    // _inits goes from 0 to 1 on the first step only, so the impulse is given once; it stays 1
    // afterwards and shows in the status line.
    if (_inits == 0) {
        _inits = 1;
        impulse = turn_impulse;
    }
    turn_velocity = turn_kept * turn_velocity + (1.0f - turn_kept) * impulse;

    // One current() value drives both the drop timer and the turn. With current() at 0.2, the
    // first step takes the timer from 0 to -0.2, drops at once and resets it to 0.5. The timer
    // then reads 0.3, 0.1, -0.1, so the next drop comes on the third step after that. No drops
    // fall once _counter reaches _limit or drops_on is 0.
    const auto now = static_cast<float>(current());
    if (_counter < _limit && drops_on != 0.0f) {
        drop_timer -= now;
        if (drop_timer < 0.0f) {
            drop_timer = static_cast<float>(_period) * drop_spacing;
            _counter += 1;
            surface.add_drop();
        }
    }

    const gfx::Vec3 turn = turn_velocity * now * turn_speed;
    const gfx::Matrix rotation = gfx::MatrixRotationYawPitchRoll(turn.y, turn.x, turn.z);
    // The rotation multiplies from the left, so it turns the camera about its own axes. Its fourth
    // row is (0, 0, 0, 1), so camera's position row stays unchanged.
    camera = gfx::MatrixMultiply(rotation, camera);
    view = gfx::MatrixInverse(camera);

    // A mesh that cannot be written this step shows the last one; the water moves on.
    surface.update(gfx::Vec3(camera[3]));
}

// Leaves stage 0 modulating texture by diffuse, with culling, lighting, stencil, blending and fog
// off, depth on and no vertex program. Only the depth-enable call's result is returned.
water::HRESULT water::leave_states(gfx::Device* d) {
    d->SetSamplerState(0, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
    d->SetSamplerState(0, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
    d->SetRenderState(gfx::RS_AMBIENT, 0x00FFFFFF);
    d->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    d->SetRenderState(gfx::RS_LIGHTING, 0);
    d->SetRenderState(gfx::RS_SPECULARENABLE, 0);
    d->SetRenderState(gfx::RS_STENCILENABLE, 0);
    d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    d->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    d->SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
    d->SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
    d->SetRenderState(gfx::RS_FOGENABLE, 0);
    const HRESULT hr = d->SetRenderState(gfx::RS_ZENABLE, 1);
    d->SetVertexProgram(nullptr);
    return hr;
}

water::HRESULT water::restore(gfx::Device* d) {
    if (!d) return gfx::E_POINTER;
    if (!effect) return gfx::ERR_INVALIDCALL;
    _device = d;
    if (const HRESULT hr = set_up_device(d); gfx::Failed(hr)) return hr;
    // set_up_device comes first, so surface.restore has run before step calls surface.update.
    step();
    return leave_states(d);
}

water::HRESULT water::compose(gfx::Device*, DWORD) { return gfx::S_OK; }

std::string water::status_text() const { return fm("using %d/%d (%d)", _counter, _limit, _inits); }

water::HRESULT water::render(gfx::Device* d, gfx::BaseTexture* texture) {
    if (!d) return gfx::E_POINTER;
    render_begin(d);
    // Without an effect, meaning no successful init, only the children are drawn, still inside the
    // begin/end bracket.
    if (effect) {
        d->SetTexture(0, texture);
        // A 60-degree field of view, square aspect, depth range 0.1 to 2000.
        projection = gfx::MatrixPerspectiveFovRH(std::numbers::pi_v<float> / 3.0f, 1.0f, 0.1f, 2000.0f);
        d->SetTransform(gfx::TS_PROJECTION, &projection);

        gfx::Matrix room_view = view;
        room_view[3] = room_eye_row;
        d->SetTransform(gfx::TS_VIEW, &room_view);
        d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_SELECTARG1);
        d->SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
        // The depth test always passes while the box is drawn; LESSEQUAL is back before the
        // surface is drawn.
        d->SetRenderState(gfx::RS_ZFUNC, gfx::CMP_ALWAYS);
        room.draw(u_extent, v_extent);
        d->SetRenderState(gfx::RS_ZFUNC, gfx::CMP_LESSEQUAL);
        d->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_DISABLE);

        d->SetTransform(gfx::TS_VIEW, &view);
        // mENV is set only when the current technique uses it: the camera with its position
        // zeroed, times a scale that negates every row's z component.
        if (effect->IsParameterUsed("mENV", effect->CurrentTechnique())) {
            gfx::Matrix turn_only = camera;
            turn_only[3] = gfx::Vec4(0.0f, 0.0f, 0.0f, 1.0f);
            effect->SetMatrix("mENV", gfx::MatrixMultiply(turn_only, gfx::MatrixScaling(1.0f, 1.0f, -1.0f)));
        }
        gfx::UINT passes = 0;
        if (gfx::Succeeded(effect->Begin(&passes, 0))) {
            for (gfx::UINT pass = 0; pass < passes; ++pass) {
                if (gfx::Succeeded(effect->BeginPass(pass))) surface.draw();
                effect->EndPass();
            }
            effect->End();
        }
        message(status_x, status_y, status_color, status_text().c_str());
    }
    // render returns the children's result; results from the room and the effect are not returned.
    const HRESULT hr = dxscene::render(d, texture);
    render_end(d);
    return hr;
}

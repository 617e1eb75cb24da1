// The water's vertex programs (entries of this file, chosen by tavo.fx).
//
// Input: the water mesh (position, normal, a diffuse colour whose alpha says how much of
// the surface is reflection at that angle of view, and the coordinates where the view ray,
// refracted by the surface, meets the bowl under the water), in world space.
//
// Output, for the fragment programs:
//   gfx_Diffuse        the vertex colour (its alpha: the reflected share)
//   gfx_TexCoord[0].xy the pool floor's coordinates, refracted
//   gfx_TexCoord[1]    the position in view space
//   gfx_TexCoord[2]    the normal in view space
//   gfx_TexCoord[3]    the position in world space
//   gfx_TexCoord[4].xy the room's coordinates in the reflection (surface_reflecting only)

layout(location = GFX_POSITION) in vec3 inPosition;
layout(location = GFX_NORMAL) in vec3 inNormal;
layout(location = GFX_DIFFUSE) in vec4 inDiffuse;
layout(location = GFX_TEXCOORD0) in vec2 inTexCoord;

uniform mat4 mENV;  // view-space directions into the room's, z mirrored (row vectors)

// Where a direction from the middle of the room meets its walls, in the coordinates the
// room's faces lay the capture picture out with.
vec2 room_coordinates(vec3 d) {
    vec3 a = abs(d);
    if (a.x >= a.y && a.x >= a.z) {
        vec3 p = d / a.x;
        return d.x < 0.0 ? vec2(1.0 - p.z, 1.0 - p.y) * 0.5 : vec2(1.0 + p.z, 1.0 - p.y) * 0.5;
    }
    if (a.y >= a.z) {
        vec3 p = d / a.y;
        return d.y < 0.0 ? vec2(1.0 + p.x, 1.0 + p.z) * 0.5 : vec2(1.0 + p.x, 1.0 - p.z) * 0.5;
    }
    vec3 p = d / a.z;
    return d.z < 0.0 ? vec2(1.0 + p.x, 1.0 - p.y) * 0.5 : vec2(1.0 - p.x, 1.0 - p.y) * 0.5;
}

void pass_surface_on() {
    vec4 world = gfx_ff.world * vec4(inPosition, 1.0);
    vec4 eye = gfx_ff.view * world;
    gl_Position = gfx_ff.proj * eye;
    gfx_Diffuse = inDiffuse;
    gfx_TexCoord[0] = vec4(inTexCoord, 0.0, 1.0);
    gfx_TexCoord[1] = vec4(eye.xyz, 1.0);
    gfx_TexCoord[2] = vec4(normalize((gfx_ff.normalMatrix * vec4(inNormal, 0.0)).xyz), 0.0);
    gfx_TexCoord[3] = vec4(world.xyz, 1.0);
}

void surface() { pass_surface_on(); }

void surface_reflecting() {
    pass_surface_on();
    vec3 to_eye = normalize(-gfx_TexCoord[1].xyz);
    vec3 reflected = reflect(-to_eye, gfx_TexCoord[2].xyz);
    vec3 room = (vec4(reflected, 0.0) * mENV).xyz;
    gfx_TexCoord[4] = vec4(room_coordinates(vec3(room.xy, -room.z)), 0.0, 1.0);
}

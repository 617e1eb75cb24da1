// The water's fragment programs (entries of this file, chosen by tavo.fx).
//
// The pool: a round bowl of water, about 29 units in radius in the middle of the 64-unit
// mesh, in a deck of pale stone tiles. Through the water the floor shows where the refracted
// view ray meets the bowl: the floor picture (tFLR) on tiles, under moving caustics,
// tinted and veiled with the depth of water crossed. Over it the room (its walls show
// tCAU, its ceiling is light) is mirrored by the share the vertex alpha gives, and the
// light glints off the waves.

uniform sampler2D tFLR;  // the pool's floor
uniform sampler2D tCAU;  // what the room's walls show
uniform mat4 mENV;       // view-space directions into the room's, z mirrored (row vectors)
uniform vec4 LightDir;   // the way the light travels, in world space
uniform vec4 WaterTint;  // what the water keeps of each colour per unit of depth
uniform vec4 Glint;      // the highlight's colour, and its sharpness in w

const float pool_radius = 29.2;  // the live pool of the mesh, in world units
const float bowl_radius = 35.0;
const float bowl_centre = 20.0;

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

// How far in from the pool's edge this point lies (negative on the deck).
float inside_pool() { return pool_radius - length(gfx_TexCoord[3].xz); }

// The mesh's normals lean six times as far as the waves' slopes; shading with them at full
// lean would break the surface up into glare, so it uses them at about half of it.
vec3 view_normal() {
    vec3 n = normalize(gfx_TexCoord[2].xyz);
    vec3 up = normalize((gfx_ff.view * vec4(0.0, 1.0, 0.0, 0.0)).xyz);
    return normalize(mix(up, n, 0.5));
}
vec3 view_normal_world() { return (vec4(view_normal(), 0.0) * mENV).xyz * vec3(1.0, 1.0, -1.0); }
vec3 to_eye() { return normalize(-gfx_TexCoord[1].xyz); }

// The deck around the pool: pale stone tiles, a darker coping stone along the edge.
vec3 deck() {
    vec2 p = gfx_TexCoord[3].xz;
    vec2 cell = fract(p / 4.0);
    float grout = step(0.04, cell.x) * step(0.04, cell.y);
    vec2 tile = floor(p / 4.0);
    float shade = 0.9 + 0.1 * fract(sin(dot(tile, vec2(12.9898, 78.233))) * 43758.5453);
    vec3 stone = vec3(0.82, 0.80, 0.74) * shade * mix(0.6, 1.0, grout);
    float coping = 1.0 - smoothstep(0.0, 1.6, -inside_pool());
    return mix(stone, vec3(0.55, 0.57, 0.56), coping);
}

// The bright network light makes on a pool's floor, moving with the waves above it.
float caustics() {
    vec2 p = gfx_TexCoord[0].xy * 14.0 + view_normal_world().xz * 3.0;
    float a = sin(p.x + 1.5 * sin(0.8 * p.y));
    float b = sin(1.2 * p.y + 1.5 * sin(0.9 * p.x + 1.0));
    float c = sin(0.7 * (p.x + p.y) + sin(1.3 * p.x));
    return pow(max(0.0, 1.0 - abs(a + b + c) / 1.2), 3.0);
}

// The pool is tiled: dark joints across the picture on its floor. Seen through the water
// they bend with every wave, which is what shows the water best.
float tile_joints() {
    vec2 cell = fract(gfx_TexCoord[0].xy * 24.0);
    vec2 inside = smoothstep(0.0, 0.07, cell) * smoothstep(1.0, 0.93, cell);
    return min(inside.x, inside.y);
}

// The floor as seen through the water.
vec3 refracted() {
    vec3 floor_colour = texture(tFLR, gfx_TexCoord[0].xy).rgb * mix(0.45, 1.0, tile_joints()) * (0.85 + 0.45 * caustics());
    // Depth of the bowl under this point: the water the light crosses, down and up again.
    float r = length(gfx_TexCoord[3].xz);
    float depth = max(sqrt(max(bowl_radius * bowl_radius - r * r, 0.0)) - bowl_centre, 0.0);
    vec3 kept = pow(WaterTint.rgb, vec3(depth * 0.5 + 1.0));
    // Light scattered in the water veils the floor, the more the deeper it lies.
    float veil = 0.25 + 0.3 * clamp(depth / 15.0, 0.0, 1.0);
    return mix(floor_colour * kept, vec3(0.05, 0.32, 0.38), veil);
}


// The room mirrored in the surface.
vec3 reflected() {
    vec3 r = reflect(-to_eye(), view_normal());
    vec3 room = (vec4(r, 0.0) * mENV).xyz;
    // The walls, and above them the light of the ceiling: a wave's near side mirrors the
    // bright ceiling, its far side the dimmer walls, which is what shows its rings.
    vec3 d = normalize(vec3(room.xy, -room.z));
    vec3 walls = texture(tCAU, room_coordinates(d)).rgb;
    vec3 ceiling = mix(vec3(0.30, 0.42, 0.50), vec3(0.95, 0.98, 1.0), smoothstep(0.05, 0.45, d.y));
    return mix(walls, ceiling, 0.6);
}

// The light's highlight on the waves.
vec3 glint() {
    vec3 light = normalize((gfx_ff.view * vec4(-LightDir.xyz, 0.0)).xyz);
    vec3 r = reflect(-to_eye(), view_normal());
    return Glint.rgb * pow(max(dot(r, light), 0.0), Glint.w);
}

// The share of reflection at this angle of view (the vertex alpha), never quite nothing.
float reflected_share() { return clamp(gfx_Diffuse.a * 0.7 + 0.12, 0.0, 1.0); }

// Water and deck together, with a soft edge between them.
vec4 on_deck(vec3 pool_colour) {
    float wet = smoothstep(-0.4, 0.4, inside_pool());
    return vec4(mix(deck(), pool_colour, wet), 1.0);
}

// One pass: refraction, reflection and the glint per pixel.
void water() {
    vec3 colour = mix(refracted(), reflected(), reflected_share()) + glint();
    gfx_FragColor = on_deck(colour);
}

// First of two passes: the floor through the water, and the deck.
void refraction_only() { gfx_FragColor = on_deck(refracted()); }

// Second of two passes, blended over the first by its alpha: reflection and glint.
void reflection_only() {
    float wet = smoothstep(-0.4, 0.4, inside_pool());
    vec3 colour = reflected() + glint() / max(reflected_share(), 0.05);
    gfx_FragColor = vec4(colour, reflected_share() * wet);
}

// One pass with the room's coordinates in the reflection found per vertex.
void water_vertex_reflection() {
    vec3 mirrored = texture(tCAU, gfx_TexCoord[4].xy).rgb;
    vec3 colour = mix(refracted(), mirrored, reflected_share()) + glint();
    gfx_FragColor = on_deck(colour);
}

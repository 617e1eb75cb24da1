// The dolphin's second pass, blended over the first: the same blended pose, its texture
// coordinates swaying as if seen through moving water, and a net of bright light (the
// caustics a rippling surface throws) drifting over the parts that face up.
//
// Registers as for DolphinTween.vsh, and:
//   c[1]       y: also how opaque this pass is; z: how bright the caustics are; w: how far
//              the texture drifts with the sway
//   c[22]      light added everywhere (none in this pass)
//   c[24]      (x, y) how far the texture sways, (z, w) where the sway stands now

layout(location = GFX_POSITION) in vec3 position0;
layout(location = GFX_POSITION1) in vec3 position1;
layout(location = GFX_POSITION2) in vec3 position2;
layout(location = GFX_NORMAL) in vec3 normal0;
layout(location = GFX_NORMAL1) in vec3 normal1;
layout(location = GFX_NORMAL2) in vec3 normal2;
layout(location = GFX_TEXCOORD0) in vec2 uv;

vec4 times(vec4 p, int first) { return vec4(dot(p, c[first]), dot(p, c[first + 1]), dot(p, c[first + 2]), dot(p, c[first + 3])); }

void main() {
    vec3 w = c[2].xyz;
    vec4 p = vec4(position0 * w.x + position1 * w.y + position2 * w.z, 1.0);
    vec3 n = normalize(normal0 * w.x + normal1 * w.y + normal2 * w.z);
    gl_Position = times(p, 4);
    vec4 eye = times(p, 8);

    // Two crossing ripples over the body, in view space, moving with the sway.
    vec2 phase = vec2(eye.x * 3.0 + eye.z * 1.3, eye.y * 2.6 - eye.z * 1.7) + c[24].zw * 40.0;
    vec2 ripple = sin(phase);
    float net = pow(1.0 - abs(ripple.x + ripple.y) * 0.5, 6.0);

    float facing = max(dot(n, c[19].xyz), 0.0);
    float light = c[1].y + (c[1].x - c[1].y) * facing + net * facing * c[1].z;
    gfx_Diffuse = vec4(clamp(c[21].rgb * light + c[22].rgb, 0.0, 1.0), c[1].y);

    float depth = eye.z;
    gfx_Fog = clamp((c[23].y - depth) * c[23].z, 0.0, 1.0);
    gfx_TexCoord[0] = vec4(uv + c[24].xy * ripple + c[24].zw * c[1].w, 0.0, 1.0);
}

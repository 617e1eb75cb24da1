// The sea floor, lit from above and fogged: one stream of position, normal and texture
// coordinates. Registers as for DolphinTween.vsh (c[4..7] the floor's model x view x
// projection, c[8..11] its model x view, c[19] the light in its model space).

layout(location = GFX_POSITION) in vec3 position;
layout(location = GFX_NORMAL) in vec3 normal;
layout(location = GFX_TEXCOORD0) in vec2 uv;

vec4 times(vec4 p, int first) { return vec4(dot(p, c[first]), dot(p, c[first + 1]), dot(p, c[first + 2]), dot(p, c[first + 3])); }

void main() {
    vec4 p = vec4(position, 1.0);
    gl_Position = times(p, 4);
    float facing = max(dot(normalize(normal), c[19].xyz), 0.0);
    gfx_Diffuse = vec4(clamp(c[21].rgb * (c[1].y + (c[1].x - c[1].y) * facing) + c[22].rgb, 0.0, 1.0), 1.0);
    gfx_Fog = clamp((c[23].y - times(p, 8).z) * c[23].z, 0.0, 1.0);
    gfx_TexCoord[0] = vec4(uv, 0.0, 1.0);
}

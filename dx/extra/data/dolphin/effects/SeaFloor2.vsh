// The caustics on the sea floor, blended over it: the caustic picture laid from above over
// the floor's own x and z, drifting with c[24] (x, y: its scale; z, w: its drift), fogged.

layout(location = GFX_POSITION) in vec3 position;

vec4 times(vec4 p, int first) { return vec4(dot(p, c[first]), dot(p, c[first + 1]), dot(p, c[first + 2]), dot(p, c[first + 3])); }

void main() {
    vec4 p = vec4(position, 1.0);
    gl_Position = times(p, 4);
    gfx_Diffuse = vec4(c[21].rgb, c[1].y);
    gfx_Fog = clamp((c[23].y - times(p, 8).z) * c[23].z, 0.0, 1.0);
    gfx_TexCoord[0] = vec4(position.xz * c[24].xy * c[1].w + c[24].zw, 0.0, 1.0);
}

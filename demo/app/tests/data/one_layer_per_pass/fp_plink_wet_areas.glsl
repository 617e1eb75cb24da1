// plink wet-areas program: writes the footprint of the drops of one layer into the
// wet-areas image. The pass is not blended, so only drop pixels are written: everything
// else is discarded and keeps its accumulated value.

uniform sampler2D OffsetMap;
uniform sampler2D DropNrms;

// How a drop's picture is laid on the surface (across, ahead, behind), as in the layer
// program, so a trail is as wide as the drop that leaves it.
vec3 DropDensity(float size) {
    return vec3(1.0 + 0.4 * size, 1.0 + 0.2 * size, max(1.0 - 0.3 * size, size));
}

// The lookup into the drop picture for the drop under the fragment; false when no drop
// covers the fragment (decoding as in the layer program).
bool DropAt(vec2 blocks, out vec2 lookup) {
    ivec2 cell = ivec2(floor(blocks * 2.0));
    ivec4 t = ivec4(texelFetch(OffsetMap, cell & (textureSize(OffsetMap, 0) - 1), 0) * 255.0 + 0.5);
    if (((t.r + 64 * (cell.x & 1)) & 255) == 0 || ((t.g + 64 * (cell.y & 1)) & 255) == 0) return false;
    vec2 delta = mod(fract(blocks) * 128.0 + vec2(t.rg), 256.0) / 64.0 - 1.5;
    float size = max(float(t.a) / 255.0, 0.05);
    float theta = 3.14159265 - float(t.b) * (6.28318531 / 256.0);
    vec2 forward = vec2(cos(theta), sin(theta));
    vec2 side = vec2(-forward.y, forward.x);
    float ahead = dot(delta, forward);
    vec3 d = DropDensity(size);
    vec2 density = vec2(d.x, mix(d.y, d.z, clamp(0.25 - 1.25 * ahead / size, 0.0, 1.0)));
    lookup = vec2(0.5) + vec2(dot(delta, side), -ahead) * density / size;
    return all(greaterThanEqual(lookup, vec2(0.0))) && all(lessThanEqual(lookup, vec2(1.0)));
}

void main() {
    vec2 lookup;
    if (!DropAt(gfx_TexCoord[2].xy, lookup)) discard;
    if (texture(DropNrms, lookup).a < 0.5) discard;
    gfx_FragColor = vec4(1.0);
}

// plink wet-areas program: writes the footprint of the drops of one layer into the
// wet-areas image. The pass is not blended, so only drop pixels are written: everything
// else is discarded and keeps its accumulated value.

uniform sampler2D OffsetMap;
uniform sampler2D DropNrms;

// The lookup into the drop picture for the drop under the fragment; false when no drop
// covers the texel (decoding as in the layer program).
bool DropAt(vec2 blocks, out vec2 lookup) {
    vec2 texels = blocks * 2.0;
    vec2 cell = floor(texels);
    vec4 t = floor(texelFetch(OffsetMap, ivec2(mod(cell, vec2(textureSize(OffsetMap, 0)))), 0) * 255.0 + 0.5);
    if (mod(t.r + 64.0 * mod(cell.x, 2.0), 256.0) == 0.0 || mod(t.g + 64.0 * mod(cell.y, 2.0), 256.0) == 0.0)
        return false;
    vec2 delta = mod(fract(blocks) * 128.0 + t.rg, 256.0) / 64.0 - 1.5;
    float theta = 3.14159265 - t.b * (6.28318531 / 256.0);
    vec2 forward = vec2(cos(theta), sin(theta));
    vec2 side = vec2(-forward.y, forward.x);
    float size = max(t.a / 255.0, 0.05);
    lookup = vec2(0.5) + vec2(dot(delta, side), -dot(delta, forward)) / size;
    return all(greaterThanEqual(lookup, vec2(0.0))) && all(lessThanEqual(lookup, vec2(1.0)));
}

void main() {
    vec2 lookup;
    if (!DropAt(gfx_TexCoord[2].xy, lookup)) discard;
    if (texture(DropNrms, lookup).a < 0.5) discard;
    gfx_FragColor = vec4(1.0);
}

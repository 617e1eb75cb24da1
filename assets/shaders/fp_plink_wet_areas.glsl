// plink wet-areas program: writes the footprints of the drops of all four layers into the
// wet-areas image, in one pass. The pass is not blended, so only drop pixels are written:
// everything else is discarded and keeps its accumulated value.

uniform sampler2D OffsetMap0;
uniform sampler2D OffsetMap1;
uniform sampler2D OffsetMap2;
uniform sampler2D OffsetMap3;
uniform sampler2D DropNrms;
// The way a drop runs for each value of its angle byte, (cos, sin) of pi - angle x 2 pi / 256.
uniform vec2 Heading[256];

// How a drop's picture is laid on the surface (across, ahead, behind), as in the layer
// program, so a trail is as wide as the drop that leaves it.
vec3 DropDensity(float size) {
    return vec3(1.0 + 0.4 * size, 1.0 + 0.2 * size, max(1.0 - 0.3 * size, size));
}

// The texel of one layer's map under the fragment, as bytes (the maps are powers of two wide).
ivec4 TexelAt(sampler2D map, ivec2 cell) { return ivec4(texelFetch(map, cell & (textureSize(map, 0) - 1), 0) * 255.0 + 0.5); }

// The software renderer runs every instruction for every pixel of a block of pixels,
// whatever the branches say; only a loop ends early, once no pixel of the block wants
// another round. So the layers are first only decoded, and the footprint is worked out in
// a loop over those whose drop is near enough to reach the fragment: its picture is at
// most half the drop's size across its way and 0.65 of it along, so it reaches no further
// than 0.82 of its size from its centre.
void main() {
    vec2 blocks = gfx_TexCoord[2].xy;
    ivec2 cell = ivec2(floor(blocks * 2.0));
    ivec4 texels[4] = ivec4[4](TexelAt(OffsetMap0, cell), TexelAt(OffsetMap1, cell), TexelAt(OffsetMap2, cell),
                               TexelAt(OffsetMap3, cell));
    int near = 0;
    vec2 deltas[4];
    for (int i = 0; i < 4; ++i) {
        ivec4 t = texels[i];
        deltas[i] = mod(fract(blocks) * 128.0 + vec2(t.rg), 256.0) / 64.0 - 1.5;
        float size = max(float(t.a) / 255.0, 0.05);
        // A cleared texel decodes to nothing.
        bool decodes = ((t.r + 64 * (cell.x & 1)) & 255) != 0 && ((t.g + 64 * (cell.y & 1)) & 255) != 0;
        if (decodes && dot(deltas[i], deltas[i]) <= 0.68 * size * size) near |= 1 << i;
    }

    // Whether a near drop's picture reaches the fragment and is solid there (decoded as in
    // the layer program). One level and point filters: the level of detail does not matter.
    // (A choice among the four costs less here than an array indexed per pixel.)
    bool wet = false;
    while (near != 0) {
        int i = findLSB(near);
        near &= near - 1;
        ivec4 t = i == 0 ? texels[0] : i == 1 ? texels[1] : i == 2 ? texels[2] : texels[3];
        vec2 delta = i == 0 ? deltas[0] : i == 1 ? deltas[1] : i == 2 ? deltas[2] : deltas[3];
        float size = max(float(t.a) / 255.0, 0.05);
        vec2 forward = Heading[t.b];
        vec2 side = vec2(-forward.y, forward.x);
        float ahead = dot(delta, forward);
        vec3 d = DropDensity(size);
        vec2 density = vec2(d.x, mix(d.y, d.z, clamp(0.25 - 1.25 * ahead / size, 0.0, 1.0)));
        vec2 lookup = vec2(0.5) + vec2(dot(delta, side), -ahead) * density / size;
        bool reaches = all(greaterThanEqual(lookup, vec2(0.0))) && all(lessThanEqual(lookup, vec2(1.0)));
        wet = wet || (reaches && textureLod(DropNrms, lookup, 0.0).a >= 0.5);
    }
    if (!wet) discard;
    gfx_FragColor = vec4(1.0);
}

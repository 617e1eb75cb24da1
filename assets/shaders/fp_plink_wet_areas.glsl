// plink wet-areas program: writes the footprints of the drops of all four layers into the
// wet-areas image, in one pass. The pass is not blended, so only drop pixels are written:
// everything else is discarded and keeps its accumulated value.

#include "plink_drop_texels.glsl"

uniform sampler2D DropNrms;

// The software renderer runs every instruction for every pixel of a block of pixels,
// whatever the branches say; only a loop ends early, once no pixel of the block wants
// another round. So the layers are first only decoded, and the footprint is worked out in
// a loop over those whose drop is near enough to reach the fragment: its picture is at
// most half the drop's size across its way and 0.65 of it along, so it reaches no further
// than 0.82 of its size from its centre.
void main() {
    vec2 blocks = gfx_TexCoord[2].xy;
    ivec2 cell = CellUnder(blocks);
    ivec4 texels[4] = LayerTexels(cell);
    int near = 0;
    vec2 deltas[4];
    for (int i = 0; i < 4; ++i) {
        ivec4 t = texels[i];
        deltas[i] = DeltaFromDrop(t, blocks);
        float size = max(float(t.a) / 255.0, 0.05);
        if (DecodesToDrop(t, cell) && dot(deltas[i], deltas[i]) <= 0.68 * size * size) near |= 1 << i;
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
        vec2 lookup = ViewOf(t, delta).lookup;
        bool reaches = InsidePicture(lookup);
        wet = wet || (reaches && textureLod(DropNrms, lookup, 0.0).a >= 0.5);
    }
    if (!wet) discard;
    gfx_FragColor = vec4(1.0);
}

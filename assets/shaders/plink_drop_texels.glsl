// The drops of the offset maps as the layer and wet-areas programs read them.
//
// An offset-map texel holds, for the drop whose 2 x 2 block covers it: X and Y (red,
// green), the position of the texel relative to the drop, in 64ths of a texel and offset so
// that a cleared texel decodes to nothing; the drop's angle (blue, 256ths of a turn); its
// size (alpha).

uniform sampler2D OffsetMap0;
uniform sampler2D OffsetMap1;
uniform sampler2D OffsetMap2;
uniform sampler2D OffsetMap3;

// The way a drop runs for each value of its angle byte, (cos, sin) of pi - angle x 2 pi / 256.
uniform vec2 Heading[256];

// How a drop's picture is laid on the surface, in picture units per unit of its size:
// across its way, ahead of its centre and behind it. A running drop keeps a round head and
// draws out a tail, the more the larger it is (small drops are held round by their surface
// tension), and never reaches further than half a texel from its centre, all the room that
// its 2 x 2 block is sure to have around it.
vec3 DropDensity(float size) {
    return vec3(1.0 + 0.4 * size, 1.0 + 0.2 * size, max(1.0 - 0.3 * size, size));
}

// The texel of one layer's map under the fragment, as bytes. The maps are 8, 16 or 32
// texels wide, powers of two, so `&` wraps a cell onto the map.
ivec4 TexelAt(sampler2D map, ivec2 cell) { return ivec4(texelFetch(map, cell & (textureSize(map, 0) - 1), 0) * 255.0 + 0.5); }

// The offset-map cell under the fragment, at `blocks` (its place in blocks of 2 x 2 texels).
ivec2 CellUnder(vec2 blocks) { return ivec2(floor(blocks * 2.0)); }

// The four layers' texels of `cell`, layer 0 first.
ivec4[4] LayerTexels(ivec2 cell) {
    return ivec4[4](TexelAt(OffsetMap0, cell), TexelAt(OffsetMap1, cell), TexelAt(OffsetMap2, cell), TexelAt(OffsetMap3, cell));
}

// Where the fragment lies from the centre of texel `t`'s drop, in offset-map texels, at
// `blocks` (the fragment's place in blocks of 2 x 2 texels).
vec2 DeltaFromDrop(ivec4 t, vec2 blocks) { return mod(fract(blocks) * 128.0 + vec2(t.rg), 256.0) / 64.0 - 1.5; }

// Whether texel `t` of `cell` decodes to a drop: a cleared one decodes to nothing.
bool DecodesToDrop(ivec4 t, ivec2 cell) {
    return ((t.r + 64 * (cell.x & 1)) & 255) != 0 && ((t.g + 64 * (cell.y & 1)) & 255) != 0;
}

// The drop of texel `t` as seen from the fragment, `delta` from its centre (in offset-map
// texels): its size, its frame (side and forward directions), how densely its picture is
// laid there (across, along) and the lookup into its picture, whose first row is the head.
struct DropView {
    float size;
    vec2 side, forward, density, lookup;
};

DropView ViewOf(ivec4 t, vec2 delta) {
    DropView v;
    v.size = max(float(t.a) / 255.0, 0.05);
    v.forward = Heading[t.b];  // direction of motion
    v.side = vec2(-v.forward.y, v.forward.x);
    float ahead = dot(delta, v.forward);
    vec3 d = DropDensity(v.size);
    v.density = vec2(d.x, mix(d.y, d.z, clamp(0.25 - 1.25 * ahead / v.size, 0.0, 1.0)));
    v.lookup = vec2(0.5) + vec2(dot(delta, v.side), -ahead) * v.density / v.size;
    return v;
}

// Whether a lookup falls inside the drop's picture, where its picture reaches the fragment.
bool InsidePicture(vec2 lookup) { return all(greaterThanEqual(lookup, vec2(0.0))) && all(lessThanEqual(lookup, vec2(1.0))); }

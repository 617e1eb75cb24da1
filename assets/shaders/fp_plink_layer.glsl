// plink layer program: the surface with the drops of all four offset-map layers on it, in
// one pass. The surface is shaded as the surface program shades it; then each layer's drop,
// layer 0 lowest, covers what lies under it with a small clear lens, as if every layer had
// been blended over the picture in turn.
//
// An offset-map texel holds, for the drop whose 2 x 2 block covers it: X and Y (red,
// green), the position of the texel relative to the drop, in 64ths of a texel and offset so
// that a cleared texel decodes to nothing; the drop's angle (blue, 256ths of a turn); its
// size (alpha).
//
// The software renderer runs every instruction for every pixel of a block of pixels,
// whatever the branches say; only a loop ends early, once no pixel of the block wants
// another round. So each layer is first only decoded, to find whether its drop's picture
// reaches the fragment, and the lens is worked out in a loop over the layers that do: a
// block where no two drops overlap takes one round instead of four.

uniform sampler2D ColorMap;
uniform sampler2D NrmsMap;
uniform sampler2D WetAreas;
uniform sampler2D OffsetMap0;
uniform sampler2D OffsetMap1;
uniform sampler2D OffsetMap2;
uniform sampler2D OffsetMap3;
uniform sampler2D DropNrms;
uniform float MagCoeff;
uniform float ViewCoeff;
// The way a drop runs for each value of its angle byte, (cos, sin) of pi - angle x 2 pi / 256.
uniform vec2 Heading[256];

// The pictures have one level, and their minifying and magnifying filters are the same:
// a fixed level of detail samples them as the implicit one would, without derivatives
// (which a pixel's neighbours, busy with drops of other layers, could not give).
vec4 Sample(sampler2D map, vec2 at) { return textureLod(map, at, 0.0); }

// The surface, lit and wet, as the surface program draws it (see there).
float WetnessAt(vec2 uv) {
    vec2 offset = vec2(0.5) / vec2(textureSize(WetAreas, 0));
    return 0.5 * (Sample(WetAreas, uv + offset).r + Sample(WetAreas, uv - offset).r);
}

vec3 Surface() {
    vec3 n = normalize(Sample(NrmsMap, gfx_TexCoord[1].xy).xyz * 2.0 - 1.0);
    vec3 l = normalize(gfx_TexCoord[4].xyz);
    vec3 halfway = normalize(gfx_TexCoord[5].yzw);
    float wet = clamp(WetnessAt(gfx_TexCoord[0].xy), 0.0, 1.0);
    vec3 base = Sample(ColorMap, gfx_TexCoord[1].xy).rgb;
    float diffuse = max(dot(n, l), 0.0);
    vec3 colour = base * (0.3 + 0.7 * diffuse) * (1.0 - 0.3 * wet);
    float facing = min(dot(n, halfway), 1.0);
    float shininess = mix(60.0, 500.0, wet);
    float gloss = mix(0.04, 0.6, wet);
    colour += vec3(gloss * exp2(1.4427 * shininess * (facing - 1.0)) + 0.1 * wet * exp2(11.5 * (facing - 1.0)));
    return clamp(colour, 0.0, 1.0);  // as a pass of its own writes it
}

// How a drop's picture is laid on the surface, in picture units per unit of its size:
// across its way, ahead of its centre and behind it. A running drop keeps a round head and
// draws out a tail, the more the larger it is (small drops are held round by their surface
// tension), and never reaches further than half a texel from its centre, all the room that
// its 2 x 2 block is sure to have around it.
vec3 DropDensity(float size) {
    return vec3(1.0 + 0.4 * size, 1.0 + 0.2 * size, max(1.0 - 0.3 * size, size));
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

// The texel of one layer's map under the fragment, as bytes. The maps are 8, 16 or 32
// texels wide, powers of two, so `&` wraps a cell onto the map.
ivec4 TexelAt(sampler2D map, ivec2 cell) { return ivec4(texelFetch(map, cell & (textureSize(map, 0) - 1), 0) * 255.0 + 0.5); }

// A drop's lens over the fragment, `delta` from its centre: its colour and its cover (0
// where its picture is clear).
vec4 Lens(DropView v, vec2 delta) {
    vec4 drop = Sample(DropNrms, v.lookup);
    if (drop.a < 0.01) return vec4(0.0);

    // The water's normal in the surface's tangent frame. The picture's normals point up
    // the slope of its gray levels and the water's down it; the picture's x runs along
    // `side`, its y against `forward`, and laying it out longer flattens its slopes that way.
    vec3 local = drop.xyz * 2.0 - 1.0;
    vec3 n = normalize(vec3(local.y * v.density.y * v.forward - local.x * v.density.x * v.side, max(local.z, 0.05)));
    vec3 toEye = gfx_TexCoord[3].xyz;
    vec3 toLamp = gfx_TexCoord[4].xyz;
    vec3 halfway = normalize(gfx_TexCoord[5].yzw);

    // Depth of water, 0 at the rim to 1 on top: over a cap of a sphere it follows n.z.
    float depth = clamp((n.z - 0.25) / 0.75, 0.0, 1.0);

    // A lens lying on what it shows, so it shows it upright and magnified about its centre
    // (MagCoeff 0.1: 1.3 times, as a drop of water does); seen at a slant, the water also
    // lifts the surface under it toward the eye. The shifts are in offset-map texels.
    float magnification = max(1.0 + 3.0 * MagCoeff, 0.25);
    vec2 slant = clamp(toEye.xy / toEye.z, -4.0, 4.0);
    vec2 shift = -delta * (1.0 - 1.0 / magnification) + slant * (depth * v.size * ViewCoeff * 3.0);
    vec3 seen = Sample(ColorMap, gfx_TexCoord[1].xy + shift * gfx_TexCoord[5].x).rgb;

    // The surface under it, lit as the surface program lights the flat surface. The drop
    // gathers the light that falls on it: darker on the side toward the key light, brighter
    // toward the other, as a glass bead is.
    float lamp = 0.3 + 0.7 * max(toLamp.z * inversesqrt(dot(toLamp, toLamp)), 0.0);
    float gathered = 0.95 + 0.15 * depth - 1.2 * dot(n.xy, halfway.xy);
    // A thin dark rim: where the water meets the surface it is steep, and the rays through
    // it come from the drop's dark edge or are turned back inside.
    float rim = 1.0 - 0.85 * smoothstep(0.6, 0.2, n.z);
    // A small highlight: the key light mirrored in the top of the drop (its 256th power).
    float highlight = max(dot(n, halfway), 0.0);
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    return vec4(clamp(seen * (lamp * gathered * rim) + highlight, 0.0, 1.0), drop.a);
}

void main() {
    vec2 blocks = gfx_TexCoord[2].xy;
    ivec2 cell = ivec2(floor(blocks * 2.0));
    ivec4 texels[4] = ivec4[4](TexelAt(OffsetMap0, cell), TexelAt(OffsetMap1, cell), TexelAt(OffsetMap2, cell),
                               TexelAt(OffsetMap3, cell));

    // The layers whose texel decodes to a drop (a cleared one decodes to nothing) whose
    // picture reaches the fragment.
    int reaching = 0;
    vec2 deltas[4];
    DropView views[4];
    for (int i = 0; i < 4; ++i) {
        ivec4 t = texels[i];
        deltas[i] = mod(fract(blocks) * 128.0 + vec2(t.rg), 256.0) / 64.0 - 1.5;
        views[i] = ViewOf(t, deltas[i]);
        vec2 lookup = views[i].lookup;
        bool decodes = ((t.r + 64 * (cell.x & 1)) & 255) != 0 && ((t.g + 64 * (cell.y & 1)) & 255) != 0;
        if (decodes && all(greaterThanEqual(lookup, vec2(0.0))) && all(lessThanEqual(lookup, vec2(1.0))))
            reaching |= 1 << i;
    }

    // The layers from the lowest up, each over what is below it. (A choice among the four
    // costs less here than an array indexed per pixel.)
    vec3 colour = Surface();
    while (reaching != 0) {
        int i = findLSB(reaching);
        reaching &= reaching - 1;
        DropView v = i == 0 ? views[0] : i == 1 ? views[1] : i == 2 ? views[2] : views[3];
        vec2 delta = i == 0 ? deltas[0] : i == 1 ? deltas[1] : i == 2 ? deltas[2] : deltas[3];
        vec4 lens = Lens(v, delta);
        colour = mix(colour, lens.rgb, lens.a);
    }
    gfx_FragColor = vec4(colour, 1.0);
}

// plink layer program: the surface with the drops of all four offset-map layers on it, in
// one pass. The surface is shaded as the surface program shades it; then each layer's drop,
// layer 0 lowest, covers what lies under it with a small clear lens, as if every layer had
// been blended over the picture in turn.
//
// The software renderer runs every instruction for every pixel of a block of pixels,
// whatever the branches say; only a loop ends early, once no pixel of the block wants
// another round. So each layer is first only decoded, to find whether its drop's picture
// reaches the fragment, and the lens is worked out in a loop over the layers that do: a
// block where no two drops overlap takes one round instead of four.

#include "plink_lit_surface.glsl"
#include "plink_drop_texels.glsl"

uniform sampler2D DropNrms;
uniform float MagCoeff;
uniform float ViewCoeff;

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
    ivec2 cell = CellUnder(blocks);
    ivec4 texels[4] = LayerTexels(cell);

    // The layers whose texel decodes to a drop (a cleared one decodes to nothing) whose
    // picture reaches the fragment.
    int reaching = 0;
    vec2 deltas[4];
    DropView views[4];
    for (int i = 0; i < 4; ++i) {
        ivec4 t = texels[i];
        deltas[i] = DeltaFromDrop(t, blocks);
        views[i] = ViewOf(t, deltas[i]);
        vec2 lookup = views[i].lookup;
        if (DecodesToDrop(t, cell) && InsidePicture(lookup))
            reaching |= 1 << i;
    }

    // The layers from the lowest up, each over what is below it. (A choice among the four
    // costs less here than an array indexed per pixel.)
    vec3 colour = clamp(LitSurface(), 0.0, 1.0);  // as a pass of its own writes it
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

// plink layer program: draws the drops of one offset-map layer over the surface as small
// clear lenses. The pass is blended with source alpha, so the drop mask is the alpha.
//
// An offset-map texel holds, for the drop whose 2 x 2 block covers it: X and Y (red,
// green), the position of the texel relative to the drop, in 64ths of a texel and offset so
// that a cleared texel decodes to nothing; the drop's angle (blue, 256ths of a turn); its
// size (alpha).

uniform sampler2D OffsetMap;
uniform sampler2D DropNrms;
uniform sampler2D ColorMap;
uniform float MagCoeff;
uniform float ViewCoeff;

// How a drop's picture is laid on the surface, in picture units per unit of its size:
// across its way, ahead of its centre and behind it. A running drop keeps a round head and
// draws out a tail, the more the larger it is (small drops are held round by their surface
// tension), and never reaches further than half a texel from its centre, all the room that
// its 2 x 2 block is sure to have around it.
vec3 DropDensity(float size) {
    return vec3(1.0 + 0.4 * size, 1.0 + 0.2 * size, max(1.0 - 0.3 * size, size));
}

// The drop under the fragment: the lookup into the drop picture, the fragment's offset
// from the drop's centre and the drop's frame (side and forward directions), all in
// offset-map texels; the drop's size and how densely its picture is laid there (across,
// along). False when no drop covers the fragment. The picture's first row is the head.
// The maps are 8, 16 or 32 texels wide, powers of two, so `&` wraps a cell onto the map.
bool DropAt(vec2 blocks, out vec2 lookup, out vec2 delta, out vec2 side, out vec2 forward, out float size,
            out vec2 density) {
    ivec2 cell = ivec2(floor(blocks * 2.0));
    ivec4 t = ivec4(texelFetch(OffsetMap, cell & (textureSize(OffsetMap, 0) - 1), 0) * 255.0 + 0.5);
    if (((t.r + 64 * (cell.x & 1)) & 255) == 0 || ((t.g + 64 * (cell.y & 1)) & 255) == 0) return false;
    delta = mod(fract(blocks) * 128.0 + vec2(t.rg), 256.0) / 64.0 - 1.5;
    size = max(float(t.a) / 255.0, 0.05);
    float theta = 3.14159265 - float(t.b) * (6.28318531 / 256.0);  // direction of motion
    forward = vec2(cos(theta), sin(theta));
    side = vec2(-forward.y, forward.x);
    float ahead = dot(delta, forward);
    vec3 d = DropDensity(size);
    density = vec2(d.x, mix(d.y, d.z, clamp(0.25 - 1.25 * ahead / size, 0.0, 1.0)));
    lookup = vec2(0.5) + vec2(dot(delta, side), -ahead) * density / size;
    return all(greaterThanEqual(lookup, vec2(0.0))) && all(lessThanEqual(lookup, vec2(1.0)));
}

void main() {
    vec2 lookup, delta, side, forward, density;
    float size;
    if (!DropAt(gfx_TexCoord[2].xy, lookup, delta, side, forward, size, density)) discard;
    vec4 drop = texture(DropNrms, lookup);
    if (drop.a < 0.01) discard;

    // The water's normal in the surface's tangent frame. The picture's normals point up
    // the slope of its gray levels and the water's down it; the picture's x runs along
    // `side`, its y against `forward`, and laying it out longer flattens its slopes that way.
    vec3 local = drop.xyz * 2.0 - 1.0;
    vec3 n = normalize(vec3(local.y * density.y * forward - local.x * density.x * side, max(local.z, 0.05)));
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
    vec2 shift = -delta * (1.0 - 1.0 / magnification) + slant * (depth * size * ViewCoeff * 3.0);
    vec3 seen = texture(ColorMap, gfx_TexCoord[1].xy + shift * gfx_TexCoord[5].x).rgb;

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
    gfx_FragColor = vec4(seen * (lamp * gathered * rim) + highlight, drop.a);
}

// plink layer program: draws the drops of one offset-map layer over the surface as small
// water lenses. The pass is blended with source alpha, so the drop mask is the alpha.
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

// The drop under the fragment: the lookup into the drop picture and the drop's frame
// (side and forward directions in surface texels). False when no drop covers the texel.
bool DropAt(vec2 blocks, out vec2 lookup, out vec2 side, out vec2 forward) {
    vec2 texels = blocks * 2.0;
    vec2 cell = floor(texels);
    vec4 t = floor(texelFetch(OffsetMap, ivec2(mod(cell, vec2(textureSize(OffsetMap, 0)))), 0) * 255.0 + 0.5);
    if (mod(t.r + 64.0 * mod(cell.x, 2.0), 256.0) == 0.0 || mod(t.g + 64.0 * mod(cell.y, 2.0), 256.0) == 0.0)
        return false;
    vec2 delta = mod(fract(blocks) * 128.0 + t.rg, 256.0) / 64.0 - 1.5;  // texels from the centre
    float theta = 3.14159265 - t.b * (6.28318531 / 256.0);  // direction of motion
    forward = vec2(cos(theta), sin(theta));
    side = vec2(-forward.y, forward.x);
    float size = max(t.a / 255.0, 0.05);
    // The picture's head points ahead (toward its row 0), its tail behind.
    lookup = vec2(0.5) + vec2(dot(delta, side), -dot(delta, forward)) / size;
    return all(greaterThanEqual(lookup, vec2(0.0))) && all(lessThanEqual(lookup, vec2(1.0)));
}

void main() {
    vec2 lookup, side, forward;
    if (!DropAt(gfx_TexCoord[2].xy, lookup, side, forward)) discard;
    vec4 drop = texture(DropNrms, lookup);
    if (drop.a < 0.01) discard;

    // The drop's normal, from its picture's frame into the surface's tangent frame.
    vec3 local = drop.xyz * 2.0 - 1.0;
    vec3 n = normalize(vec3(local.x * side - local.y * forward, max(local.z, 0.05)));
    vec3 v = normalize(gfx_TexCoord[3].xyz);
    vec3 l = normalize(gfx_TexCoord[4].xyz);

    // A lens: the picture under the drop, magnified toward its middle and shifted with the
    // view, slightly darker at the rim where the water is steep.
    // The shift in offset-map texels, then in colour-map coordinates.
    vec2 shiftTexels = -n.xy * MagCoeff * 10.0 + v.xy / max(v.z, 0.2) * ViewCoeff;
    vec2 refraction = shiftTexels * gfx_TexCoord[5].x;
    vec3 seen = texture(ColorMap, gfx_TexCoord[1].xy + refraction).rgb;
    float steep = 1.0 - n.z;
    vec3 colour = seen * (1.0 - 0.6 * steep) * vec3(0.92, 0.96, 1.0);

    float highlight = pow(max(dot(reflect(-l, n), v), 0.0), 250.0);
    float fresnel = 0.02 + 0.3 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
    colour += vec3(highlight * 0.7 + fresnel * 0.25);
    gfx_FragColor = vec4(colour, drop.a);
}

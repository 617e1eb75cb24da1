// The relief-mapped surface, lit by a lamp at the eye, with a key light above left of it
// that its glaze mirrors; where the wet-areas image says the surface is wet it is darker and
// glossier. Shared by the surface program and the layer program, which lays the drops over
// it in the same pass.
//
// The pictures have one level, and their minifying and magnifying filters are the same:
// a fixed level of detail samples them as the implicit one would, without derivatives
// (which in the layer program a pixel's neighbours, busy with drops of other layers, could
// not give).

uniform sampler2D ColorMap;
uniform sampler2D NrmsMap;
uniform sampler2D WetAreas;

vec4 Sample(sampler2D map, vec2 at) { return textureLod(map, at, 0.0); }

// The wet-areas image, smoothed: the mean of two bilinear taps half a texel to either side
// along a diagonal. Its texels are drop footprints, on or off, and on a large window a
// single bilinear tap shows their stair steps; the pair spreads every step over three
// texels across and down, which rounds them off at any size, for one tap more.
float WetnessAt(vec2 uv) {
    vec2 offset = vec2(0.5) / vec2(textureSize(WetAreas, 0));
    return 0.5 * (Sample(WetAreas, uv + offset).r + Sample(WetAreas, uv - offset).r);
}

// The surface's colour at the fragment, before the target clamps it.
vec3 LitSurface() {
    vec3 n = normalize(Sample(NrmsMap, gfx_TexCoord[1].xy).xyz * 2.0 - 1.0);
    vec3 l = normalize(gfx_TexCoord[4].xyz);
    vec3 halfway = normalize(gfx_TexCoord[5].yzw);
    float wet = clamp(WetnessAt(gfx_TexCoord[0].xy), 0.0, 1.0);

    // Soaked, the surface is darker: light is caught in the water film and the pores.
    vec3 base = Sample(ColorMap, gfx_TexCoord[1].xy).rgb;
    float diffuse = max(dot(n, l), 0.0);
    vec3 colour = base * (0.3 + 0.7 * diffuse) * (1.0 - 0.3 * wet);

    // And glossier: the water film mirrors the key light sharper and brighter than the dry
    // glaze does, and spreads a faint sheen around that highlight. Near the top of a lobe,
    // where it shows, pow(c, s) is close to exp(s (c - 1)), which costs less.
    float facing = min(dot(n, halfway), 1.0);
    float shininess = mix(60.0, 500.0, wet);
    float gloss = mix(0.04, 0.6, wet);
    return colour + vec3(gloss * exp2(1.4427 * shininess * (facing - 1.0)) + 0.1 * wet * exp2(11.5 * (facing - 1.0)));
}

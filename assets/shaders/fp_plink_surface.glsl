// plink surface program: the relief-mapped surface, lit by a lamp at the eye, with a key
// light above left of it that its glaze mirrors. Where the wet-areas image says the surface
// is wet it is darker and glossier.

uniform sampler2D ColorMap;
uniform sampler2D NrmsMap;
uniform sampler2D WetAreas;

// The wet-areas image through a cubic B-spline, made of four bilinear taps. Its texels are
// drop footprints, on or off, and on a large window plain bilinear filtering shows their
// stair steps; the spline rounds them off at any size.
float WetnessAt(vec2 uv) {
    vec2 size = vec2(textureSize(WetAreas, 0));
    vec2 t = uv * size - 0.5;
    vec2 f = fract(t);
    vec2 f2 = f * f;
    vec2 f3 = f2 * f;
    vec2 w0 = (1.0 - 3.0 * f + 3.0 * f2 - f3) / 6.0;
    vec2 w1 = (4.0 - 6.0 * f2 + 3.0 * f3) / 6.0;
    vec2 w3 = f3 / 6.0;
    vec2 g0 = w0 + w1;  // the weights of the two taps on each axis
    vec2 g1 = 1.0 - g0;
    vec2 base = t - f + 0.5;  // centre of the texel at or before uv
    vec2 h0 = (base - 1.0 + w1 / g0) / size;
    vec2 h1 = (base + 1.0 + w3 / g1) / size;
    return g0.y * (g0.x * texture(WetAreas, h0).r + g1.x * texture(WetAreas, vec2(h1.x, h0.y)).r) +
           g1.y * (g0.x * texture(WetAreas, vec2(h0.x, h1.y)).r + g1.x * texture(WetAreas, h1).r);
}

void main() {
    vec3 n = normalize(texture(NrmsMap, gfx_TexCoord[1].xy).xyz * 2.0 - 1.0);
    vec3 l = normalize(gfx_TexCoord[4].xyz);
    vec3 halfway = normalize(gfx_TexCoord[5].yzw);
    float wet = clamp(WetnessAt(gfx_TexCoord[0].xy), 0.0, 1.0);

    // Soaked, the surface is darker: light is caught in the water film and the pores.
    vec3 base = texture(ColorMap, gfx_TexCoord[1].xy).rgb;
    float diffuse = max(dot(n, l), 0.0);
    vec3 colour = base * (0.25 + 0.65 * diffuse) * (1.0 - 0.3 * wet);

    // And glossier: the water film mirrors the key light sharper and brighter than the dry
    // glaze does, and spreads a faint sheen around that highlight. Near the top of a lobe,
    // where it shows, pow(c, s) is exp(s (c - 1)).
    float facing = min(dot(n, halfway), 1.0);
    float shininess = mix(60.0, 240.0, wet);
    float gloss = mix(0.04, 0.9, wet);
    colour += vec3(gloss * exp2(1.4427 * shininess * (facing - 1.0)) + 0.12 * wet * exp2(17.3 * (facing - 1.0)));
    gfx_FragColor = vec4(colour, 1.0);
}

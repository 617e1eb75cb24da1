// plink surface program: the relief-mapped surface, lit by a light at the eye; where the
// wet-areas image says the surface is wet it is darker and glossier.

uniform sampler2D ColorMap;
uniform sampler2D NrmsMap;
uniform sampler2D WetAreas;

void main() {
    vec3 n = normalize(texture(NrmsMap, gfx_TexCoord[1].xy).xyz * 2.0 - 1.0);
    vec3 v = normalize(gfx_TexCoord[3].xyz);
    vec3 l = normalize(gfx_TexCoord[4].xyz);
    float wet = clamp(texture(WetAreas, gfx_TexCoord[0].xy).r, 0.0, 1.0);

    vec3 base = texture(ColorMap, gfx_TexCoord[1].xy).rgb;
    float diffuse = max(dot(n, l), 0.0);
    vec3 colour = base * (0.3 + 0.7 * diffuse) * (1.0 - 0.22 * wet);

    float shininess = mix(12.0, 70.0, wet);
    float gloss = mix(0.08, 0.7, wet);
    colour += vec3(gloss * pow(max(dot(reflect(-l, n), v), 0.0), shininess));
    gfx_FragColor = vec4(colour, 1.0);
}

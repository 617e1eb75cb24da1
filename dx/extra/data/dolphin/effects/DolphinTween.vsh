// The dolphin's main pass: its three key poses blended into one, lit from above, fogged.
//
// Inputs: the same vertex in the three key poses (streams 0, 1 and 2: position, normal and
// texture coordinates with usage index 0, 1 and 2).
// Registers (each matrix as the rows of its transpose, so a row vector p times it is four
// dot products):
//   c[1]       (1, 0.5, 0.2, 0.05): x full light, y the light a face turned away keeps
//   c[2]       the weights of the three poses (they sum to 1)
//   c[4..7]    model x view x projection
//   c[8..11]   model x view
//   c[19]      the direction towards the light, in model space
//   c[21]      the light's colour
//   c[22]      light added everywhere (ambient)
//   c[23]      fog: y the depth where it is complete, z one over its length from depth 1

layout(location = GFX_POSITION) in vec3 position0;
layout(location = GFX_POSITION1) in vec3 position1;
layout(location = GFX_POSITION2) in vec3 position2;
layout(location = GFX_NORMAL) in vec3 normal0;
layout(location = GFX_NORMAL1) in vec3 normal1;
layout(location = GFX_NORMAL2) in vec3 normal2;
layout(location = GFX_TEXCOORD0) in vec2 uv;

vec4 times(vec4 p, int first) { return vec4(dot(p, c[first]), dot(p, c[first + 1]), dot(p, c[first + 2]), dot(p, c[first + 3])); }

void main() {
    vec3 w = c[2].xyz;
    vec4 p = vec4(position0 * w.x + position1 * w.y + position2 * w.z, 1.0);
    vec3 n = normalize(normal0 * w.x + normal1 * w.y + normal2 * w.z);
    gl_Position = times(p, 4);

    // Faces turned from the light keep a little of it, as under water light comes from all round.
    float facing = max(dot(n, c[19].xyz), 0.0);
    float light = c[1].y + (c[1].x - c[1].y) * facing;
    gfx_Diffuse = vec4(clamp(c[21].rgb * light + c[22].rgb, 0.0, 1.0), c[21].a);

    float depth = times(p, 8).z;
    gfx_Fog = clamp((c[23].y - depth) * c[23].z, 0.0, 1.0);
    gfx_TexCoord[0] = vec4(uv, 0.0, 1.0);
}

// plink vertex program: every pass of the demo draws with it.
//
// Matrices come as the application stores them (transposed), so `M * v` applies them.
// Outputs:
//   TexCoord[0]  surface coordinates (u, v): the wet-areas image is addressed with them
//   TexCoord[1]  picture coordinates of the colour and relief maps: (1 - u, 1 - v) x TexRepeat
//   TexCoord[2]  offset-map block coordinates: (u, v) x TScale (TScale blocks of 2 x 2 texels)
//   TexCoord[3]  view vector in the surface's tangent frame (x along u, y along v, z out)
//   TexCoord[4]  light vector in the tangent frame (the lamp sits at the eye)
//   TexCoord[5]  x: picture coordinates per offset-map texel along u and v (negative, as the
//                picture runs against them); yzw: the half-way vector between the eye and the
//                key light in the tangent frame, the normal that mirrors the key light
//
// Why the picture runs against (u, v): the drops run toward -v, so the camera shows v
// growing up the screen and, looking from +z, u growing to the left. A picture's first row
// is its top and its first column its left, so it is laid with its top-left corner at
// (u, v) = (1, 1) to be seen upright. The normal maps then need no change either: the
// texture library's normals, taken along the picture's rows and columns, point the right
// way in the (u, v) frame.

uniform mat4 Proj;
uniform mat4 View;
uniform mat4 ViewI;
uniform float TScale;
uniform vec4 LightPos;
uniform float TexRepeat;

layout(location = GFX_POSITION) in vec3 position;
layout(location = GFX_NORMAL) in vec3 normal;
layout(location = GFX_TEXCOORD0) in vec2 uv;
layout(location = GFX_TEXCOORD1) in vec2 tangentXY;
layout(location = GFX_TEXCOORD2) in vec2 tangentZBinormalX;
layout(location = GFX_TEXCOORD3) in vec2 binormalYZ;

// The key light that the water's highlights and gloss mirror: above the eye and to its
// left, in view space, so every drop catches it on the same side as the viewer sees it.
const vec4 KeyLightInView = vec4(-1.5, 1.5, 0.0, 1.0);

void main() {
    vec4 p = vec4(position, 1.0);
    gl_Position = Proj * (View * p);

    vec3 t = vec3(tangentXY, tangentZBinormalX.x);
    vec3 b = vec3(tangentZBinormalX.y, binormalYZ);
    vec3 n = normal;
    vec3 eye = (ViewI * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 light = (ViewI * LightPos).xyz;
    vec3 key = (ViewI * KeyLightInView).xyz;
    vec3 toEye = eye - position;
    vec3 toLight = light - position;
    vec3 toKey = key - position;

    gfx_TexCoord[0] = vec4(uv, 0.0, 1.0);
    gfx_TexCoord[1] = vec4((1.0 - uv) * TexRepeat, 0.0, 1.0);
    gfx_TexCoord[2] = vec4(uv * TScale, 0.0, 1.0);
    gfx_TexCoord[3] = vec4(dot(toEye, t), dot(toEye, b), dot(toEye, n), 0.0);
    gfx_TexCoord[4] = vec4(dot(toLight, t), dot(toLight, b), dot(toLight, n), 0.0);
    // Normalised here and interpolated: the directions turn little across a triangle, and the
    // fragment programs only have to normalise the one vector.
    vec3 halfway = normalize(toEye) + normalize(toKey);
    gfx_TexCoord[5] = vec4(-TexRepeat / (2.0 * TScale), dot(halfway, t), dot(halfway, b), dot(halfway, n));
}

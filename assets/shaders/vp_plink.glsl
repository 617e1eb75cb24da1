// plink vertex program: every pass of the demo draws with it.
//
// Matrices come as the application stores them (transposed), so `M * v` applies them.
// Outputs:
//   TexCoord[0]  surface coordinates (u, v): the wet-areas image is addressed with them
//   TexCoord[1]  colour and relief coordinates: (u, v) x TexRepeat
//   TexCoord[2]  offset-map block coordinates: (u, v) x TScale (TScale blocks of 2 x 2 texels)
//   TexCoord[3]  view vector in the surface's tangent frame (x along u, y along v, z out)
//   TexCoord[4]  light vector in the tangent frame (the light sits at the eye)
//   TexCoord[5]  x: colour-map coordinates per offset-map texel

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

void main() {
    vec4 p = vec4(position, 1.0);
    gl_Position = Proj * (View * p);

    vec3 t = vec3(tangentXY, tangentZBinormalX.x);
    vec3 b = vec3(tangentZBinormalX.y, binormalYZ);
    vec3 n = normal;
    vec3 eye = (ViewI * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 light = (ViewI * LightPos).xyz;
    vec3 toEye = eye - position;
    vec3 toLight = light - position;

    gfx_TexCoord[0] = vec4(uv, 0.0, 1.0);
    gfx_TexCoord[1] = vec4(uv * TexRepeat, 0.0, 1.0);
    gfx_TexCoord[2] = vec4(uv * TScale, 0.0, 1.0);
    gfx_TexCoord[3] = vec4(dot(toEye, t), dot(toEye, b), dot(toEye, n), 0.0);
    gfx_TexCoord[4] = vec4(dot(toLight, t), dot(toLight, b), dot(toLight, n), 0.0);
    gfx_TexCoord[5] = vec4(TexRepeat / (2.0 * TScale), 0.0, 0.0, 1.0);
}

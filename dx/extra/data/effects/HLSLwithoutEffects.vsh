// The ripple's vertex program: rings of waves running out from the middle of a flat grid.
//
// Input: the grid point (x, y), -pi/2 .. pi/2 both ways, in stream 0. The surface is lifted
// towards the viewer (-z) by h(r, t) = A sin(k r - w t) e^(-f r), r the distance from the
// middle, so crests leave the centre and flatten as they spread. The picture is laid over
// the grid upright (u to the right, v downwards, 0..1 edge to edge) and bent a little
// along the slope, as through water; its colour is shaded by the slope under a light above
// left of the viewer, so flat water shows the picture a little dimmed and the rings show
// as light and dark bands.

uniform mat4 mWorldViewProj;  // world x view x projection, for row vectors
uniform float fTime;          // host time in seconds

layout(location = GFX_POSITION) in vec2 inPosition;

const float pi = 3.14159265;
const float amplitude = 0.08;     // height of a crest at the middle
const float wave_number = 8.0;    // radians per unit: a crest every 0.79 units
const float angular_speed = 5.0;  // radians per second: 0.63 units per second outwards
const float falloff = 0.6;        // per unit of distance
const float refraction = 0.04;    // texture offset per unit of slope
const float flat_shade = 0.8;     // brightness of flat water
const float slope_shade = 2.0;    // brightness gained per unit of light turned onto the surface
const vec3 to_light = vec3(-0.41, 0.49, -0.77);  // above left, in front: normalised

void Ripple() {
    float r = length(inPosition);
    float phase = wave_number * r - angular_speed * fTime;
    float fade = exp(-falloff * r);
    float height = amplitude * sin(phase) * fade;
    // dh/dr, and the slope along x and y (the middle is a peak or a trough: no direction).
    float dh_dr = amplitude * fade * (wave_number * cos(phase) - falloff * sin(phase));
    vec2 gradient = r > 1e-4 ? dh_dr * inPosition / r : vec2(0.0);

    gl_Position = vec4(inPosition, -height, 1.0) * mWorldViewProj;

    // The surface is z = -h(x, y); its normal towards the viewer is (-dh/dx, -dh/dy, -1).
    vec3 normal = normalize(vec3(-gradient, -1.0));
    float turned = dot(normal, to_light) - dot(vec3(0.0, 0.0, -1.0), to_light);
    float shade = clamp(flat_shade + slope_shade * turned, 0.0, 1.0);
    gfx_Diffuse = vec4(vec3(shade), 1.0);

    vec2 uv = vec2(inPosition.x / pi + 0.5, 0.5 - inPosition.y / pi);
    // Bent coordinates stay on the picture, rather than wrapping round to its far edge.
    gfx_TexCoord[0] = vec4(clamp(uv + refraction * vec2(gradient.x, -gradient.y), 0.0, 1.0), 0.0, 1.0);
}

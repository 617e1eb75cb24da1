// plink surface program: the surface alone, lit and wet (see plink_lit_surface.glsl); the
// layers' drops are drawn over it a pass at a time.
#include "plink_lit_surface.glsl"

void main() {
    gfx_FragColor = vec4(LitSurface(), 1.0);
}

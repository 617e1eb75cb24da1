float4 Tint = {1, 0, 0, 1};
technique Inline {
    pass Only {
        D3DRS_CULLMODE = 0x1;
        VertexProgram = glsl {
            layout(location = GFX_POSITION) in vec3 position;
            void main() { gl_Position = vec4(position, 1.0); }
        };
        FragmentProgram = glsl { uniform vec4 Tint; void main() { gfx_FragColor = Tint; } };
    }
}
TECHNIQUE Fixed { PASS { cullmode = none; Stage[1].AlphaOp = DISABLE; } }

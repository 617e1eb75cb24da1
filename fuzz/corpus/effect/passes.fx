/* parameters of every type, some with defaults */
float    Shine = 20;
float2   Offset = {0.5, -0.5};
float3   Axis = {0, 1, 0};
float4   Tint = {0.25, 0.5, 0.75, 1};
float4x4 mWVP;
texture  tSurface;

technique Lit {
    pass P0 {
        ZEnable = TRUE;
        ZFunc = LESSEQUAL;
        CullMode = CULL_NONE;
        AlphaBlendEnable = 1;
        SrcBlend = SRCALPHA;
        FogStart = 0.5;
        Sampler[0].MinFilter = LINEAR;
        Sampler[tSurface].AddressU = WRAP;
        Stage[0].ColorOp = MODULATE;
        Texture[0] = tSurface;
        VertexProgram = "sample.vert";
        FragmentProgram = "sample.frag" main;
    }
    pass { ZWriteEnable = FALSE; Texture[0] = NULL; VertexProgram = NULL; }
}

// The water object's effect: the rippling pool drawn with refraction and reflection.
//
// The object sets mID and mENV, and hands the host's capture picture over as tFLR and
// tCAU; tENV stays empty (the lobby's cube is not drawn). It tries the techniques from
// index 2 on, taking the first the device validates and the last one without asking: so
// "Water", the whole look in one pass, comes first; "FixedFunction" is the last resort.
// "TwoPasses" and "VertexReflection" draw the same water another way.

float4x4 mID;
float4x4 mENV;
texture  tFLR;
texture  tCAU;
texture  tENV;

float4 LightDir = {0.3, -1.0, 1.0, 0.0};     // as the object's light 0
float4 WaterTint = {0.80, 0.93, 0.95, 1.0};  // kept per unit of depth: red goes first
float4 Glint = {0.8, 0.78, 0.72, 140.0};     // highlight colour, sharpness

// Refraction in the first pass, reflection and glint blended over it in the second.
technique TwoPasses {
    pass Refraction {
        ZEnable = TRUE;
        ZFunc = LESSEQUAL;
        CullMode = NONE;
        AlphaBlendEnable = FALSE;
        Sampler[tFLR].AddressU = MIRROR;
        Sampler[tFLR].AddressV = MIRROR;
        Sampler[tFLR].MinFilter = LINEAR;
        Sampler[tFLR].MagFilter = LINEAR;
        VertexProgram = "tavo_water.vert" surface;
        FragmentProgram = "tavo_water.frag" refraction_only;
    }
    pass Reflection {
        ZEnable = TRUE;
        ZFunc = LESSEQUAL;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        Sampler[tCAU].AddressU = CLAMP;
        Sampler[tCAU].AddressV = CLAMP;
        Sampler[tCAU].MinFilter = LINEAR;
        Sampler[tCAU].MagFilter = LINEAR;
        VertexProgram = "tavo_water.vert" surface;
        FragmentProgram = "tavo_water.frag" reflection_only;
    }
}

// One pass; where the room is mirrored is found per vertex.
technique VertexReflection {
    pass P0 {
        ZEnable = TRUE;
        ZFunc = LESSEQUAL;
        CullMode = NONE;
        AlphaBlendEnable = FALSE;
        Sampler[tFLR].AddressU = MIRROR;
        Sampler[tFLR].AddressV = MIRROR;
        Sampler[tCAU].AddressU = CLAMP;
        Sampler[tCAU].AddressV = CLAMP;
        VertexProgram = "tavo_water.vert" surface_reflecting;
        FragmentProgram = "tavo_water.frag" water_vertex_reflection;
    }
}

// One pass, everything per pixel.
technique Water {
    pass P0 {
        ZEnable = TRUE;
        ZFunc = LESSEQUAL;
        CullMode = NONE;
        AlphaBlendEnable = FALSE;
        Sampler[tFLR].AddressU = MIRROR;
        Sampler[tFLR].AddressV = MIRROR;
        Sampler[tFLR].MinFilter = LINEAR;
        Sampler[tFLR].MagFilter = LINEAR;
        Sampler[tCAU].AddressU = CLAMP;
        Sampler[tCAU].AddressV = CLAMP;
        Sampler[tCAU].MinFilter = LINEAR;
        Sampler[tCAU].MagFilter = LINEAR;
        VertexProgram = "tavo_water.vert" surface;
        FragmentProgram = "tavo_water.frag" water;
    }
}

// No programs: the floor through a blue-green tint, and what lies behind the surface (the
// room) showing through by the vertex alpha.
technique FixedFunction {
    pass P0 {
        ZEnable = TRUE;
        ZFunc = LESSEQUAL;
        CullMode = NONE;
        Lighting = FALSE;
        TextureFactor = 0xFF8CD2DC;
        Texture[0] = tFLR;
        Stage[0].ColorOp = MODULATE;
        Stage[0].ColorArg1 = TEXTURE;
        Stage[0].ColorArg2 = TFACTOR;
        Stage[0].AlphaOp = SELECTARG1;
        Stage[0].AlphaArg1 = DIFFUSE;
        Stage[0].TexCoordIndex = 0;
        Stage[1].ColorOp = DISABLE;
        Sampler[0].AddressU = MIRROR;
        Sampler[0].AddressV = MIRROR;
        AlphaBlendEnable = TRUE;
        SrcBlend = INVSRCALPHA;
        DestBlend = SRCALPHA;
        VertexProgram = NULL;
        FragmentProgram = NULL;
    }
}

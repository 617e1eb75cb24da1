// Arguments of device operations as short text, for recordings and logs.
//
// There is one overload for every parameter type in device_ops.h, so a new parameter type
// fails to compile in the recorder instead of being printed badly. Inputs are shown by
// value (enums by name, objects by label, matrices as their sixteen floats); out-parameters
// and raw data pointers only say whether they were given ("&" or "null").
#pragma once

#include <span>
#include <string>
#include <vector>

#include "gfx/device.h"

namespace gfx::detail {

// Unsigned values below 0x10000 in decimal, larger ones (colours, float bits) in hex.
std::string Describe(unsigned int value);
std::string Describe(int value);
std::string Describe(float value);

std::string Describe(RenderState value);
std::string Describe(TextureStageState value);
std::string Describe(SamplerState value);
std::string Describe(TransformType value);
std::string Describe(PrimitiveType value);
std::string Describe(Format value);
std::string Describe(Pool value);
std::string Describe(ProgramKind value);
std::string Describe(CubeFace value);

// Device objects by label, "null" for none.
std::string Describe(const Resource* object);
// The parameter name, or "invalid" for a handle of a name the program does not have.
std::string Describe(ProgramParam param);
std::string Describe(std::span<const float> values);
std::string Describe(const char* text);

std::string Describe(const Matrix* matrix);
std::string Describe(const Viewport* viewport);
std::string Describe(const Rect* rect);
std::string Describe(const Light* light);
std::string Describe(const Material* material);
std::string Describe(const Caps& caps);
// A declaration's elements up to the end marker, such as "{0:0 FLOAT3 POSITION0, ...}".
std::string Describe(const VertexElement* elements);
// State blocks only say whether they were given.
std::string Describe(const DeviceState* state);

// Out-parameters and raw data.
std::string Describe(Caps* out);
std::string Describe(Viewport* out);
std::string Describe(Matrix* out);
std::string Describe(DWORD* out);
std::string Describe(SurfaceDesc* out);
std::string Describe(LockedRect* out);
std::string Describe(void** out);
std::string Describe(const void* data);
template <class T>
std::string Describe(Ref<T>* out) {
    return out ? "&" : "null";
}

// Result codes: successes in decimal, failures in hex ("0x8876086C").
std::string DescribeResult(HRESULT hr);

template <class... Args>
std::vector<std::string> DescribeArgs(const Args&... args) {
    return {Describe(args)...};
}

}  // namespace gfx::detail

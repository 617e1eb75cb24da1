// libFuzzer harness: the .x mesh reader (host::load_x_mesh) on any bytes. A mesh it accepts
// must name only its own vertices, one attribute per triangle, a material for each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/x_mesh.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file("fuzz-input.x");
    host::mesh_data mesh;
    if (host::load_x_mesh(file.Hold(data, size).c_str(), &mesh) != gfx::S_OK) return 0;
    if (mesh.indices.size() % 3 != 0 || mesh.attributes.size() != mesh.face_count()) std::abort();
    for (const std::uint32_t index : mesh.indices)
        if (index >= mesh.vertex_count()) std::abort();
    for (const std::uint32_t attribute : mesh.attributes)
        if (attribute >= mesh.materials.size()) std::abort();
    return 0;
}

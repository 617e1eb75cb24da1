/*
 * Writes a mesh to a text .x file in one pass through stdio: a Mesh block of positions and
 * triangles, then nested MeshNormals and MeshTextureCoords blocks. Each list goes through
 * write_list. The triangle list is written twice because the normals are one per vertex, so their
 * faces index them exactly as the mesh's faces index positions.
 */
#include "x_file.h"

#include <cstdio>
#include <memory>

namespace dolphin_data {

namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// `count` items, each written by `item`, separated by ",\n" and ended by ";\n".
template <class Item>
void write_list(std::FILE* f, std::size_t count, Item item) {
    // For count 2 this writes "  2;", then "  A," and "  B;" on lines of their own; for count 0 it
    // writes only "  0;".
    std::fprintf(f, "  %zu;\n", count);
    for (std::size_t i = 0; i < count; ++i) {
        std::fputs("  ", f);
        item(i);
        std::fputs(i + 1 < count ? ",\n" : ";\n", f);
    }
}

}  // namespace

bool write_x_file(const mesh& m, const std::string& name, const std::string& path) {
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "w"));
    if (!file) return false;
    std::FILE* const f = file.get();
    const auto faces = [&] {
        write_list(f, m.triangles.size(), [&](std::size_t t) {
            std::fprintf(f, "3;%u,%u,%u;", m.triangles[t][0], m.triangles[t][1], m.triangles[t][2]);
        });
    };
    std::fprintf(f, "xof 0303txt 0032\n");
    std::fprintf(f, "Mesh %s {\n", name.c_str());
    write_list(f, m.vertices.size(), [&](std::size_t v) {
        const auto& p = m.vertices[v].position;
        std::fprintf(f, "%.5f;%.5f;%.5f;", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
    });
    faces();
    std::fprintf(f, " MeshNormals {\n");
    write_list(f, m.vertices.size(), [&](std::size_t v) {
        const auto& n = m.vertices[v].normal;
        std::fprintf(f, "%.6f;%.6f;%.6f;", static_cast<double>(n.x), static_cast<double>(n.y), static_cast<double>(n.z));
    });
    faces();
    std::fprintf(f, " }\n MeshTextureCoords {\n");
    write_list(f, m.vertices.size(), [&](std::size_t v) {
        const auto& uv = m.vertices[v].uv;
        std::fprintf(f, "%.6f;%.6f;", static_cast<double>(uv.x), static_cast<double>(uv.y));
    });
    std::fprintf(f, " }\n}\n");
    // The flush makes buffered write errors show before the closer runs, since the closer drops
    // the result of fclose.
    return std::ferror(f) == 0 && std::fflush(f) == 0;
}

}  // namespace dolphin_data

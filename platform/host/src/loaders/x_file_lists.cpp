#include "x_file_lists.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace host::detail {

namespace {

constexpr std::size_t header_size = 16;  // "xof 0303txt 0032"

// The tokens of the text format: braces, and words (names, numbers, quoted strings).
// Commas and semicolons only separate, and GUIDs and comments are skipped.
class x_tokens {
public:
    explicit x_tokens(std::string_view text) : text_(text), at_(header_size) {}

    // The next token, or nullopt at the end of the text.
    std::optional<std::string_view> next() {
        skip_space();
        if (at_ >= text_.size()) return std::nullopt;
        const std::size_t start = at_;
        const char c = text_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            return text_.substr(start, 1);
        }
        if (c == '"') {
            const std::size_t end = text_.find('"', at_ + 1);
            at_ = end == std::string_view::npos ? text_.size() : end + 1;
            return text_.substr(start, at_ - start);
        }
        while (at_ < text_.size() && !separates(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

private:
    static bool separates(char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';' || c == '{' || c == '}' || c == '"' || c == '<' || c == '#';
    }

    void skip_space() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';') {
                ++at_;
            } else if (c == '#' || text_.substr(at_, 2) == "//") {
                const std::size_t end = text_.find('\n', at_);
                at_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (c == '<') {  // a GUID
                const std::size_t end = text_.find('>', at_);
                at_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                break;
            }
        }
    }

    std::string_view text_;
    std::size_t at_;
};

class x_reader {
public:
    x_reader(std::string_view text, std::vector<x_mesh_lists>* meshes, std::string* why) : tokens_(text), meshes_(meshes), why_(why) {}

    // Data objects up to the end of the text (`inside` false) or of the enclosing object.
    bool objects(bool inside, gfx::Matrix* frame) {
        for (;;) {
            const auto token = tokens_.next();
            if (!token) return !inside || fail("the file ends inside an object");
            if (*token == "}") return inside || fail("a '}' closes nothing");
            if (*token == "{") {  // a reference to an object named elsewhere
                if (!skip_block()) return false;
                continue;
            }
            if (*token == "template") {
                if (!open_block(nullptr) || !skip_block()) return false;
                continue;
            }
            std::string name;
            if (!open_block(&name)) return false;
            bool ok = true;
            if (*token == "Frame")
                ok = frame_body();
            else if (*token == "FrameTransformMatrix")
                ok = matrix_body(frame);
            else if (*token == "Mesh")
                ok = mesh_body(std::move(name));
            else
                ok = skip_block();
            if (!ok) return false;
        }
    }

private:
    bool fail(std::string message) {
        *why_ = std::move(message);
        return false;
    }

    // After an object's type: its optional name, then '{'.
    bool open_block(std::string* name) {
        auto token = tokens_.next();
        if (token && *token != "{" && *token != "}") {
            if (name) *name = std::string(*token);
            token = tokens_.next();
        }
        return (token && *token == "{") || fail("expected '{' after an object's name");
    }

    // Everything up to the '}' that closes the block just opened.
    bool skip_block() {
        for (int depth = 1; depth > 0;) {
            const auto token = tokens_.next();
            if (!token) return fail("the file ends inside an object");
            if (*token == "{") ++depth;
            if (*token == "}") --depth;
        }
        return true;
    }

    template <class T>
    bool number(T* value, const char* what) {
        const auto token = tokens_.next();
        if (!token) return fail(std::string("the file ends before ") + what);
        const char* first = token->data();
        const char* last = first + token->size();
        if (first != last && *first == '+') ++first;
        const auto [end, error] = std::from_chars(first, last, *value);
        if (error != std::errc() || end != last) return fail(std::string("expected ") + what + ", found '" + std::string(*token) + "'");
        return true;
    }

    bool frame_body() {
        const std::size_t first_mesh = meshes_->size();
        gfx::Matrix local(1.0f);
        if (!objects(true, &local)) return false;
        // Row vectors: the inner frames' transforms come first, this frame's after them.
        for (std::size_t m = first_mesh; m < meshes_->size(); ++m) (*meshes_)[m].transform = gfx::MatrixMultiply((*meshes_)[m].transform, local);
        return true;
    }

    bool matrix_body(gfx::Matrix* frame) {
        gfx::Matrix m(1.0f);  // row by row, as the device stores it
        for (int i = 0; i < 16; ++i)
            if (!number(&m[i / 4][i % 4], "a number of the frame's matrix")) return false;
        if (frame) *frame = m;
        return skip_block();
    }

    bool mesh_body(std::string name) {
        x_mesh_lists mesh;
        mesh.name = std::move(name);
        const std::string what = mesh.name.empty() ? "a mesh" : "the mesh " + mesh.name;
        // The lists grow as their entries are read, never to the counts up front: a damaged
        // count in a short file ends at the file's end, not in a huge allocation.
        std::uint32_t vertices = 0, faces = 0;
        if (!number(&vertices, "the vertex count")) return false;
        for (std::uint32_t v = 0; v < vertices; ++v) {
            gfx::Vec3 p;
            if (!number(&p.x, "a vertex") || !number(&p.y, "a vertex") || !number(&p.z, "a vertex")) return false;
            mesh.positions.push_back(p);
        }
        if (!number(&faces, "the face count")) return false;
        for (std::uint32_t f = 0; f < faces; ++f) {
            std::uint32_t corners = 0;
            if (!number(&corners, "a face's corner count")) return false;
            if (corners < 3) return fail(what + ": face " + std::to_string(f) + " has fewer than 3 corners");
            std::vector<std::uint32_t>& face = mesh.faces.emplace_back();
            for (std::uint32_t c = 0; c < corners; ++c) {
                std::uint32_t index = 0;
                if (!number(&index, "a face's vertex index")) return false;
                if (index >= vertices) return fail(what + ": face " + std::to_string(f) + " names vertex " + std::to_string(index) + " of " + std::to_string(vertices));
                face.push_back(index);
            }
        }
        for (;;) {
            const auto token = tokens_.next();
            if (!token) return fail(what + " is not closed");
            if (*token == "}") break;
            if (*token == "{") {
                if (!skip_block()) return false;
                continue;
            }
            const bool materials = *token == "MeshMaterialList";
            const bool normals = *token == "MeshNormals";
            if (normals) mesh.has_normals = true;
            if (!open_block(nullptr)) return false;
            if (!(materials ? material_list(&mesh, what) : normals ? normal_list(mesh, what) : skip_block())) return false;
        }
        meshes_->push_back(std::move(mesh));
        return true;
    }

    // Assimp takes the normals' faces on trust and reads the normals they name, so a list
    // whose faces differ from the mesh's or name a normal it does not hold is refused here.
    bool normal_list(const x_mesh_lists& mesh, const std::string& what) {
        std::uint32_t count = 0, faces = 0;
        if (!number(&count, "the normal count")) return false;
        for (std::uint32_t n = 0; n < count; ++n) {
            float ignored = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
                if (!number(&ignored, "a normal")) return false;
        }
        if (!number(&faces, "the count of normal faces")) return false;
        if (faces != mesh.faces.size())
            return fail(what + ": " + std::to_string(faces) + " normal faces for " + std::to_string(mesh.faces.size()) + " faces");
        for (std::uint32_t f = 0; f < faces; ++f) {
            std::uint32_t corners = 0;
            if (!number(&corners, "a normal face's corner count")) return false;
            if (corners != mesh.faces[f].size())
                return fail(what + ": normal face " + std::to_string(f) + " has " + std::to_string(corners) + " corners, its face " +
                            std::to_string(mesh.faces[f].size()));
            for (std::uint32_t c = 0; c < corners; ++c) {
                std::uint32_t index = 0;
                if (!number(&index, "a normal face's index")) return false;
                if (index >= count) return fail(what + ": normal face " + std::to_string(f) + " names normal " + std::to_string(index) + " of " + std::to_string(count));
            }
        }
        return skip_block();
    }

    bool material_list(x_mesh_lists* mesh, const std::string& what) {
        std::uint32_t count = 0, indices = 0;
        if (!number(&count, "the material count") || !number(&indices, "the count of face materials")) return false;
        const std::size_t faces = mesh->faces.size();
        if (indices != faces && indices != 1)
            return fail(what + ": " + std::to_string(indices) + " face materials for " + std::to_string(faces) + " faces");
        std::vector<std::uint32_t> list(indices);
        for (std::uint32_t& m : list) {
            if (!number(&m, "a face's material")) return false;
            if (m >= count) return fail(what + ": material " + std::to_string(m) + " of " + std::to_string(count));
        }
        if (indices == 1) list.assign(faces, list.front());  // one material for every face
        // The materials themselves, each a Material object or a reference ("{ name }"), up to
        // the list's '}'. Assimp takes a list that holds fewer than it counts on trust and
        // then reads materials that are not there, so such a list is refused here.
        std::uint32_t held = 0;
        for (;;) {
            const auto token = tokens_.next();
            if (!token) return fail(what + ": the material list is not closed");
            if (*token == "}") break;
            const bool material = *token == "Material" || *token == "{";
            if (*token != "{" && !open_block(nullptr)) return false;
            if (!skip_block()) return false;
            if (material) ++held;
        }
        if (held < count)
            return fail(what + ": the material list counts " + std::to_string(count) + " materials and holds " + std::to_string(held));
        mesh->material_count = count;
        mesh->face_materials = std::move(list);
        return true;
    }

    x_tokens tokens_;
    std::vector<x_mesh_lists>* meshes_;
    std::string* why_;
};

}  // namespace

bool is_text_x_file(std::string_view text, std::string* why) {
    if (text.size() < header_size || text.substr(0, 4) != "xof ") {
        *why = "not a .x file (no \"xof\" header)";
        return false;
    }
    if (text.substr(8, 4) != "txt ") {
        *why = "a binary or compressed .x file; only text .x files are read (save it as text)";
        return false;
    }
    return true;
}

bool read_x_mesh_lists(std::string_view text, std::vector<x_mesh_lists>* meshes, std::string* why) {
    meshes->clear();
    if (!is_text_x_file(text, why)) return false;
    x_reader reader(text, meshes, why);
    return reader.objects(false, nullptr);
}

}  // namespace host::detail

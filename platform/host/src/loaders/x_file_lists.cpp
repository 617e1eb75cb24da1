/*
 * Reads the text form of the .x mesh format into one x_mesh_lists per Mesh object: positions,
 * faces, normals, texture coordinates, materials and the transform of the frames around it.
 * x_tokens turns the text after the header into braces and words. x_reader walks the objects
 * recursively with that single cursor, going into Frames, parsing Mesh and Material bodies, and
 * skipping all other objects whole. Every count is checked against the bytes left before entries
 * are read, and every index against the list it names. The first problem stops the read, with its
 * message in *why. read_x_mesh_lists checks the header and refuses control bytes before the reader
 * starts.
 */
#include "x_file_lists.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

#include "files/read_file.h"

namespace host::detail {

namespace {

// Tokens start after these bytes; is_text_x_file looks at bytes 0 to 3 and 8 to 11 of them.
constexpr std::size_t header_size = 16;  // "xof 0303txt 0032"

// Bytes from the file as they may be shown in a message, no more than 40 of them.
std::string printable(std::string_view bytes) { return files::escaped(bytes, 40); }

// The tokens of the text format: braces, and words (names, numbers, quoted strings).
// Commas and semicolons only separate, and GUIDs and comments are skipped.
class x_tokens {
public:
    // A text shorter than the header gives no tokens: next() returns nullopt and left() returns 0.
    explicit x_tokens(std::string_view text) : text_(text), at_(header_size) {}

    // The next token, or nullopt at the end of the text.
    std::optional<std::string_view> next() {
        // After skipping, the current character is never a separator other than a brace or a
        // quote, so the word read below is never empty.
        skip_space();
        if (at_ >= text_.size()) return std::nullopt;
        const std::size_t start = at_;
        const char c = text_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            return text_.substr(start, 1);
        }
        // A quoted string is one token with its quotes kept; there are no escapes, so the next
        // quote ends it. An unclosed quote runs to the end of the text.
        if (c == '"') {
            const std::size_t end = text_.find('"', at_ + 1);
            at_ = end == std::string_view::npos ? text_.size() : end + 1;
            return text_.substr(start, at_ - start);
        }
        while (at_ < text_.size() && !separates(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    // Bytes not read yet.
    std::size_t left() const { return at_ < text_.size() ? text_.size() - at_ : 0; }

private:
    // '<' and '#' end a word so that a GUID or comment right after a word is not taken into it.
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

// The least text one entry of a list can take ("0;" for a number, "0;0;0;," for a vector):
// a count the rest of the file cannot hold is refused before anything is made for it.
constexpr std::size_t bytes_per_number = 2;

// White diffuse, everything else at x_material's defaults. It stands in for a material reference
// whose name no earlier Material carried.
x_material default_material() {
    x_material m;
    m.material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    return m;
}

// Recursive-descent reader over one x_tokens cursor. Every method consumes tokens in file order
// and reports failure by returning false after fail() has set *why_. Meshes are appended to
// *meshes_, and named materials are kept for references that come later in the file.
class x_reader {
public:
    x_reader(std::string_view text, std::vector<x_mesh_lists>* meshes, std::string* why)
        : tokens_(text), meshes_(meshes), why_(why) {}

    // Data objects up to the end of the text (`inside` false) or of the enclosing object.
    bool objects(bool inside, gfx::Matrix* frame, int depth) {
        for (;;) {
            const auto token = tokens_.next();
            // Running out of text is the normal end only at the top level; inside an object it
            // means a missing '}'.
            if (!token) return !inside || fail("the file ends inside an object");
            // A '}' ends the enclosing object's list; at the top level there is nothing for it to
            // close.
            if (*token == "}") return inside || fail("a '}' closes nothing");
            // A bare "{ name }" reference has nothing here to attach to, so it is skipped.
            if (*token == "{") {  // a reference to an object named elsewhere
                if (!skip_block()) return false;
                continue;
            }
            // A template has a name and a body and yields no data, so the whole of it is skipped.
            if (*token == "template") {
                if (!open_block(nullptr) || !skip_block()) return false;
                continue;
            }
            std::string name;
            if (!open_block(&name)) return false;
            bool ok = true;
            // `depth` counts the Frames open around this one; the limit bounds the recursion
            // through frame_body.
            if (*token == "Frame") {
                if (depth >= max_frame_depth) return fail("frames nest deeper than " + std::to_string(max_frame_depth));
                ok = frame_body(depth + 1);
            } else if (*token == "FrameTransformMatrix") {
                // The matrix goes to the enclosing frame_body's `local`. At the top level `frame`
                // is null, so the matrix is read and dropped.
                ok = matrix_body(frame);
            } else if (*token == "Mesh") {
                ok = mesh_body(std::move(name));
            } else if (*token == "Material") {
                x_material material;
                ok = material_body(&material);
                // Only named materials are kept, for later references by name; an unnamed
                // top-level Material is read and dropped.
                if (ok && !name.empty()) named_materials_.emplace_back(std::move(name), std::move(material));
            } else {
                ok = skip_block();
            }
            if (!ok) return false;
        }
    }

private:
    // Always returns false, so callers can write `return fail(...)` and `ok || fail(...)`.
    bool fail(std::string message) {
        *why_ = std::move(message);
        return false;
    }

    // After an object's type: its optional name, then '{'.
    bool open_block(std::string* name) {
        // "Mesh body {" gives the name "body", and "Mesh {" leaves the name untouched. A null
        // `name` reads the name and drops it.
        auto token = tokens_.next();
        if (token && *token != "{" && *token != "}") {
            if (name) *name = std::string(*token);
            token = tokens_.next();
        }
        return (token && *token == "{") || fail("expected '{' after an object's name");
    }

    // Everything up to the '}' that closes the block just opened.
    bool skip_block() {
        // The opening '{' has already been read, so depth starts at 1 and each nested pair raises
        // and lowers it.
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
        // std::from_chars accepts no leading '+', so one is stepped over. The whole token must
        // parse: "2.5x" fails because `end` stops before the 'x'.
        if (first != last && *first == '+') ++first;
        const auto [end, error] = std::from_chars(first, last, *value);
        if (error != std::errc() || end != last) return fail(std::string("expected ") + what + ", found '" + printable(*token) + "'");
        if constexpr (std::is_floating_point_v<T>) {
            // from_chars reads "inf" and "nan" as floating values, which are refused here.
            if (!std::isfinite(*value)) return fail(std::string("expected ") + what + ", found '" + printable(*token) + "'");
        }
        return true;
    }

    // A count of entries of `numbers` numbers each, checked against what is left of the file.
    bool count(std::uint32_t* value, const char* what, std::size_t numbers, const std::string& where) {
        if (!number(value, what)) return false;
        // A count of 1000000 vertices at 3 numbers each needs 6000000 bytes still unread, or it is
        // refused before any entry is read. The 64-bit product of a 32-bit count and small factors
        // cannot overflow.
        if (static_cast<std::uint64_t>(*value) * numbers * bytes_per_number > tokens_.left())
            return fail(where + ": " + what + " " + std::to_string(*value) + " is more than the rest of the file holds");
        return true;
    }

    bool vector3(gfx::Vec3* v, const char* what) {
        return number(&v->x, what) && number(&v->y, what) && number(&v->z, what);
    }

    // Meshes appended while this frame's body is read start at `first_mesh`. The frame's matrix
    // may come after them in the body, so it is applied only once the whole body has been read.
    bool frame_body(int depth) {
        const std::size_t first_mesh = meshes_->size();
        gfx::Matrix local(1.0f);
        if (!objects(true, &local, depth)) return false;
        // Row vectors: the inner frames' transforms come first, this frame's after them.
        for (std::size_t m = first_mesh; m < meshes_->size(); ++m) (*meshes_)[m].transform = gfx::MatrixMultiply((*meshes_)[m].transform, local);
        return true;
    }

    bool matrix_body(gfx::Matrix* frame) {
        gfx::Matrix m(1.0f);  // row by row, as the device stores it
        // Index i fills row i / 4, column i % 4: i = 6 is row 1, column 2.
        for (int i = 0; i < 16; ++i)
            if (!number(&m[i / 4][i % 4], "a number of the frame's matrix")) return false;
        if (frame) *frame = m;
        // Whatever follows the 16 numbers up to the '}' is skipped.
        return skip_block();
    }

    // A face list: a count, then per face its corner count and indices below `limit`.
    bool face_list(std::vector<std::vector<std::uint32_t>>* faces, std::uint32_t limit, const std::string& what,
                   const char* kind, const std::vector<std::vector<std::uint32_t>>* shape) {
        std::uint32_t total = 0;
        const std::string count_name = std::string("the ") + kind + " count";
        // At 4 numbers per entry, each face needs at least 8 bytes of the remaining text.
        if (!count(&total, count_name.c_str(), 4, what)) return false;
        // With `shape`, these are MeshNormals' faces, and they must match the mesh's faces in
        // number and corner count, face by face.
        if (shape && total != shape->size())
            return fail(what + ": " + std::to_string(total) + " " + kind + "s for " + std::to_string(shape->size()) + " faces");
        for (std::uint32_t f = 0; f < total; ++f) {
            std::uint32_t corners = 0;
            if (!count(&corners, "a face's corner count", 1, what)) return false;
            if (corners < 3) return fail(what + ": " + kind + " " + std::to_string(f) + " has fewer than 3 corners");
            if (shape && corners != (*shape)[f].size())
                return fail(what + ": " + kind + " " + std::to_string(f) + " has " + std::to_string(corners) + " corners, its face " +
                            std::to_string((*shape)[f].size()));
            std::vector<std::uint32_t>& face = faces->emplace_back();
            for (std::uint32_t c = 0; c < corners; ++c) {
                std::uint32_t index = 0;
                if (!number(&index, "an index of a face")) return false;
                if (index >= limit)
                    return fail(what + ": " + kind + " " + std::to_string(f) + " names " + (shape ? "normal " : "vertex ") +
                                std::to_string(index) + " of " + std::to_string(limit));
                face.push_back(index);
            }
        }
        return true;
    }

    // A mesh is its vertex count and positions, then its faces, then child objects up to its '}'.
    // Faces must already be read before MeshNormals and MeshMaterialList, which compare against
    // them.
    bool mesh_body(std::string name) {
        x_mesh_lists mesh;
        mesh.name = std::move(name);
        const std::string what = mesh.name.empty() ? "a mesh" : "the mesh " + printable(mesh.name);
        std::uint32_t vertices = 0;
        if (!count(&vertices, "the vertex count", 3, what)) return false;
        for (std::uint32_t v = 0; v < vertices; ++v) {
            if (!vector3(&mesh.positions.emplace_back(), "a vertex")) return false;
        }
        if (!face_list(&mesh.faces, vertices, what, "face", nullptr)) return false;
        for (;;) {
            const auto token = tokens_.next();
            if (!token) return fail(what + " is not closed");
            if (*token == "}") break;
            if (*token == "{") {
                if (!skip_block()) return false;
                continue;
            }
            const std::string_view type = *token;
            if (!open_block(nullptr)) return false;
            bool ok = true;
            if (type == "MeshMaterialList")
                ok = material_list(&mesh, what);
            else if (type == "MeshNormals")
                ok = normal_list(&mesh, what);
            else if (type == "MeshTextureCoords")
                ok = texture_coords(&mesh, what);
            else if (type == "MeshVertexColors")
                ok = vertex_colors(mesh, what);
            else
                ok = skip_block();
            if (!ok) return false;
        }
        // The mesh is appended only once its '}' is read, so it sits at an index the enclosing
        // frame_body will reach.
        meshes_->push_back(std::move(mesh));
        return true;
    }

    // The normals and their faces replace the mesh's only once both have been read in full; a
    // later MeshNormals replaces an earlier one.
    bool normal_list(x_mesh_lists* mesh, const std::string& what) {
        std::uint32_t total = 0;
        if (!count(&total, "the normal count", 3, what)) return false;
        std::vector<gfx::Vec3> normals;
        for (std::uint32_t n = 0; n < total; ++n) {
            if (!vector3(&normals.emplace_back(), "a normal")) return false;
        }
        std::vector<std::vector<std::uint32_t>> faces;
        if (!face_list(&faces, total, what, "normal face", &mesh->faces)) return false;
        mesh->normals = std::move(normals);
        mesh->normal_faces = std::move(faces);
        mesh->has_normals = true;
        return skip_block();
    }

    bool texture_coords(x_mesh_lists* mesh, const std::string& what) {
        std::uint32_t total = 0;
        if (!count(&total, "the texture coordinate count", 2, what)) return false;
        // Texture coordinates are one per vertex, so their count must equal the position count.
        if (total != mesh->positions.size())
            return fail(what + ": " + std::to_string(total) + " texture coordinates for " +
                        std::to_string(mesh->positions.size()) + " vertices");
        std::vector<gfx::Vec2> coords;
        for (std::uint32_t i = 0; i < total; ++i) {
            gfx::Vec2& uv = coords.emplace_back();
            if (!number(&uv.x, "a texture coordinate") || !number(&uv.y, "a texture coordinate")) return false;
        }
        mesh->texture_coords = std::move(coords);
        return skip_block();
    }

    // Checked for what it names; the device's vertices carry no colour.
    bool vertex_colors(const x_mesh_lists& mesh, const std::string& what) {
        std::uint32_t total = 0;
        // 5 numbers per entry: the vertex index and four colour components. Values are read only
        // to check them and move past them.
        if (!count(&total, "the vertex colour count", 5, what)) return false;
        for (std::uint32_t i = 0; i < total; ++i) {
            std::uint32_t index = 0;
            if (!number(&index, "a coloured vertex's index")) return false;
            if (index >= mesh.positions.size())
                return fail(what + ": a vertex colour names vertex " + std::to_string(index) + " of " +
                            std::to_string(mesh.positions.size()));
            gfx::Vec4 colour;
            for (int c = 0; c < 4; ++c)
                if (!number(&colour[c], "a vertex colour")) return false;
        }
        return skip_block();
    }

    // A Material's body after its '{': face colour, power, specular and emissive colours,
    // then its children up to the '}' (TextureFilename is kept, anything else skipped).
    bool material_body(x_material* out) {
        x_material m;
        gfx::Vec4 diffuse;
        gfx::Vec3 specular, emissive;
        for (int c = 0; c < 4; ++c)
            if (!number(&diffuse[c], "a material's face colour")) return false;
        if (!number(&m.material.Power, "a material's power") || !vector3(&specular, "a material's specular colour") ||
            !vector3(&emissive, "a material's emissive colour"))
            return false;
        // The file gives specular and emissive as three components, so their alpha is set to 1.
        m.material.Diffuse = {diffuse.r, diffuse.g, diffuse.b, diffuse.a};
        m.material.Specular = {specular.r, specular.g, specular.b, 1.0f};
        m.material.Emissive = {emissive.r, emissive.g, emissive.b, 1.0f};
        for (;;) {
            const auto token = tokens_.next();
            if (!token) return fail("a material is not closed");
            if (*token == "}") break;
            if (*token == "{") {
                if (!skip_block()) return false;
                continue;
            }
            // Both spellings of the name are read as the texture's file name.
            const bool texture = *token == "TextureFilename" || *token == "TextureFileName";
            if (!open_block(nullptr)) return false;
            if (texture) {
                const auto file = tokens_.next();
                if (!file || *file == "}") return fail("a texture file name is missing");
                // The first file name wins, with one pair of quotes removed; the rest of the block
                // is skipped below.
                if (m.texture.empty()) m.texture = unquoted(*file);
            }
            if (!skip_block()) return false;
        }
        *out = std::move(m);
        return true;
    }

    // Searches from the newest, so a later Material with the same name shadows an earlier one.
    const x_material* named_material(std::string_view name) const {
        for (auto it = named_materials_.rbegin(); it != named_materials_.rend(); ++it)
            if (it->first == name) return &it->second;
        return nullptr;
    }

    bool material_list(x_mesh_lists* mesh, const std::string& what) {
        std::uint32_t total = 0, indices = 0;
        // The material count is not checked against the remaining bytes, since references can be
        // short. The face-material count is checked.
        if (!number(&total, "the material count") || !count(&indices, "the count of face materials", 1, what)) return false;
        const std::size_t faces = mesh->faces.size();
        // The count must be one per face, or 1, which stands for every face.
        if (indices != faces && indices != 1)
            return fail(what + ": " + std::to_string(indices) + " face materials for " + std::to_string(faces) + " faces");
        std::vector<std::uint32_t> list;
        for (std::uint32_t i = 0; i < indices; ++i) {
            std::uint32_t& m = list.emplace_back();
            if (!number(&m, "a face's material")) return false;
            if (m >= total) return fail(what + ": a face names material " + std::to_string(m) + " of " + std::to_string(total));
        }
        if (indices == 1) list.assign(faces, list.front());  // one material for every face
        // The materials themselves, each a Material object or a reference ("{ name }"), up to
        // the list's '}'; the list must hold as many as it counts.
        std::vector<x_material> materials;
        for (;;) {
            const auto token = tokens_.next();
            if (!token) return fail(what + ": the material list is not closed");
            if (*token == "}") break;
            if (*token == "{") {
                const auto name = tokens_.next();
                if (!name) return fail(what + ": the material list is not closed");
                // "{ }" names nothing; its '}' is already read, so there is nothing to skip.
                if (*name == "}") continue;
                const x_material* found = named_material(*name);
                // A name with no earlier Material gets the default white material.
                materials.push_back(found ? *found : default_material());
                if (!skip_block()) return false;
                continue;
            }
            const bool material = *token == "Material";
            if (!open_block(nullptr)) return false;
            if (material) {
                if (!material_body(&materials.emplace_back())) return false;
            } else if (!skip_block()) {
                return false;
            }
        }
        // Fewer materials than counted fail the read; extra ones are dropped by the resize:
        // counted 2 and holding 3 keeps the first 2.
        if (materials.size() < total)
            return fail(what + ": the material list counts " + std::to_string(total) + " materials and holds " +
                        std::to_string(materials.size()));
        materials.resize(total);
        mesh->materials = std::move(materials);
        mesh->face_materials = std::move(list);
        return true;
    }

    // Removes one surrounding pair of quotes: "\"a.png\"" becomes a.png. Other tokens are returned
    // unchanged.
    static std::string unquoted(std::string_view token) {
        if (token.size() >= 2 && token.front() == '"' && token.back() == '"') token = token.substr(1, token.size() - 2);
        return std::string(token);
    }

    x_tokens tokens_;
    std::vector<x_mesh_lists>* meshes_;
    std::string* why_;
    // Grows over the whole file in definition order; named_material searches it from the newest
    // entry.
    std::vector<std::pair<std::string, x_material>> named_materials_;
};

}  // namespace

bool is_text_x_file(std::string_view text, std::string* why) {
    if (text.size() < header_size || text.substr(0, 4) != "xof ") {
        *why = "not a .x file (no \"xof\" header)";
        return false;
    }
    // Only the format field is checked; the bytes between it and the magic, and those after it,
    // are not looked at.
    if (text.substr(8, 4) != "txt ") {
        *why = "a binary or compressed .x file; only text .x files are read (save it as text)";
        return false;
    }
    return true;
}

bool read_x_mesh_lists(std::string_view text, std::vector<x_mesh_lists>* meshes, std::string* why) {
    // Cleared first, so a failed read starts from no meshes. Meshes read before a later failure
    // stay in *meshes.
    meshes->clear();
    if (!is_text_x_file(text, why)) return false;
    // Text holds no control bytes but line ends and tabs: anything else is damage, and names
    // garbled by it would be read as other objects than the writer meant.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Any byte below 0x20 other than line ends and tab, or the byte 0x7f, is refused.
        if ((byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t') || byte == 0x7f) {
            *why = "damaged: a control byte (" + printable(text.substr(at, 1)) + ") at byte " + std::to_string(at) +
                   " of a text .x file";
            return false;
        }
    }
    x_reader reader(text, meshes, why);
    // Top level: no enclosing frame to take a matrix, and frame depth 0.
    return reader.objects(false, nullptr, 0);
}

}  // namespace host::detail

/*
 * Decides a file's kind from its name and runs the matching reader over it, turning the reader's
 * result into one line: what the file holds, or the reader's own reason for refusing it.
 * check_file makes the path absolute and normalised first, and that same string is what each check
 * strips as a "path: " prefix from the messages. Readers that print rather than return an error
 * run inside a captured_output, whose lines give the reason through reason_from; the others hand
 * back their error as a string. Checks that need a device build their own MemoryDevice, so nothing
 * carries over from one file to the next.
 */
#include "file_check.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "ar/ar.h"
#include "ar/pattern.h"
#include "captured_output.h"
#include "cube_texture_file.h"
#include "files/read_file.h"
#include "gfx/effect.h"
#include "gfx/memory_device.h"
#include "gfx/program_error.h"
#include "host/dvquery.h"
#include "host/presenter_text.h"
#include "host/texture_loader.h"
#include "host/x_mesh.h"
#include "media/video_input.h"
#include "model_file.h"

namespace tavo_check {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
    // Bytes go through unsigned char because std::tolower on a negative char is undefined; this is
    // what lets ".PNG" match ".png".
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string plural(std::size_t count, const std::string& one, const std::string& many) {
    // Example: plural(1, "vertex", "vertices") gives "1 vertex", and plural(0, ...) gives "0
    // vertices".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The reader's own words: its last line, without the prefix that repeats the file's name.
std::string reason_from(const std::vector<std::string>& lines, const std::string& path, const std::string& fallback) {
    // The last non-empty line decides; earlier lines are looked at only while the later ones are
    // empty.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        std::string text = *line;
        // With path "/d/a.x", the line "/d/a.x: bad header" gives "bad header"; the prefix may sit
        // anywhere in the line, and whatever precedes it is dropped too.
        if (const std::size_t at = text.find(path + ": "); at != std::string::npos) return text.substr(at + path.size() + 2);
        if (!text.empty()) return text;
    }
    // Reached only when the reader printed nothing at all.
    return fallback;
}

file_result ok(std::string text) { return {true, std::move(text)}; }
file_result refused(std::string text) { return {false, std::move(text)}; }

file_result check_mesh(const std::string& path) {
    // Declared before the load so everything the mesh reader prints goes to the scratch files;
    // lines() puts the real streams back before any result is returned.
    captured_output quiet;
    host::mesh_data mesh;
    const gfx::HRESULT hr = host::load_x_mesh(path.c_str(), &mesh);
    const std::vector<std::string> said = quiet.lines();
    if (gfx::Failed(hr)) return refused(reason_from(said, path, "not a mesh"));
    // Subsets are the distinct attribute values of the faces, so attributes {0, 0, 1, 3} count as
    // 3 subsets.
    std::set<std::uint32_t> subsets(mesh.attributes.begin(), mesh.attributes.end());
    std::string text = "mesh: " + plural(mesh.vertex_count(), "vertex", "vertices") + ", " +
                       plural(mesh.face_count(), "triangle", "triangles") + ", " +
                       plural(subsets.size(), "subset", "subsets") + ", " +
                       plural(mesh.materials.size(), "material", "materials");
    std::vector<std::string> textures;
    for (const host::mesh_material& m : mesh.materials)
        if (!m.texture.empty()) textures.push_back(files::escaped(m.texture));
    if (!textures.empty()) {
        text += " (textures";
        for (const std::string& t : textures) text += " \"" + t + "\"";
        text += ")";
    }
    return ok(text);
}

file_result check_picture(const std::string& path) {
    // The device is declared first so it outlives the capture and is still there for
    // release_textures after the streams are back.
    gfx::MemoryDevice device;
    captured_output quiet;
    gfx::Ref<gfx::Texture> texture;
    const gfx::HRESULT hr = host::load_texture(&device, path.c_str(), &texture);
    const std::vector<std::string> said = quiet.lines();
    // Runs before the result is judged, on success and on failure alike.
    host::release_textures(&device);
    if (gfx::Failed(hr)) return refused(reason_from(said, path, "not a picture"));
    // The file is read a second time, with no size limit, only so stb_image can report its
    // header's size and channels.
    const files::read_result file = files::read_data_file(path, std::numeric_limits<std::size_t>::max(), "picture file");
    int width = 0, height = 0, channels = 0;
    stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()), static_cast<int>(file.bytes.size()), &width,
                          &height, &channels);
    // In stb_image, 2 channels are grey with alpha and 4 are RGBA, the two layouts that carry
    // alpha.
    const bool alpha = channels == 2 || channels == 4;
    return ok("picture: " + std::to_string(width) + " x " + std::to_string(height) + (alpha ? ", with alpha" : ", no alpha"));
}

file_result check_cube(const std::string& path) {
    gfx::MemoryDevice device;
    gfx::Ref<gfx::CubeTexture> cube;
    std::string error;
    // The "path: " prefix is stripped only when the message starts with it; otherwise the message
    // stands as it is.
    if (gfx::Failed(tavo_water::load_cube_texture(&device, path, &cube, &error)))
        return refused(error.starts_with(path + ": ") ? error.substr(path.size() + 2) : error);
    gfx::SurfaceDesc desc;
    // Level 0 is the largest level, so its size is the face size reported.
    cube->GetLevelDesc(0, &desc);
    return ok("cube picture: 6 faces of " + std::to_string(desc.width) + " x " + std::to_string(desc.height));
}

file_result check_effect(const std::string& path) {
    gfx::MemoryDevice device;
    gfx::Ref<gfx::Effect> effect;
    std::string error;
    captured_output quiet;
    const gfx::HRESULT hr = gfx::CreateEffectFromFile(&device, path.c_str(), &effect, &error);
    // Whatever the effect compiler prints is thrown away; the reason comes from `error` instead.
    quiet.lines();
    if (gfx::Failed(hr)) return refused(error.starts_with(path + ": ") ? error.substr(path.size() + 2) : error);
    gfx::EffectDesc desc;
    effect->GetDesc(&desc);
    std::string text = "effect: " + plural(desc.Techniques, "technique", "techniques");
    for (gfx::UINT t = 0; t < desc.Techniques; ++t) {
        std::string why;
        // Validation runs against this MemoryDevice; a technique that fails still leaves the file
        // OK, only its note changes.
        const bool valid = gfx::Succeeded(effect->ValidateTechnique(t, &why));
        // A null technique name shows as "unnamed"; the first technique opens the bracket and
        // later ones follow after "; ".
        text += std::string(t == 0 ? " (" : "; ") + (effect->TechniqueName(t) ? effect->TechniqueName(t) : "unnamed") +
                (valid ? " validates here" : " does not validate here");
    }
    // The bracket is closed only if one was opened; with no techniques the text ends at "0
    // techniques".
    if (desc.Techniques > 0) text += ")";
    return ok(text);
}

file_result check_program(const std::string& path) {
    gfx::MemoryDevice device;
    gfx::Ref<gfx::Program> program;
    // Only .psh and .frag mean a fragment program; .vsh, .vert and .glsl are all built as vertex
    // programs.
    const gfx::ProgramKind kind = lower(fs::path(path).extension().string()) == ".psh" ||
                                          lower(fs::path(path).extension().string()) == ".frag"
                                      ? gfx::ProgramKind::Fragment
                                      : gfx::ProgramKind::Vertex;
    // Without an entry: which function a scene runs is the scene's to name.
    captured_output quiet;
    const gfx::HRESULT hr = device.CreateProgramFromFile(path.c_str(), nullptr, kind, &program);
    quiet.lines();
    if (gfx::Failed(hr)) {
        // The reason comes from the library's last program error, not from the captured lines,
        // which are discarded.
        const std::string& error = gfx::LastProgramError();
        return refused(error.starts_with(path + ": ") ? error.substr(path.size() + 2) : error);
    }
    return ok(std::string(kind == gfx::ProgramKind::Vertex ? "vertex" : "fragment") + " program");
}

file_result check_movie(const std::string& path) {
    // A non-empty answer from why_not_a_data_file refuses the file before any video input is
    // opened.
    if (const std::string why = files::why_not_a_data_file(path, std::numeric_limits<std::size_t>::max(), "movie");
        !why.empty())
        return refused(why);
    captured_output quiet;
    // A tiny 32 x 24 size and no camera: only whether the file opens and decodes matters here.
    const auto input = media::VideoInput::Open({.camera = "", .file = path, .width = 32, .height = 24});
    // Opened means the input describes itself exactly as "file " plus this path; any other
    // description counts as a refusal.
    const bool opened = input->Description() == "file " + path;
    const std::vector<std::string> said = quiet.lines();
    if (!opened) {
        std::string why = reason_from(said, path, "does not open as a movie");
        // 15 is the length of "does not open: ", so "x: does not open: no stream" becomes "no
        // stream".
        if (const std::size_t at = why.find("does not open: "); at != std::string::npos) why = why.substr(at + 15);
        return refused(why);
    }
    return ok("movie: opens and decodes");
}

file_result check_script(const std::string& path) {
    captured_output quiet;
    // The query is built with "kit=pl" and only its source() result is used: 0 means the script
    // loaded.
    dvquery query("kit=pl");
    const int loaded = query.source(path.c_str());
    const std::vector<std::string> said = quiet.lines();
    if (loaded != 0) {
        std::string why = reason_from(said, path, "does not load");
        // For the line `dvquery: cannot load script "a.pl": syntax error` this keeps "syntax
        // error".
        if (why.starts_with("dvquery: cannot load script \"")) why = why.substr(why.find("\": ") + 3);
        return refused(why);
    }
    return ok("script: loads in the sandbox");
}

file_result check_camera(const std::string& path) {
    ARParam param{};
    // A negative return means the parameters did not load; the reason is then read from
    // ar::last_error().
    if (arParamLoad(path.c_str(), 1, &param) < 0) {
        std::string error = ar::last_error();
        // 13 is the length of "arParamLoad: ".
        if (error.starts_with("arParamLoad: ")) error = error.substr(13);
        return refused(error);
    }
    return ok("camera parameters: pictures of " + std::to_string(param.xsize) + " x " + std::to_string(param.ysize));
}

file_result check_pattern(const std::string& path) {
    ar::pattern_orientations pattern;
    std::string error;
    // The pattern reader fills `error` itself, so nothing is captured here.
    if (!ar::read_pattern_file(path, pattern, error)) return refused(error);
    return ok("pattern: four orientations");
}

file_result check_model(const std::string& path) {
    int count = 0;
    captured_output quiet;
    // The model list is released with std::free when the check returns; a null pointer means
    // failure, with the reason in model_file_error().
    const std::unique_ptr<model_entry, decltype(&std::free)> models(read_model_file(path.c_str(), &count), &std::free);
    quiet.lines();
    if (!models) return refused(model_file_error());
    return ok("model description: " + plural(static_cast<std::size_t>(count), "model", "models"));
}

file_result check_presenter_text(const std::string& path) {
    // Read with the presenter text's own size limit, unlike pictures and movies, which are read
    // with no limit.
    const files::read_result file = files::read_data_file(path, host::presenter_text_max_bytes, "text file");
    if (!file.ok()) return refused(file.why);
    host::presenter_text::fault fault;
    const host::presenter_text text = host::presenter_text::parse(file.bytes, &fault);
    // A line of 0 or less means the fault is not tied to a line, and no "line N: " prefix is
    // added.
    if (!fault.why.empty()) return refused((fault.line > 0 ? "line " + std::to_string(fault.line) + ": " : "") + fault.why);
    return ok("presenter text: " + plural(text.settings(), "setting", "settings"));
}

}  // namespace

// Names are compared in lower case, and the extension tests come before the name tests: "patt.dat"
// is camera parameters and "scene_data.txt" presenter text, while "patt.hiro" is a pattern and
// "scene_data" a model description.
file_kind kind_of(const std::string& path) {
    const fs::path file(path);
    const std::string name = lower(file.filename().string());
    const std::string ext = lower(file.extension().string());
    if (ext == ".x") return file_kind::mesh;
    if (ext == ".fx") return file_kind::effect;
    if (ext == ".vsh" || ext == ".psh" || ext == ".vert" || ext == ".frag" || ext == ".glsl") return file_kind::program;
    if (ext == ".bmp" || ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga" || ext == ".ppm" ||
        ext == ".pgm" || ext == ".gif")
        return file_kind::picture;
    if (ext == ".dds") return file_kind::cube_picture;
    if (ext == ".pl") return file_kind::script;
    if (ext == ".avi" || ext == ".mp4" || ext == ".mkv" || ext == ".mov" || ext == ".webm" || ext == ".mpg")
        return file_kind::movie;
    if (ext == ".dat") return file_kind::camera;
    if (name.starts_with("patt.")) return file_kind::pattern;
    if (name.ends_with("_data")) return file_kind::model;
    if (ext == ".txt") return file_kind::presenter_text;
    return file_kind::unknown;
}

const char* kind_name(file_kind kind) {
    switch (kind) {
    case file_kind::mesh: return "mesh";
    case file_kind::effect: return "effect";
    case file_kind::program: return "program";
    case file_kind::picture: return "picture";
    case file_kind::cube_picture: return "cube picture";
    case file_kind::script: return "script";
    case file_kind::movie: return "movie";
    case file_kind::camera: return "camera parameters";
    case file_kind::pattern: return "pattern";
    case file_kind::model: return "model description";
    case file_kind::presenter_text: return "presenter text";
    // unknown falls through to the same "unknown" as any value outside the enumerators.
    case file_kind::unknown: break;
    }
    return "unknown";
}

file_result check_file(const std::string& given) {
    std::error_code error;
    // Made absolute and normalised, so "./a/../b.x" reaches the reader as the same string as
    // "b.x".
    const std::string path = fs::absolute(given, error).lexically_normal().string();
    switch (kind_of(path)) {
    case file_kind::mesh: return check_mesh(path);
    case file_kind::effect: return check_effect(path);
    case file_kind::program: return check_program(path);
    case file_kind::picture: return check_picture(path);
    case file_kind::cube_picture: return check_cube(path);
    case file_kind::script: return check_script(path);
    case file_kind::movie: return check_movie(path);
    case file_kind::camera: return check_camera(path);
    case file_kind::pattern: return check_pattern(path);
    case file_kind::model: return check_model(path);
    case file_kind::presenter_text: return check_presenter_text(path);
    case file_kind::unknown: break;
    }
    return refused("not a kind of file tavo-check knows (by its name: .x, .fx, .vsh, .psh, .vert, .frag, .glsl, "
                   ".bmp, .png, .jpg, .tga, .ppm, .pgm, .gif, .dds, .pl, .avi, .mp4, .mkv, .mov, .webm, .mpg, .dat, patt.*, "
                   "*_data, .txt)");
}

}  // namespace tavo_check

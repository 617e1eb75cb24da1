// One file of a data root, read with the reader the plug-ins use for its kind, and what came
// of it: what it holds, or why it cannot be used.
#pragma once

#include <string>

namespace tavo_check {

enum class file_kind {
    mesh,         // .x
    effect,       // .fx
    program,      // .vsh .psh .vert .frag .glsl
    picture,      // .bmp .png .jpg .jpeg .tga .ppm .pgm .gif
    cube_picture, // .dds
    script,       // .pl
    movie,        // .avi .mp4 .mkv .mov .webm .mpg
    camera,       // .dat (camera parameters)
    pattern,      // patt.*
    model,        // a marker model description (*_data)
    presenter_text, // .txt, a presenter's lines and captions
    unknown,
};

// The kind a file's name says.
file_kind kind_of(const std::string& path);
const char* kind_name(file_kind kind);

struct file_result {
    bool ok = false;
    std::string text;  // what it holds, or why it cannot be used
};

file_result check_file(const std::string& path);

}  // namespace tavo_check

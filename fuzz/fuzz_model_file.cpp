// libFuzzer harness: the model description reader (read_model_file) on any bytes. The
// description lies in a folder of its own beside a good pattern file, "patt.sample", so
// descriptions that name it get past the pattern and on to the lines after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ar/ar.h"
#include "ar/pattern.h"
#include "model_file.h"
#include "scratch_folder.h"

namespace {

void WriteSamplePattern(const fuzz::ScratchFolder& folder) {
    ar::pattern_picture upright;
    for (int row = 0; row < ar::pattern_side; ++row)
        for (int column = 0; column < ar::pattern_side; ++column)
            for (int c = 0; c < 3; ++c) upright.at(row, column, c) = static_cast<std::uint8_t>(row * 15 + column * c);
    std::string error;
    if (!ar::write_pattern_file(folder.Path("patt.sample"), ar::orientations_of(upright), error)) std::abort();
}

const fuzz::ScratchFolder& Folder() {
    static const fuzz::ScratchFolder folder("plink-fuzz-model");
    static const bool ready = (WriteSamplePattern(folder), true);
    static_cast<void>(ready);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = Folder().Write("model.dat", data, size);
    int count = -1;
    model_entry* models = read_model_file(path.c_str(), &count);
    if (!models) return 0;
    // Every model holds a loaded pattern; give them back, so the next run finds all ids free.
    for (int i = 0; i < count; ++i)
        if (arFreePatt(models[i].pattern_id) < 0) std::abort();
    std::free(models);
    return 0;
}

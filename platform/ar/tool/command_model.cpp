/*
 * Implements model. It reads a model description and its pattern files, then prints one line per
 * entry with its pattern id, kind, width and centre. It warns about widths not above zero and
 * releases the array with std::free.
 */
#include <cstdio>
#include <cstdlib>

#include "commands.h"
#include "model_file.h"

namespace marker_tool {

int model(const words& args) {
    if (args.size() != 1) return complain(2, "model takes one file: tavo-marker model FILE");
    int count = 0;
    model_entry* models = read_model_file(args[0].c_str(), &count);
    if (!models) return complain(1, model_file_error());
    for (int i = 0; i < count; ++i) {
        const model_entry& m = models[i];
        std::printf("model %d: %s, pattern id %d, %s, width %g, centre (%g, %g)\n", i + 1, m.name, m.pattern_id,
                    m.model_id == 0 ? "VRML" : "no model", m.width, m.centre[0], m.centre[1]);
        // The !(width > 0) test also catches a NaN width.
        if (!(m.width > 0.0)) std::printf("  warning: a width of %g gives no pose\n", m.width);
    }
    std::printf("%d model(s), all patterns loaded\n", count);
    std::free(models);
    return 0;
}

}  // namespace marker_tool

// libFuzzer harness: the pattern file reader (arLoadPatt, through ar::read_pattern_file)
// on any bytes. A pattern it loads is freed again, so every run finds the table empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ar/ar.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file("patt.fuzz");
    const int id = arLoadPatt(file.Hold(data, size).c_str());
    if (id >= 0 && arFreePatt(id) < 0) std::abort();
    return 0;
}

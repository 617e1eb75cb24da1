// plink-assets OUTDIR: draws the demo's pictures into OUTDIR.
#include <filesystem>
#include <iostream>
#include <string>

#include "pictures.h"
#include "texture/c_exception.h"

int main(int argc, char** argv) {
    // Exactly one argument, the output directory; otherwise the usage lists every name in
    // kPictureFiles and exits with 2, apart from the 1 used when drawing or writing fails.
    if (argc != 2) {
        std::cerr << "usage: plink-assets OUTDIR\n  draws the demo's pictures (";
        for (const auto& file : assets::kPictureFiles) std::cerr << ' ' << file.name;
        std::cerr << " ) into OUTDIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    try {
        // An existing directory is accepted; pictures are saved in list order, so a throw stops at
        // that file and keeps earlier ones.
        std::filesystem::create_directories(dir);
        for (const auto& file : assets::kPictureFiles) {
            file.draw().Save((dir / file.name).string());
        }
    } catch (const CException& e) {
        std::cerr << "plink-assets: " << e.Message() << '\n';
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "plink-assets: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

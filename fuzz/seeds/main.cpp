// plink-fuzz-seeds DIR: the binary seeds of the fuzzing corpora, drawn by our own code
// into DIR/<reader>/ (the text seeds are kept in fuzz/corpus/). Small on purpose: a seed
// is where mutation starts, and a small file mutates into many shapes quickly.
//   tga/           true-colour pictures, 24 and 32 bits, each row order, with an id field
//   ppm/           P5, P6 and P7 pictures, one with a comment line
//   jpeg/          baseline RGB and gray, CMYK with and without the Adobe marker,
//                  progressive, subsampled chroma with restart markers, arithmetic coding
//   camera_param/  one and two camera parameter records
//   pattern/       the pattern file of each of our marker designs
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plink-fuzz-seeds DIR\n");
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        seeds::WritePictureSeeds(root);
        seeds::WriteJpegSeeds(root / "jpeg");
        seeds::WriteMarkerSeeds(root);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plink-fuzz-seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}

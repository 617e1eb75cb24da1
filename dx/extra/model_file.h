// The model description file: which printed markers the marker object looks for.
//
//   <count>                 at most AR_PATT_NUM_MAX: every model loads a pattern of its own
//   then per model:
//   <kind> <name>           "VRML" gives model id 0, any other kind -1
//   <pattern file>          loaded with arLoadPatt; a relative name is taken from the
//                           description's own directory
//   <width>                 printed width of the marker
//   <centre x> <centre y>
//
// Lines starting with '#' and empty lines are skipped anywhere; anything after the items a
// line is read for is ignored; a line longer than 255 characters reads as several.
#pragma once

#include <cstdio>

struct model_entry {
    char name[256];
    int pattern_id;
    int visible;
    double transform[3][4];
    int model_id;
    double width;
    double centre[2];
};

// Reads the description, printing its progress to standard output. Returns the models in
// one array from the C allocator (the caller frees it; a count of 0 gives an empty array,
// not null), or null on any failure. `*count` is written once the first line is read, also
// when a later line fails. On failure the patterns already loaded are freed again.
model_entry* read_model_file(const char* path, int* count);

// Why the last read_model_file that returned null failed, naming the file and the line.
const char* model_file_error();

// The next line whose first character is neither a line feed nor '#', read into `buffer`
// of `size` bytes as fgets does; null at the end of the file.
char* read_data_line(char* buffer, int size, std::FILE* file);

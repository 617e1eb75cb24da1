// The classic square-marker calls: camera parameters, pattern files, marker detection and
// marker pose, as the marker object makes them.
//
// A marker is a dark square border (a quarter of the width on each side) round a light
// inside that holds a picture, the pattern. Detection binarises the camera image at a
// threshold, finds the outlines of dark squares, samples the inside half of each through
// its homography onto 16 x 16 cells, and compares that with every loaded pattern in its four
// orientations by normalised correlation.
//
// Conventions:
//   - Images are 24-bit, blue green red, rows top to bottom without padding, of the size of
//     the parameters made current with arInitCparam.
//   - Image coordinates are pixels with the centre of the top-left pixel at (0, 0).
//   - A marker's vertices go round clockwise as seen in the image. `dir` says which of them
//     is the pattern's top-left corner: vertex[(4 - dir) % 4].
//   - The marker's own frame has x to the right and y up in the marker plane (as the pattern
//     is seen upright) and z out of the paper towards the viewer; its centre is at `center`,
//     its corners at center +- width / 2. The camera's frame has x right, y down, z forward.
//     A pose is the 3 x 4 matrix [R | t] taking marker coordinates into the camera's, in
//     the width's units.
//   - Camera parameters: `mat` projects camera coordinates to ideal pixel coordinates (its
//     left 3 x 3 block is used); `dist_factor` = {x0, y0, f, s} describes the lens:
//         observed = c + s * (ideal - c) * (1 - f * 1e-8 * r^2),  r = s * |ideal - c|,
//     with c = (x0, y0). f = 0 and s = 1 is a lens without distortion.
//
// Every call returns a negative value on failure and leaves the reason in ar::last_error().
// The calls share one set of state (the current parameters, the pattern table and the
// detected markers) and are for one thread.
#pragma once

#include <string>

using ARUint8 = unsigned char;

struct ARParam {
    int xsize;
    int ysize;
    double mat[3][4];
    double dist_factor[4];
};

struct ARMarkerInfo {
    int area;            // pixels inside the outline
    int id;              // pattern id, -1 when no loaded pattern matches well enough
    int dir;             // orientation of the pattern (see above)
    double cf;           // confidence: the normalised correlation with the pattern, 0..1
    double pos[2];       // centre (observed image coordinates)
    double line[4][3];   // the sides a x + b y + c = 0 (ideal coordinates), side i from vertex i
    double vertex[4][2]; // corners (observed image coordinates)
};

// How many patterns can be loaded at once, and markers reported per image.
inline constexpr int AR_PATT_NUM_MAX = 50;
inline constexpr int AR_SQUARE_MAX = 30;
// The bytes of one camera parameter record in a file.
inline constexpr int AR_PARAM_RECORD_SIZE = 136;

// Reads `num` consecutive records of the camera parameter file into param[0 .. num - 1].
int arParamLoad(const char* filename, int num, ARParam* param);
// Writes them.
int arParamSave(const char* filename, int num, const ARParam* param);
// The parameters of the same camera delivering images of xsize x ysize.
int arParamChangeSize(const ARParam* source, int xsize, int ysize, ARParam* newparam);
// Makes the parameters current for detection and pose.
int arInitCparam(const ARParam* param);
// Prints the parameters to standard output.
int arParamDisp(const ARParam* param);

// Loads a pattern file; returns its id (the lowest free one), or -1.
int arLoadPatt(const char* filename);
// Frees a loaded pattern's id.
int arFreePatt(int patt_no);

// Finds the markers in an image of the current size. `*marker_info` points at the library's
// own array, valid until the next detection; markers come largest first.
int arDetectMarker(const ARUint8* dataPtr, int thresh, ARMarkerInfo** marker_info, int* marker_num);

// The pose of a marker of `width` centred at `center`; returns the mean squared distance in
// pixels between the corners found and the corners the pose projects to (negative on failure).
double arGetTransMat(const ARMarkerInfo* marker_info, const double center[2], double width, double conv[3][4]);
// The same, starting from the pose of the frame before: where the corners fit two poses
// (a marker seen nearly face on), the one nearer the previous pose is kept.
double arGetTransMatCont(const ARMarkerInfo* marker_info, const double prev_conv[3][4], const double center[2],
                         double width, double conv[3][4]);

// Lens model of the current parameters' kind (see above).
int arParamObserv2Ideal(const double dist_factor[4], double ox, double oy, double* ix, double* iy);
int arParamIdeal2Observ(const double dist_factor[4], double ix, double iy, double* ox, double* oy);

namespace ar {
// Why the last failing call failed, naming the file or the call.
const std::string& last_error();
}  // namespace ar

// The sample pictures of the presentations, each drawn from its number so a series changes
// from picture to picture.
#pragma once

#include "canvas.h"

namespace tavo_data {

constexpr int picture_width = 320;
constexpr int picture_height = 240;

// Landscapes (landscapes.cpp).
canvas katrel_picture();                     // dusk over the sea: the closing slide
canvas storm_picture(int index, int count);  // a storm passing over the hills
canvas horror_picture(int index, int count); // a moonlit night with bare trees
canvas life_picture(int index, int count);   // a day in a flowering meadow, sunrise to dusk

// Compositions (compositions.cpp).
canvas multimedia_picture(int index);  // media shapes: screens, film, sound, text
canvas vez_picture(int index);         // a virtual environment: a floor grid and objects

}  // namespace tavo_data

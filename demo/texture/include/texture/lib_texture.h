// The texture library in one include: pictures read from TGA, JPEG and PPM files, written
// as TGA, given alpha channels and normal maps, flipped, and made into device textures.
// Every failure is thrown as a CException.
#pragma once

#include "texture/alpha_functor.h"
#include "texture/c_exception.h"
#include "texture/d3d_texture.h"
#include "texture/jpg_texture.h"
#include "texture/os_adapter.h"
#include "texture/ppm_texture.h"
#include "texture/texture.h"
#include "texture/texture_files.h"
#include "texture/tga_texture.h"

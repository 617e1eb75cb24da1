// "text/web3d": a presentation about three-dimensional scenes on the web, six pages that
// turn by themselves.
#pragma once

#include "text_turning_scene.h"

class text_web3d : public text_turning_scene {
public:
    text_web3d();
};

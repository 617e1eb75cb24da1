// "text/vez": a presentation about virtual environments, six pages that turn by themselves.
#pragma once

#include "text_turning_scene.h"

class text_vez : public text_turning_scene {
public:
    text_vez();
};

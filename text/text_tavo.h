// "text/tavo": what the tavo presentations are and offer, in five pages that the presenter
// (or a lecture holding this scene) turns.
#pragma once

#include "text_page_scene.h"

class text_tavo : public text_page_scene {
public:
    text_tavo();
};

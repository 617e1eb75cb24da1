// A text scene that turns its own pages: it rests on the page with its web address (5 s on
// average) and then shows a page chosen at random (10 s on average), over and over. The
// host's simulation runs the page action; the host schedules it when the scene is first
// shown.
#pragma once

#include "text_page_scene.h"

class text_turning_scene : public text_page_scene {
public:
    int operator()() override;
};

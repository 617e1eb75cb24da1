/*
 * Runs the scene's page action by passing the whole scene to tavo_text::turn_address_page and
 * returning its result.
 */
#include "text_turning_scene.h"

#include "page_turns.h"

int text_turning_scene::operator()() { return tavo_text::turn_address_page(*this); }

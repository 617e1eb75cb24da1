#include "page_turns.h"

#include "host/dxtext.h"

namespace tavo_text {

void attach_page_text(dxscene& scene, const text_table& table) {
    dxscene* earlier = scene._text;
    auto* text = new dxtext(table, 0, "text", "select:");
    scene._count = 4;
    scene._scenes[1] = text;
    scene._text = text;
    // Only a child made here is ours to release: a text scene on this very table.
    if (const auto* made_here = dynamic_cast<const dxtext*>(earlier); made_here && made_here->table() == &table)
        delete earlier;
}

void pass_page(dxscene& scene) {
    if (scene._text) scene._text->_mode = scene._mode;
}

void wait_for_next_page(dxscene& scene, double mean) {
    if (!scene._simulation || !scene._generator) return;
    scene._simulation->passivate(&scene);
    scene._simulation->schedule(&scene, scene._generator->exponential(mean));
}

int turn_address_page(dxscene& scene) {
    scene._mode = scene._mode == address_page ? dxscene::random(0, address_page) : address_page;
    wait_for_next_page(scene, scene._mode == address_page ? address_rest : page_rest);
    return 0;
}

int turn_question_page(dxscene& scene) {
    // The host's random includes both ends; the upper end is the last page that holds a
    // question, so no empty page is ever shown.
    scene._mode = scene._mode != 0 ? 0 : dxscene::random(1, last_question_page);
    wait_for_next_page(scene, question_rest);
    return 0;
}

}  // namespace tavo_text

// What every lecture has in common: a 125-second programme of an opening title, text pages
// in timed windows, spinning 3D text logos, picture stories in three phases and a closing
// slide show the presenter steps, and the inputs that hold, restart and step it.
//
// The lectures differ in small points (which logos spin, when the last page shows, which
// slots the phases move, whether the slides wait for the presenter); a `style` names them,
// and the option lecture adds its backdrops by overriding the phases.
//
// The programme, each frame (t = current(), seconds since the timeline started; running
// while `_request` is 0):
//   restart   when `_request` is 1: the timeline starts again at 0, the slides go back to
//             stepping by themselves every 3 s, shown; the hide flags, and whatever else
//             the programme hid, are put back as the constructor left them;
//   logos     the closing logo spins in [106,115) (its 8-second spin is started on the
//             first such frame of the process, per lecture class); the opening logos
//             show in [15,26);
//   text      pages 0 to 4 in [5,15), [40,50), [50,60), [90,100) and the closing window;
//   phases    [0,15) opening, [15,26) the opening story, [26,50) story 1, [50,60) story 2,
//             [60,118) story 3 and the slides, then the slides alone: shown at once
//             (mode 5) or waiting for the presenter (mode 4). Held, the logos and the text
//             hide and everything else stays as it was.
//
// A lecture is built with a restart request, so the first frame it is drawn in starts its
// programme at 0 s, however long after it was built. Its own time decides everything from
// then on, never the host's time since it started, so a lecture opened from a menu late in
// a session plays the same programme.
#pragma once

#include "gfx/device.h"
#include "host/dxscene.h"
#include "host/text_table.h"

class lecture : public dxscene {
public:
    // `_request` values.
    static constexpr int running = 0, restart = 1, held = 2;
    // `_mode` values: the phase playing.
    static constexpr int opening = 0, first_story = 1, second_story = 2, third_story = 3, slides_waiting = 4,
                         slide_show = 5;
    static constexpr double programme_seconds = 125;
    // Slots every lecture fills the same way.
    static constexpr int opening_slot = 0, story_1_slot = 1, story_2_slot = 2, story_3_slot = 3, slides_slot = 4;
    // A logo the lecture does not have.
    static constexpr int no_slot = -1;

    // The child slots of the 3D text logos: shown still while the opening ends, spinning
    // at the same time, and spinning near the end.
    int _logo_a = no_slot;
    int _logo_b = no_slot;
    int _logo_c = no_slot;

    // The presenter's inputs; an input the lecture does not know goes to the base. A known
    // one is echoed, and the request it leaves is returned (and kept in `_control`).
    int handle(const char* device, const char* value) override;

    // How a lecture class plays the common programme. The defaults are what most lectures
    // share; each class names only where it differs.
    struct style {
        int caption_offset = 40;                           // _cx
        bool kind_lecture = true;                          // _kind = "lecture"
        bool uncovers_host_slot_10 = false;                // the host's scenes draw their slot 10 (step 1)
        int* closing_spins = nullptr;                      // frames of the closing logo, process-wide; null: no closing logo
        bool spins_logo_a_only = false;                    // the opening spins `_logo_a` alone, no `_logo_b`
        double last_page_from = 118, last_page_to = 150;   // page 4's window
        bool phases_project = true;                        // the story phases choose the host's projection
        bool phases_move_slot_5 = false;                   // the opening story's phase shows slot 5, story 1's hides it
        bool story_1_turns_page = false;                   // story 1's phase turns the text to page 1
        bool story_2_resets_page = false;                  // story 2's phase turns the text back to page 0
        bool story_3_shows_slot_3 = true;                  // the third phase plays the third story
        double slides_leave_after = 85;                    // the slides leave the third phase then
        int closing_mode = slide_show;                     // slide_show, or slides_waiting for the presenter
        bool tab_holds = false;                            // tab outside the slides holds the lecture
        int tab_toggles_from = slide_show;                 // tab shows and hides the slides from this mode on
        const char* opening_caption = "  Tavo 2004";       // drawn in [0,15) ...
        int opening_alpha = 255;                           // ... fading from this alpha ...
        int opening_fade = 20;                             // ... by this much a second ...
        bool opening_caption_always = false;               // ... also when the fade is past zero
    };

    // The hide flags the constructor left, which a restart puts back.
    int initial_skip(int slot) const { return slot >= 0 && slot < slots ? initial_skip_[slot] : 1; }

protected:
    // The common settings; the text child (when `table` is given) on the table in
    // `text_slot`, and `_text_slot`.
    lecture(const style& look, const text_table* table, int text_slot);

    // Records the hide flags a restart puts back; the constructors call it last.
    void keep_initial_skip();

    // --- the frame programme, in the order the frame runs it ------------------------------
    void restart_if_asked();
    void spin_closing_logo(double t);
    void spin_opening_logos(double t);
    void turn_text_page(double t);
    void play_phase(double t);
    // Captions, drawn after the children while running.
    virtual void draw_captions(double t);
    // The demo pattern's whole frame: the steps above, the children, the captions, the title.
    HRESULT play_frame(gfx::Device* device, gfx::BaseTexture* texture);

    // --- phases (step 6 and 7); derived lectures add to them ------------------------------
    virtual bool in_opening(double t) const { return t >= 0 && t < 15; }
    virtual void opening_phase(double t);
    virtual void opening_story_phase(double t);
    virtual void story_1_phase(double t);
    virtual void story_2_phase(double t);
    virtual void story_3_phase(double t);
    virtual void closing_phase(double t);
    virtual void slide_show_phase(double t);
    virtual void held_phase(double t);
    // What a restart puts back besides the hide flags.
    virtual void put_back() {}

    // --- helpers -----------------------------------------------------------------------
    void show(int slot, bool shown);
    void hide_slots(int from, int to);  // both included
    void start_slot(int slot, double seconds);
    void turn_about_z(int slot);  // half a turn over the child's timeline
    // Whether `_mode`, just set, differs from last frame's.
    bool entering() const { return _mode != _last_mode; }
    // Keeps the colour's components in `_alpha`, `_red`, `_green`, `_blue` (truncated) and
    // draws `text` with `font` (one of the host's shared text scenes).
    void caption(dxscene* font, double x, double y, double a, double r, double g, double b, const char* text);
    // The host's backdrop follows the projection, when there is one.
    static void backdrop_follows_projection();

    const style& look_;

private:
    int initial_skip_[slots] = {};
};

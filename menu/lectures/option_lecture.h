// The lecture an option text chooses ("lecture=tavo" for the promotion, "lecture=vez" for
// the VEZ perspectives): the demonstration's programme with its own title, captions,
// slides, logos and text pages (the text plug-in's "text/tavo" or "text/vez"), in front of
// a backdrop that changes with the phases:
//   [0,15)    the bulb (its centre goes at 5 s);
//   [15,26)   the bulb (from 20 s the twisted ring instead of the small one), the
//             dolphins swim without depth test;
//   [26,50)   the spectrum, blended in from 45 s;
//   [50,118)  the bulb; the flag is lit from 60 s;
//   118 s on  the slides wait for the presenter (mode 4); "tavo" shows the water behind
//             them. Space starts the slide show (mode 5): the bulb comes to the front, and
//             as the lecture's own time goes on the water fills with more drops ("tavo"),
//             or the flag, the backdrop and the dolphins leave and the slides grow
//             ("vez"); from 160 s the stage is bare but for the slides.
// Return holds the lecture and clears the stage (or, already cleared, starts it again).
//
// Every option lecture has backdrop objects of its own, so two of them never move each
// other's. The registered dolphin ("object/dolphin") is the one thing they share.
//
// Open choices, decided here:
//   - A lecture name no lecture has (or none at all) shows "vez", the lecture the options
//     start with; an unknown name is said on standard error.
//   - Without a scene registered under its "text" option (the text plug-in not loaded),
//     the lecture runs without text pages, and says so on standard error.
#pragma once

#include "lectures/lecture.h"
#include "lectures/option_words.h"

class object_flag;
class object_spectrum;
class water;
namespace tavo_menu {
struct option_words;
}

class option_lecture : public lecture {
public:
    // `options`: name=value pairs such as "lecture=tavo"; null for the default lecture.
    explicit option_lecture(const char* options);

    HRESULT _load() override;
    HRESULT _compose() override;
    HRESULT _render() override;
    int handle(const char* device, const char* value) override;

    static constexpr int ripple_slot = 5, flag_slot = 6, text_slot = 10, dolphin_slot = 11;
    // Frames the closing logo was shown in, by every option lecture of the process.
    static int& closing_spins();

    // The backdrops this lecture drives.
    dxscene* bulb() const { return bulb_; }
    water* water_backdrop() const { return water_; }
    object_spectrum* spectrum_backdrop() const { return spectrum_; }
    object_flag* flag() const { return flag_; }
    // The registered dolphin, once the first frame was composed (null before, or when
    // none is registered).
    dxscene* registered_dolphin() const { return registered_dolphin_; }
    // The captions shown beside the authors' line.
    const char* theme() const { return theme_; }
    const char* affiliation() const { return affiliation_; }

protected:
    // The opening is the window written in the option "phase(0)".
    bool in_opening(double) const override { return in("phase(0)") != 0; }
    void opening_phase(double t) override;
    void opening_story_phase(double t) override;
    void story_1_phase(double t) override;
    void story_3_phase(double t) override;
    void closing_phase(double t) override;
    void slide_show_phase(double t) override;
    void held_phase(double t) override;
    void put_back() override;
    void draw_captions(double t) override;

private:
    void set_options(const char* options);
    void build_logos();
    void take_text_scene();
    void set_dolphins_mode(int mode);
    void exclude_dolphins(int flag);
    bool promotion() const { return is("lecture", "tavo") != 0; }

    const tavo_menu::option_words* words_ = nullptr;  // of the lecture shown, never null once built
    // The host keeps the presenter's texts these may point to.
    const char* theme_ = tavo_menu::vez_theme;
    const char* affiliation_ = tavo_menu::vez_affiliation;
    dxscene* bulb_ = nullptr;
    water* water_ = nullptr;
    object_spectrum* spectrum_ = nullptr;
    object_flag* flag_ = nullptr;
    dxscene* slot_dolphin_ = nullptr;
    dxscene* registered_dolphin_ = nullptr;
    bool looked_up_dolphin_ = false;
};

/*
 * Drives CPlinkApp end to end inside a DemoDirectory with a DemoRun. Each test steers the demo
 * through commands, typed characters, synthetic SDL key events and RunFrames. It then reads back
 * the demo's state, its textures' descriptions, the recording device's call counts, the files in
 * the working directory, or stderr. Failure tests arm the device with FailNext just before the
 * action whose call should be refused. Helpers compare every menu check mark with the state it
 * stands for, and collect the keys that F1's help lists.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "demo_fixture.h"
#include "framework/commands.h"
#include "framework/message_box.h"
#include "framework/virtual_keys.h"
#include "gfx/memory_device.h"
#include "plink_codec_chooser.h"
#include "plink_menu.h"
#include "splatch.h"

namespace plink::testing {
namespace {

namespace cmd = plink_commands;

// A reference dynamic_cast throws bad_cast if the wrapped device is not a MemoryDevice.
gfx::MemoryDevice& Memory(DemoRun& run) { return dynamic_cast<gfx::MemoryDevice&>(run.device->Inner()); }

// One frame is run first so the vertex program's constants are set; the first float of TScale is
// returned, or -1 if it was never set. The tests expect half the map size: 32 gives 16 and 8 gives
// 4.
float TScaleOf(DemoRun& run) {
    run.app->RunFrames(1);
    gfx::MemoryDevice& memory = Memory(run);
    const auto* value = memory.ProgramFloatsValue(run.app->VertexProgram(), "TScale");
    return value && !value->empty() ? (*value)[0] : -1.0f;
}

TEST(PlinkApp, StartBuildsTheMapsTheTargetAndTheFirstShower) {
    DemoDirectory dir;
    DemoRun run;
    ASSERT_EQ(run.created, gfx::S_OK);
    CPlinkApp& app = *run.app;
    EXPECT_EQ(app.MapSize(), 32);
    for (int i = 0; i < LayerCount; ++i) {
        ASSERT_NE(app.OffsetTexture(i), nullptr);
        EXPECT_EQ(app.OffsetTexture(i)->Desc().width, 32u);
        EXPECT_EQ(app.OffsetTexture(i)->Desc().format, gfx::FMT_A8R8G8B8);
        EXPECT_EQ(app.OffsetTexture(i)->Desc().pool, gfx::POOL_MANAGED);
    }
    ASSERT_NE(app.WetAreasTexture(), nullptr);
    EXPECT_EQ(app.WetAreasTexture()->Desc().width, 256u);
    EXPECT_EQ(app.WetAreasTexture()->Desc().usage, gfx::USAGE_RENDERTARGET);
    EXPECT_EQ(app.Animation().Frame(), 0);
    EXPECT_FALSE(app.Animation().Drops().empty()) << "a Shower spawns its first drops at reset";
    EXPECT_TRUE(app.IsMenuItemChecked(cmd::MapSize32));
    EXPECT_EQ(TScaleOf(run), 16.0f);
}

TEST(PlinkApp, HalvingTheTilingStopsAtOne) {
    DemoDirectory dir;
    DemoRun run;
    struct Step {
        unsigned command;
        float expected;
    };
    // Halving stops at 1, doubling goes 1, 2, 4, and halving back from 4 ends at 1 and stays
    // there.
    const Step steps[] = {{cmd::TexRepeatHalf, 1.0f}, {cmd::TexRepeatTimes2, 2.0f}, {cmd::TexRepeatTimes2, 4.0f},
                          {cmd::TexRepeatHalf, 2.0f}, {cmd::TexRepeatHalf, 1.0f},   {cmd::TexRepeatHalf, 1.0f}};
    for (const Step& s : steps) {
        run.Command(s.command);
        EXPECT_EQ(run.app->TexRepeat(), s.expected);
    }
}

TEST(PlinkApp, NextTextureAlternatesBetweenTheTwoSurfaces) {
    DemoDirectory dir;
    DemoRun run;
    CPlinkApp& app = *run.app;
    // Only the picture sizes tell the textures apart: grid 32 and relief 16, or 8 for both zentrax
    // textures.
    ASSERT_EQ(app.ColorTexture()->Desc().width, static_cast<gfx::UINT>(DemoDirectory::GridSize));
    ASSERT_EQ(app.NormalTexture()->Desc().width, static_cast<gfx::UINT>(DemoDirectory::ReliefSize));
    for (int round = 0; round < 2; ++round) {
        run.Command(cmd::NextTexture);  // the picture with its own relief
        EXPECT_EQ(app.ColorTexture()->Desc().width, static_cast<gfx::UINT>(DemoDirectory::ZentraxSize));
        EXPECT_EQ(app.NormalTexture()->Desc().width, static_cast<gfx::UINT>(DemoDirectory::ZentraxSize));
        run.Command(cmd::NextTexture);
        EXPECT_EQ(app.ColorTexture()->Desc().width, static_cast<gfx::UINT>(DemoDirectory::GridSize));
        EXPECT_EQ(app.NormalTexture()->Desc().width, static_cast<gfx::UINT>(DemoDirectory::ReliefSize));
    }
}

TEST(PlinkApp, MapSizeCommandsRebuildTheMapsAndRestartTheAnimation) {
    DemoDirectory dir;
    DemoRun run;
    CPlinkApp& app = *run.app;
    // Five frames are run first so each map size command is seen to restart the animation at frame
    // 0.
    app.RunFrames(5);
    ASSERT_EQ(app.Animation().Frame(), 5);
    struct Case {
        unsigned command;
        int size;
        float tscale;
    };
    for (const Case& c : {Case{cmd::MapSize8, 8, 4.0f}, Case{cmd::MapSize16, 16, 8.0f}, Case{cmd::MapSize32, 32, 16.0f}}) {
        run.Command(c.command);
        EXPECT_EQ(app.MapSize(), c.size);
        EXPECT_EQ(app.Maps().Size(), c.size);
        EXPECT_EQ(app.OffsetTexture(3)->Desc().width, static_cast<gfx::UINT>(c.size));
        EXPECT_EQ(app.Animation().Frame(), 0);
        EXPECT_TRUE(app.WetClearPending());
        for (unsigned other : {cmd::MapSize8, cmd::MapSize16, cmd::MapSize32})
            EXPECT_EQ(app.IsMenuItemChecked(other), other == c.command);
        if (c.size == 8) {
            // At size 8 the animation holds no more than 8 drops.
            EXPECT_LE(app.Animation().Drops().size(), 8u);
        }
        EXPECT_EQ(TScaleOf(run), c.tscale);
    }
}

TEST(PlinkApp, TypedCharactersChangeTheirValuesAndCaseMatters) {
    DemoDirectory dir;
    DemoRun run;
    CPlinkApp& app = *run.app;
    struct Case {
        char32_t key;
        double distance, rotation;
        float mag, view;
    };
    // The step that 'c' and 'v' apply to the rotation.
    const double pi100 = 3.14159265358979323846 / 100.0;
    // 'O', which changes nothing, shows the starting values: distance -2.5, rotation 0, mag 0.1,
    // view 0.03. 'o'/'p' move the distance by 0.05, 'k'/'l' by 0.5, 't'/'y' and 'u'/'i' move by
    // 0.01.
    const Case cases[] = {
        {U'o', -2.55, 0, 0.1f, 0.03f},  {U'O', -2.5, 0, 0.1f, 0.03f},     {U'p', -2.45, 0, 0.1f, 0.03f},
        {U'k', -3.0, 0, 0.1f, 0.03f},   {U'l', -2.0, 0, 0.1f, 0.03f},     {U't', -2.5, 0, 0.09f, 0.03f},
        {U'y', -2.5, 0, 0.11f, 0.03f},  {U'u', -2.5, 0, 0.1f, 0.02f},     {U'i', -2.5, 0, 0.1f, 0.04f},
        {U'c', -2.5, -pi100, 0.1f, 0.03f}, {U'v', -2.5, pi100, 0.1f, 0.03f},
    };
    for (const Case& c : cases) {
        // Each key gets a fresh run so the changes do not add up; the run uses dir's working
        // directory.
        DemoRun fresh;
        fresh.Char(c.key);
        EXPECT_NEAR(fresh.app->Distance(), c.distance, 1e-12) << static_cast<char>(c.key);
        EXPECT_NEAR(fresh.app->Rotation(), c.rotation, 1e-12) << static_cast<char>(c.key);
        EXPECT_FLOAT_EQ(fresh.app->MagCoeff(), c.mag) << static_cast<char>(c.key);
        EXPECT_FLOAT_EQ(fresh.app->ViewCoeff(), c.view) << static_cast<char>(c.key);
    }
    // Toggles, and keys the demo does not use go to the animation.
    run.Char(U'h');
    EXPECT_TRUE(app.HideText());
    run.Char(U'n');
    EXPECT_TRUE(app.NoMoreDrops());
    EXPECT_TRUE(app.IsMenuItemChecked(cmd::NoMoreDrops)) << "a key's change shows at once";
    // Restart leaves NoMoreDrops, and its mark, on.
    run.Command(cmd::Restart);
    EXPECT_TRUE(app.IsMenuItemChecked(cmd::NoMoreDrops));
    run.Command(cmd::Splatch);
    const auto& splatch = dynamic_cast<const Splatch&>(app.Animation());
    const double x0 = splatch.X0();
    // 'O' is taken neither by the demo nor by the Splatch, while 'b' moves the Splatch's X0.
    run.Char(U'O');
    EXPECT_EQ(splatch.X0(), x0);
    run.Char(U'b');
    EXPECT_NE(splatch.X0(), x0) << "'b' reaches the animation";
}

TEST(PlinkApp, TheCameraMovesAwayWithO) {
    DemoDirectory dir;
    DemoRun run;
    run.Char(U'o');
    run.app->RunFrames(1);
    // The eye is the last row of the view's inverse, which is stored transposed.
    EXPECT_NEAR(run.app->ViewInverse()[2][3], 2.55, 1e-5);
    EXPECT_NEAR(run.app->ViewInverse()[0][3], 0.0, 1e-5);
}

TEST(PlinkApp, AnimationCommandsAndStop) {
    DemoDirectory dir;
    DemoRun run;
    CPlinkApp& app = *run.app;
    run.Command(cmd::RainFall);
    // A new RainFall has no drops until its first splash.
    EXPECT_TRUE(app.Animation().Drops().empty()) << "a new RainFall has no drops before its first splash";
    run.Command(cmd::Stop);
    EXPECT_TRUE(app.IsMenuItemChecked(cmd::Stop));
    app.RunFrames(3);
    // Stop toggles: the first one freezes the frame count at 0, and the second lets three frames
    // reach frame 3.
    EXPECT_EQ(app.Animation().Frame(), 0) << "stopped: the animation does not step";
    run.Command(cmd::Stop);
    app.RunFrames(3);
    EXPECT_EQ(app.Animation().Frame(), 3);
    run.Command(cmd::Restart);
    EXPECT_EQ(app.Animation().Frame(), 0);
    for (unsigned toggle : {cmd::Wireframe, cmd::HideDrops, cmd::ShowWetAreas}) {
        run.Command(toggle);
        EXPECT_TRUE(app.IsMenuItemChecked(toggle));
        run.Command(toggle);
        EXPECT_FALSE(app.IsMenuItemChecked(toggle));
    }
    run.Command(cmd::ChangeObject);
    EXPECT_TRUE(app.CylinderShown());
    // ChangeObject shows the cylinder but is not among the checkable entries.
    EXPECT_FALSE(app.IsMenuItemChecked(cmd::ChangeObject)) << "only the listed entries carry check marks";
}

TEST(PlinkApp, StatusTextIsNotDrawnWhileRecording) {
    DemoDirectory dir;
    DemoRun run;
    run.app->RunFrames(1);
    // Calls are cleared after a first frame so the count covers exactly one frame; the test takes
    // DrawPrimitiveUP calls as the status text being drawn.
    run.device->ClearCalls();
    run.app->RunFrames(1);
    const size_t withText = run.device->Count("DrawPrimitiveUP");
    ASSERT_GT(withText, 0u);
    run.Command(cmd::Record);
    EXPECT_TRUE(run.app->IsMenuItemChecked(cmd::Record));
    run.device->ClearCalls();
    run.app->RunFrames(1);
    EXPECT_EQ(run.device->Count("DrawPrimitiveUP"), 0u);
    // The single frame run while recording has been recorded.
    EXPECT_EQ(run.app->Recorder().FrameCount(), 1);
    run.Command(cmd::Record);
    EXPECT_FALSE(run.app->Recording());
}

// An encoder choice answered as told: nothing stands for Cancel.
class AnswerChooser : public media::CodecChooser {
public:
    explicit AnswerChooser(std::optional<std::string> answer) : answer_(std::move(answer)) {}
    // The encoder list is ignored, and the fixed answer is returned every time.
    std::optional<std::string> Choose(std::span<const media::EncoderInfo>) override { return answer_; }

private:
    std::optional<std::string> answer_;
};

// A key pressed on the keyboard, through the framework's accelerators.
void PressKey(CPlinkApp& app, SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    // A zeroed key-down event whose scancode is derived from the key is fed to HandleEvent, so
    // accelerators see it as they would a real key press.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    app.HandleEvent(event);
}

// The entries that carry a check mark, with the state each shows.
std::vector<std::pair<unsigned, bool>> CheckedStates(const CPlinkApp& app) {
    // Every entry that carries a check mark, paired with its state; any entry not listed here must
    // show no mark.
    return {{cmd::Wireframe, app.WireframeOn()},       {cmd::Stop, app.Stopped()},
            {cmd::MapSize8, app.MapSize() == 8},       {cmd::MapSize16, app.MapSize() == 16},
            {cmd::MapSize32, app.MapSize() == 32},     {cmd::Record, app.Recording()},
            {cmd::HideDrops, app.HideDrops()},         {cmd::NoMoreDrops, app.NoMoreDrops()},
            {cmd::ShowWetAreas, app.ShowWetAreas()}};
}

::testing::AssertionResult MarksFollowTheirStates(const CPlinkApp& app) {
    const auto states = CheckedStates(app);
    std::ostringstream wrong;
    for (const framework::MenuPopup& popup : app.Menu())
        for (const framework::MenuItem& item : popup.items) {
            // An item missing from states is expected to be unchecked.
            const auto state = std::find_if(states.begin(), states.end(),
                                            [&](const auto& s) { return s.first == item.command; });
            const bool shown = app.IsMenuItemChecked(item.command);
            const bool expected = state != states.end() && state->second;
            // All mismatches are collected into one message instead of stopping at the first one.
            if (shown != expected) wrong << " \"" << item.text << "\" shows " << shown << ", is " << expected << ";";
        }
    if (wrong.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.str();
}

TEST(PlinkApp, EveryCheckMarkFollowsItsStateWhicheverWayItChanged) {
    DemoDirectory dir;
    DemoRun run;
    ASSERT_EQ(run.created, gfx::S_OK);
    CPlinkApp& app = *run.app;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool changesAMark;
    };
    const auto answer = [&app](std::optional<std::string> a) {
        app.Recorder().SetCodecChooser(std::make_unique<AnswerChooser>(std::move(a)));
    };
    // The two failure steps expect the recording to end during the frame, so the Record mark goes
    // off; the recorded frame and F1 change no mark.
    const Step steps[] = {
        {"menu: Wireframe", [&] { run.Command(cmd::Wireframe); }, true},
        {"menu: Stop", [&] { run.Command(cmd::Stop); }, true},
        {"menu: Hide drops", [&] { run.Command(cmd::HideDrops); }, true},
        {"menu: Show wet areas", [&] { run.Command(cmd::ShowWetAreas); }, true},
        {"menu: No more drops", [&] { run.Command(cmd::NoMoreDrops); }, true},
        {"key: n", [&] { run.Char(U'n'); }, true},
        {"menu: 16x16", [&] { run.Command(cmd::MapSize16); }, true},
        {"menu: 8x8", [&] { run.Command(cmd::MapSize8); }, true},
        {"menu: Record starts", [&] { run.Command(cmd::Record); }, true},
        {"a recorded frame", [&] { app.RunFrames(1); }, false},
        {"key: r stops", [&] { run.Char(U'r'); }, true},
        {"key: r starts", [&] { run.Char(U'r'); }, true},
        {"menu: Record stops", [&] { run.Command(cmd::Record); }, true},
        {"accelerator: F1", [&] { PressKey(app, SDLK_F1); }, false},
        {"key: r starts again", [&] { answer(std::nullopt); run.Char(U'r'); }, true},
        {"failure: encoder choice cancelled", [&] { app.RunFrames(1); }, true},
        {"key: r starts once more", [&] { answer("no-such-encoder"); run.Char(U'r'); }, true},
        {"failure: encoder does not start", [&] { app.RunFrames(1); }, true},
    };
    ASSERT_TRUE(MarksFollowTheirStates(app));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = CheckedStates(app);
        step.act();
        // The whole vector is compared, so a step must change some mark exactly when changesAMark
        // says it does.
        EXPECT_EQ(CheckedStates(app) != before, step.changesAMark);
        EXPECT_TRUE(MarksFollowTheirStates(app));
    }
    EXPECT_TRUE(app.HelpShown()) << "F1 went through the accelerator";
}

// The keys that F1's list names: quoted typed characters, and named keys with their
// modifiers ("F2", "Alt+Enter").
struct HelpKeys {
    std::set<char> typed;
    std::set<std::string> named;
};

HelpKeys KeysInTheHelp(const CPlinkApp& app) {
    HelpKeys keys;
    // Only pieces from "Keyboard controls:" onward count, so the "Press F1 for help" hint lists no
    // keys.
    bool inHelp = false;
    for (const plink::StatusPiece& piece : app.StatusText()) {
        if (piece.text == "Keyboard controls:") inHelp = true;
        if (!inHelp) continue;
        std::istringstream words(piece.text);
        for (std::string word; words >> word;) {
            // A trailing comma is dropped, so "Esc," counts as "Esc".
            if (word.back() == ',') word.pop_back();
            // A three-character quoted word is a typed key; "'''" gives the apostrophe.
            if (word.size() == 3 && word.front() == '\'' && word.back() == '\'') {
                keys.typed.insert(word[1]);
            } else if (word == "Esc" || word == "Enter" || word == "Space" || word.find('+') != std::string::npos ||
                       (word.size() >= 2 && word[0] == 'F' && std::isdigit(static_cast<unsigned char>(word[1])))) {
                // Named keys are Esc, Enter, Space, any word with '+', or F followed by a digit;
                // e.g. "Alt+Enter", "Alt+X" and "F2".
                keys.named.insert(word);
            }
        }
    }
    return keys;
}

std::string AcceleratorName(const framework::Accelerator& a) {
    std::string name;
    // Modifiers are written in the order Ctrl, Shift, Alt, matching how the help spells them.
    if (a.modifiers & framework::ACCEL_CONTROL) name += "Ctrl+";
    if (a.modifiers & framework::ACCEL_SHIFT) name += "Shift+";
    if (a.modifiers & framework::ACCEL_ALT) name += "Alt+";
    if (a.key == framework::vk::Escape) return name + "Esc";
    if (a.key == framework::vk::Return) return name + "Enter";
    if (a.key >= framework::vk::F1 && a.key <= framework::vk::F12) return name + "F" + std::to_string(a.key - framework::vk::F1 + 1);
    // Any other key is written as its character, so Alt with 'X' gives "Alt+X".
    return name + static_cast<char>(a.key);
}

// What a typed character visibly changes.
struct Observed {
    double distance, rotation;
    float mag, view;
    bool recording, hideText, noMoreDrops, help, screenshot;
    double splashRow;
    // The defaulted == compares every field, so a change to any one of them marks the key as
    // taken.
    bool operator==(const Observed&) const = default;
};

Observed Observe(const CPlinkApp& app) {
    // screenshot tests whether screencap.bmp exists in the working directory; the reference
    // dynamic_cast requires the Splatch to be running.
    return {app.Distance(), app.Rotation(), app.MagCoeff(), app.ViewCoeff(), app.Recording(), app.HideText(),
            app.NoMoreDrops(), app.HelpShown(), std::filesystem::exists("screencap.bmp"),
            dynamic_cast<const Splatch&>(app.Animation()).X0()};
}

// F1 lists every key and accelerator the demo takes, and no key it does not take.
TEST(PlinkApp, F1ListsEveryKeyTheDemoTakes) {
    DemoDirectory dir;
    DemoRun run;
    ASSERT_EQ(run.created, gfx::S_OK);
    CPlinkApp& app = *run.app;
    // Before F1 no "Keyboard controls:" piece exists, so the typed set is empty.
    EXPECT_TRUE(KeysInTheHelp(app).typed.empty()) << "no help before F1";
    PressKey(app, SDLK_F1);
    ASSERT_TRUE(app.HelpShown());
    const HelpKeys help = KeysInTheHelp(app);

    std::set<std::string> accelerators;
    for (const framework::Accelerator& a : PlinkAccelerators()) accelerators.insert(AcceleratorName(a));
    // The named keys in the help must equal the accelerator names exactly, with none extra and
    // none missing.
    EXPECT_EQ(help.named, accelerators);

    // Every printable character is typed once into the demo showing the Splatch, the only
    // animation that takes a key.
    run.Command(cmd::Splatch);
    std::set<char> taken;
    // All 95 characters from ' ' to '~' are tried. The screenshot file is removed after each one,
    // so the next "before" starts without it.
    for (char c = ' '; c <= '~'; ++c) {
        const Observed before = Observe(app);
        run.Char(static_cast<char32_t>(c));
        if (!(Observe(app) == before)) taken.insert(c);
        std::filesystem::remove("screencap.bmp");
    }
    EXPECT_EQ(taken, (std::set<char>{'o', 'p', 'k', 'l', 't', 'y', 'u', 'i', 'c', 'v', 'r', 'h', '\'', 'n', 'b'}))
        << "the keys of the demo and its animations";
    // The 'h' typed in the loop hid the text, and this second 'h' shows it again.
    run.Char(U'h');
    ASSERT_FALSE(app.HideText());
    // The typed keys in the help must equal the keys found to change something.
    EXPECT_EQ(KeysInTheHelp(app).typed, taken);

    PressKey(app, SDLK_F1);
    EXPECT_FALSE(app.HelpShown());
    EXPECT_TRUE(KeysInTheHelp(app).typed.empty());
}

// At the window's own size the statistics and counts wrap rather than being cut; a wider
// window has room for the classic columns.
TEST(PlinkApp, TheStatusTextIsLaidOutForTheWindowItIsDrawnIn) {
    DemoDirectory dir;
    DemoRun run;
    ASSERT_EQ(run.created, gfx::S_OK);
    CPlinkApp& app = *run.app;
    app.RunFrames(1);
    // Returns the first piece containing "merged", or a default piece at (0, 0) if there is none.
    const auto merged = [&app] {
        for (const plink::StatusPiece& p : app.StatusText())
            if (p.text.find("merged") != std::string::npos) return p;
        return plink::StatusPiece{};
    };
    // At 400 pixels "merged" would pass width - Left, so it starts a new row at Left = 2. That row
    // is one pitch below the counts row at 20, assuming the statistics fit on one row.
    EXPECT_EQ(merged().x, 2.0f) << "at 400 x 300 \"merged\" starts a row of its own";
    EXPECT_EQ(merged().y, 40.0f);
    ASSERT_EQ(app.Resize(640, 480), gfx::S_OK);
    // At 640 the counts row has room, so "merged" keeps its column 362 on the row at 20.
    EXPECT_EQ(merged().x, 362.0f);
    EXPECT_EQ(merged().y, 20.0f);
}

std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A missing file reads as an empty string.
    return bytes.str();
}

std::set<std::string> Listing() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

// Cancelling the encoder choice leaves an older movie exactly as it was and ends the
// recording: the check mark goes off and the status text comes back.
TEST(PlinkApp, ACancelledEncoderChoiceLeavesAnOlderMovieByteForByte) {
    DemoDirectory dir;
    // The explicit length 19 keeps the bytes after the embedded '\0', which a plain C string would
    // cut off.
    const std::string older = std::string("RIFF older movie\0\x01\x02", 19) + std::string(4000, '\x7f');
    { std::ofstream("capture.avi", std::ios::binary) << older; }
    // The listing is taken before the demo starts, so any file the recording adds or leaves behind
    // shows up.
    const std::set<std::string> files = Listing();
    DemoRun run;
    ASSERT_EQ(run.created, gfx::S_OK);
    CPlinkApp& app = *run.app;
    app.Recorder().SetCodecChooser(std::make_unique<AnswerChooser>(std::nullopt));

    // The mark goes on as soon as 'r' is typed; the chooser is consulted at the first recorded
    // frame.
    run.Char(U'r');
    ASSERT_TRUE(app.IsMenuItemChecked(cmd::Record));
    EXPECT_EQ(ReadBytes("capture.avi"), older) << "nothing is touched before the first frame";
    app.RunFrames(3);
    EXPECT_EQ(ReadBytes("capture.avi"), older);
    EXPECT_EQ(Listing(), files) << "nothing left behind";
    EXPECT_FALSE(app.Recording());
    EXPECT_FALSE(app.IsMenuItemChecked(cmd::Record));
    run.device->ClearCalls();
    app.RunFrames(1);
    EXPECT_GT(run.device->Count("DrawPrimitiveUP"), 0u) << "the status text is back";

    // The next recording, with an encoder chosen, replaces the movie when it stops.
    app.Recorder().SetCodecChooser(std::make_unique<DialogCodecChooser>(app));
    run.Char(U'r');
    app.RunFrames(3);
    EXPECT_EQ(app.Recorder().FrameCount(), 3);
    // The older file stays in place while recording and is replaced only when the recording stops.
    EXPECT_EQ(ReadBytes("capture.avi"), older) << "the older movie stays until the new one is finished";
    run.Char(U'r');
    const std::string replaced = ReadBytes("capture.avi");
    EXPECT_NE(replaced, older);
    EXPECT_EQ(replaced.substr(0, 4), "RIFF");
    // The new file starts with "RIFF" and has "AVI " at offset 8, the header of a RIFF AVI file.
    EXPECT_EQ(replaced.substr(8, 4), "AVI ");
    EXPECT_EQ(Listing(), files);
}

// What the demo shows in message boxes when the device refuses a call.
TEST(PlinkApp, DeviceFailuresShowTheFailingCall) {
    struct Case {
        const char* name;
        const char* op;
        int skip;  // calls of op that go through after the 8x8 rebuild starts
        std::vector<std::string> messages;
    };
    // Each case lets skip calls of op go through and refuses the next one.
    const Case cases[] = {
        {"offset map", "CreateTexture", 4, {"Error: Offset Map creation failed !", "Error: CreateOffsetMap()"}},
        {"wet areas", "CreateTexture", 8,
         {"Error: m_pd3dDevice->CreateTexture(256,256,1,D3DUSAGE_RENDERTARGET, "
          "D3DFMT_A8R8G8B8,D3DPOOL_DEFAULT,&(m_pWetAreasTexture),NULL)"}},
        {"wet surface", "TextureGetSurfaceLevel", 0,
         {"Error: m_pWetAreasTexture->GetSurfaceLevel(0,&m_pWetAreasSurface)"}},
    };
    for (const Case& c : cases) {
        DemoDirectory dir;
        DemoRun run;
        ASSERT_EQ(run.created, gfx::S_OK);
        run.device->FailNext(c.op, gfx::E_OUTOFMEMORY, 1, c.skip);
        ::testing::internal::CaptureStderr();
        run.Command(cmd::MapSize8);
        const std::string err = ::testing::internal::GetCapturedStderr();
        for (const auto& m : c.messages) EXPECT_NE(err.find(m), std::string::npos) << c.name << ": " << err;
        // MapSize8 restarted the animation at 0, so two frames reach frame 2 only if the demo
        // keeps running.
        run.app->RunFrames(2);  // and the demo runs on
        EXPECT_EQ(run.app->Animation().Frame(), 2) << c.name;
    }
}

TEST(PlinkApp, RenderTargetSwitchFailuresShowTheFailingCall) {
    struct Case {
        const char* op;
        int skip;
        const char* message;
    };
    const Case cases[] = {
        {"GetRenderTarget", 0, "Error: m_pd3dDevice->GetRenderTarget(0,&pBackBuffer)"},
        {"SetRenderTarget", 0, "Error: m_pd3dDevice->SetRenderTarget(0,m_pWetAreasSurface)"},
        {"SetRenderTarget", 1, "Error: m_pd3dDevice->SetRenderTarget(0,pBackBuffer)"},
        {"VertexBufferLock", 0, "Error: m_PointVB->Lock(0,sizeof(PLINKVERTEX),(void**)&pPlot,0)"},
    };
    for (const Case& c : cases) {
        DemoDirectory dir;
        DemoRun run;
        // The splash makes the frame switch to the wet-areas target and back. The first
        // SetRenderTarget (skip 0) targets the wet surface, and the second (skip 1) restores the
        // back buffer.
        run.app->SetSplash(0.5, 0.5, 0.05);
        run.device->FailNext(c.op, gfx::E_FAIL, 1, c.skip);
        ::testing::internal::CaptureStderr();
        run.app->RunFrames(1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.op << ": " << err;
        // The text "pBackBuffer->Release()" must not appear in any error message.
        EXPECT_EQ(err.find("pBackBuffer->Release()"), std::string::npos) << "the back buffer was given back";
    }
}

TEST(PlinkApp, MissingFilesEndTheDemoOrAreShownAndSkipped) {
    struct Case {
        const char* missing;
        const char* message;
        bool ends;
    };
    // Cases with ends true expect DemoExit with code 1; the others expect the message and two
    // frames run.
    const Case cases[] = {
        {"vp_plink.glsl", "VP Error: Vertex program compile error\nDoes your hardware support vs 1.1 ?", true},
        {"fp_plink_layer.glsl", "FP Error: Fragment program compile error\nDoes your hardware support ps 2.X ?", true},
        {"fp_plink_wet_areas.glsl", "FP Error: Fragment program compile error (wet areas)", false},
        {"fp_plink_surface.glsl", "FP Error: Fragment program compile error (surface)", false},
        {"grid.tga", "grid.tga", true},
        {"drop.tga", "drop.tga", false},
    };
    for (const Case& c : cases) {
        // The directory leaves out only the named file.
        DemoDirectory dir{c.missing};
        ::testing::internal::CaptureStderr();
        int exitCode = 0;
        try {
            // Building the run can throw DemoExit from Create; if it does not, exitCode stays 0.
            DemoRun run;
            if (!c.ends) {
                EXPECT_EQ(run.created, gfx::S_OK) << c.missing;
                run.app->RunFrames(2);
            }
        } catch (const DemoExit& e) {
            exitCode = e.code;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, c.ends ? 1 : 0) << c.missing;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.missing << ": " << err;
        // A missing picture's message says where it was looked for.
        if (std::string_view(c.missing).ends_with(".tga")) {
            // Only messages about missing pictures carry the directory hint.
            EXPECT_NE(err.find("(looked in the working directory "), std::string::npos) << c.missing << ": " << err;
        }
    }
}

}  // namespace
}  // namespace plink::testing

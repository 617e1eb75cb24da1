// How the host draws a tree of scenes: transforms, hidden and excluded children, hooks and
// their order, device state kept for the caller, failed scenes, first events.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/memory_device.h"
#include "host/presenter.h"
#include "probe_scene.h"

namespace {

// Compares the two matrices element by element within 1e-5, since float products differ in their
// last bits.
bool near(const gfx::Matrix& a, const gfx::Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a[r][c] - b[r][c]) > 1e-5f) return false;
    return true;
}

struct SceneRender : ::testing::Test {
    // A 400 by 300 memory device stands behind the presenter, and a 4 by 4 texture is given as
    // capture 0 for the scenes to draw with.
    SceneRender() {
        presenter.attach(&device, 400, 300);
        device.CreateTexture(4, 4, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &input);
        dxscene::_captures(0, input.Get());  // so no live video is opened
    }
    gfx::MemoryDevice device{400, 300};
    gfx::Ref<gfx::Texture> input;
    host::presenter presenter;
    std::vector<std::string> log;
};

TEST_F(SceneRender, ChildrenArePlacedInsideTheirParentScaleRotationTranslation) {
    probe_scene root("root", &log), child("child", &log), grandchild("grandchild", &log);
    root.translation(1, 2, 3);
    child.scale(2);
    child.rotation(0, 0, 1, 0.5f);
    child.translation(0, -1, 0);
    grandchild.translation(4, 0, 0);
    root._scenes[0] = &child;
    child._scenes[5] = &grandchild;
    presenter.show(&root);
    presenter.frame();

    // A scene's local placement is scale, then rotation, then translation, and its world is its
    // local placement times its parent's world; child_local and child_world follow that order.
    const gfx::Matrix root_world = gfx::MatrixTranslation(1, 2, 3);
    const gfx::Matrix child_local = gfx::MatrixMultiply(gfx::MatrixMultiply(gfx::MatrixScaling(2, 2, 2), gfx::MatrixRotationZ(0.5f)),
                                                        gfx::MatrixTranslation(0, -1, 0));
    const gfx::Matrix child_world = gfx::MatrixMultiply(child_local, root_world);
    EXPECT_TRUE(near(root.world_at_render, root_world));
    EXPECT_TRUE(near(child.world_at_render, child_world));
    EXPECT_TRUE(near(grandchild.world_at_render, gfx::MatrixMultiply(gfx::MatrixTranslation(4, 0, 0), child_world)));
    // A point of the grandchild's origin ends where the three placements take it.
    const gfx::Vec3 p = gfx::Vec3TransformCoord({0, 0, 0}, grandchild.world_at_render);
    // Traced through: the grandchild's (4, 0, 0) is scaled by 2 to (8, 0, 0), turned 0.5 radians
    // about Z to (8 cos 0.5, 8 sin 0.5, 0), moved by the child's (0, -1, 0), then by the root's
    // (1, 2, 3).
    EXPECT_NEAR(p.x, 1 + 8 * std::cos(0.5f), 1e-4);
    EXPECT_NEAR(p.y, 2 - 1 + 8 * std::sin(0.5f), 1e-4);  // the child's own move is not scaled
    EXPECT_NEAR(p.z, 3, 1e-4);
}

TEST_F(SceneRender, OnlyChildrenBelowCountNotSkippedNorExcludedAreDrawn) {
    probe_scene root("root"), shown("shown"), skipped("skipped"), beyond("beyond"), excluded("excluded");
    root._scenes[0] = &shown;
    root._scenes[1] = &skipped;
    root._skip[1] = 1;
    root._scenes[2] = &excluded;
    excluded.exclude(1);
    root._scenes[6] = &beyond;
    // _count 6 draws slots 0 to 5 only, so the scene in slot 6 is never drawn; slot 1 is skipped
    // through _skip, and slot 2 is left out by its own exclude(1).
    root._count = 6;
    presenter.show(&root);
    presenter.frame();
    EXPECT_EQ(shown.renders, 1);
    EXPECT_EQ(skipped.renders, 0);
    EXPECT_EQ(excluded.renders, 0);
    EXPECT_EQ(beyond.renders, 0);
    // exclude(-1) gives the current setting, 1 here; exclude(0) then lets the next frame draw the
    // scene.
    EXPECT_EQ(excluded.exclude(-1), 1);
    excluded.exclude(0);
    presenter.frame();
    EXPECT_EQ(excluded.renders, 1);
}

TEST_F(SceneRender, HooksRunInOrderAndInitOnlyOnce) {
    probe_scene root("root", &log), child("child", &log), background("background", &log);
    root._scenes[0] = &child;
    root._background = &background;
    // show already runs init on the whole tree, the background included, before any frame.
    presenter.show(&root);  // makes the tree ready
    EXPECT_EQ(child.inits, 1);
    EXPECT_EQ(background.inits, 1);
    log.clear();
    presenter.frame();
    // Each scene restores and composes before it draws; the background is drawn within its scene's
    // turn before that scene's own render, and children come after their parent's render.
    EXPECT_EQ(log, (std::vector<std::string>{"root:restore", "root:compose", "background:restore", "background:compose",
                                             "background:render", "root:render", "child:restore", "child:compose",
                                             "child:render"}));
    presenter.frame();
    EXPECT_EQ(root.inits, 1);
    EXPECT_EQ(child.inits, 1);
    EXPECT_EQ(root.renders, 2);
    // Every scene is handed the capture texture the fixture set up.
    EXPECT_EQ(root.texture_at_render, input.Get());
    EXPECT_EQ(child.texture_at_render, input.Get());
}

// A device let go of and another attached, even one made at the same address (as the
// allocator may do): the tree is made ready again on it.
TEST_F(SceneRender, ANewDeviceAtTheSameAddressMakesTheTreeReadyAgain) {
    probe_scene root("root", &log), child("child", &log);
    root._scenes[0] = &child;
    presenter.show(&root);
    presenter.frame();
    ASSERT_EQ(child.inits, 1);
    presenter.detach();
    presenter.attach(&device, 400, 300);
    // The capture is given again after attach, as the fixture did for the first device.
    dxscene::_captures(0, input.Get());
    presenter.frame();
    EXPECT_EQ(root.inits, 2);
    // The new device makes root and child init again, and later frames do not repeat it.
    EXPECT_EQ(child.inits, 2);
    presenter.frame();
    EXPECT_EQ(child.inits, 2) << "once a device";
}

TEST_F(SceneRender, AChildThatFailsInitIsNotDrawnAndTheRestGoesOn) {
    probe_scene root("root"), broken("broken"), fine("fine");
    broken.init_result = gfx::E_FAIL;
    root._scenes[0] = &broken;
    root._scenes[1] = &fine;
    presenter.show(&root);
    // A failed init does not fail the frame: the scene is tried once and never drawn, while its
    // sibling draws on both frames.
    EXPECT_TRUE(gfx::Succeeded(presenter.frame()));
    presenter.frame();
    EXPECT_EQ(broken.inits, 1);  // tried once
    EXPECT_EQ(broken.renders, 0);
    EXPECT_EQ(fine.renders, 2);
}

TEST_F(SceneRender, LastModeFollowsModeAfterEachFrame) {
    probe_scene root;
    presenter.show(&root);
    root._mode = 3;
    // _last_mode stays -1 until a frame has run and then copies _mode; set_mode returns the old
    // mode and updates _last_mode at once.
    EXPECT_EQ(root._last_mode, -1);
    presenter.frame();
    EXPECT_EQ(root._last_mode, 3);
    EXPECT_EQ(root.set_mode(5), 3);
    EXPECT_EQ(root._last_mode, 5);
}

TEST_F(SceneRender, AChildsDeviceStateIsPutBackForItsSiblings) {
    struct messy : probe_scene {
        HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override {
            device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CW);
            device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
            device->SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_ADD);
            const gfx::Matrix moved = gfx::MatrixTranslation(9, 9, 9);
            device->SetTransform(gfx::TS_VIEW, &moved);
            return probe_scene::render(device, texture);
        }
    };
    struct observer : probe_scene {
        gfx::DWORD cull = 0, blend = 0, colorop = 0;
        gfx::Matrix view{1.0f};
        HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override {
            device->GetRenderState(gfx::RS_CULLMODE, &cull);
            device->GetRenderState(gfx::RS_ALPHABLENDENABLE, &blend);
            device->GetTextureStageState(0, gfx::TSS_COLOROP, &colorop);
            device->GetTransform(gfx::TS_VIEW, &view);
            return probe_scene::render(device, texture);
        }
    };
    probe_scene root;
    messy first;
    observer second;
    root._scenes[0] = &first;
    root._scenes[1] = &second;
    presenter.show(&root);
    gfx::DWORD cull_before = 0, colorop_before = 0;
    device.GetRenderState(gfx::RS_CULLMODE, &cull_before);
    device.GetTextureStageState(0, gfx::TSS_COLOROP, &colorop_before);
    presenter.frame();
    // The observer, drawn after messy, sees cull mode, blending, colour operation and view as they
    // were before messy ran, so a child's device state is put back before its next sibling draws.
    EXPECT_EQ(second.cull, cull_before);
    EXPECT_EQ(second.blend, 0u);
    EXPECT_EQ(second.colorop, colorop_before);
    // The restored view looks from (0, 0, -10) at the origin, with y up.
    EXPECT_TRUE(near(second.view, gfx::MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0})));
}

TEST_F(SceneRender, RenderBeginAndEndKeepTheCallersState) {
    probe_scene scene;
    device.SetRenderState(gfx::RS_ZENABLE, 1);
    const gfx::Matrix world = gfx::MatrixTranslation(1, 0, 0);
    device.SetTransform(gfx::TS_WORLD, &world);
    // render_begin saves the device state and render_end puts it back: z-buffering returns to 1,
    // fog to 0, and the world to the translation set before.
    ASSERT_EQ(scene.render_begin(&device), gfx::S_OK);
    device.SetRenderState(gfx::RS_ZENABLE, 0);
    device.SetRenderState(gfx::RS_FOGENABLE, 1);
    const gfx::Matrix other = gfx::MatrixScaling(3, 3, 3);
    device.SetTransform(gfx::TS_WORLD, &other);
    ASSERT_EQ(scene.render_end(&device), gfx::S_OK);
    EXPECT_EQ(device.RenderStateValue(gfx::RS_ZENABLE), 1u);
    EXPECT_EQ(device.RenderStateValue(gfx::RS_FOGENABLE), 0u);
    EXPECT_TRUE(near(device.TransformValue(gfx::TS_WORLD), world));
    // A render_end with no render_begin left to match gives S_FALSE, and render_begin on a null
    // device gives E_POINTER.
    EXPECT_EQ(scene.render_end(&device), gfx::S_FALSE);  // nothing left to match
    EXPECT_EQ(scene.render_begin(nullptr), gfx::E_POINTER);
}

TEST_F(SceneRender, DeviceLessVariantsAndTheirBaseHooksDoNotLoop) {
    // Like a scene that overrides _render and calls the base render with its own texture.
    struct variant : probe_scene {
        gfx::BaseTexture* own = nullptr;
        int variant_renders = 0;
        HRESULT _render() override {
            ++variant_renders;
            // The base render called from this override must not call _render again; the counts
            // below show a single pass, and the child gets own in place of the capture texture.
            return dxscene::render(_device, own);
        }
    };
    variant scene;
    probe_scene child;
    scene._scenes[0] = &child;
    gfx::Ref<gfx::Texture> own;
    device.CreateTexture(2, 2, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &own);
    scene.own = own.Get();
    presenter.show(&scene);
    presenter.frame();
    EXPECT_EQ(scene.variant_renders, 1);
    EXPECT_EQ(child.renders, 1);
    EXPECT_EQ(child.texture_at_render, own.Get());
    // The host has set _device before the pass, and the variant draws with it.
    EXPECT_EQ(scene._device, &device);
}

TEST_F(SceneRender, AScenesFirstEventIsScheduledWhenItStartsToBeShown) {
    probe_scene root, page;
    root._scenes[3] = &page;
    presenter.show(&root);
    // A scene's first event is scheduled when it starts to be shown and runs on the next advance,
    // not during frame; the root gets one too.
    presenter.frame();
    EXPECT_EQ(page.actions, 0);
    presenter.advance(0.02);
    EXPECT_EQ(page.actions, 1);
    EXPECT_EQ(root.actions, 1);
    presenter.frame();  // still shown: nothing new
    presenter.advance(0.02);
    EXPECT_EQ(page.actions, 1);
    // Skipping the page for one frame and showing it again schedules its first event anew.
    root._skip[3] = 1;
    presenter.frame();
    root._skip[3] = 0;
    presenter.frame();  // shown again
    presenter.advance(0.02);
    EXPECT_EQ(page.actions, 2);
}

TEST_F(SceneRender, InputsGoToTheShownScene) {
    probe_scene root;
    // With no scene shown, input returns -1; after show it returns whatever the shown scene's
    // handle gives.
    EXPECT_EQ(presenter.input("key", "space"), -1);  // nothing shown
    presenter.show(&root);
    root.handle_result = 2;
    EXPECT_EQ(presenter.input("key", "space"), 2);
    ASSERT_EQ(root.inputs.size(), 1u);
    probe_scene plain_base;
    // The base handle returns -1.
    EXPECT_EQ(plain_base.dxscene::handle("key", "space"), -1);
}

}  // namespace

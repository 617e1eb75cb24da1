// A scene for the tests: it notes what the host does to it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/dxscene.h"

// Counts each hook the host calls and, when given a log, appends "name:hook" to it, so one vector
// shared by several probes records the order across scenes.
struct probe_scene : dxscene {
    explicit probe_scene(std::string label = "probe", std::vector<std::string>* notes = nullptr) : name(std::move(label)), log(notes) {}

    std::string name;
    // Not owned; null means nothing is logged.
    std::vector<std::string>* log;
    int inits = 0, restores = 0, composes = 0, renders = 0, actions = 0;
    HRESULT init_result = gfx::S_OK;
    gfx::Matrix world_at_render{1.0f};
    gfx::BaseTexture* texture_at_render = nullptr;
    int handle_result = -1;
    std::vector<std::pair<std::string, std::string>> inputs;

    void note(const char* what) {
        if (log) log->push_back(name + ":" + what);
    }
    HRESULT init(gfx::Device* device) override {
        ++inits;
        note("init");
        // A failing init_result is returned before dxscene::init runs, so a test can make init
        // fail.
        if (gfx::Failed(init_result)) return init_result;
        return dxscene::init(device);
    }
    HRESULT restore(gfx::Device* device) override {
        ++restores;
        note("restore");
        return dxscene::restore(device);
    }
    HRESULT compose(gfx::Device* device, DWORD time) override {
        ++composes;
        note("compose");
        return dxscene::compose(device, time);
    }
    HRESULT render(gfx::Device* device, gfx::BaseTexture* texture) override {
        ++renders;
        note("render");
        device->GetTransform(gfx::TS_WORLD, &world_at_render);
        texture_at_render = texture;
        return dxscene::render(device, texture);
    }
    // Records the input and returns handle_result without calling the base handle.
    int handle(const char* device, const char* value) override {
        inputs.emplace_back(device, value);
        return handle_result;
    }
    // Counts the scene's events; every one returns 0.
    int operator()() override {
        ++actions;
        note("action");
        return 0;
    }
};

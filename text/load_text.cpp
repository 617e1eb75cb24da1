#include "load_text.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "host/dxscene.h"
#include "text_roundup.h"
#include "text_scripted.h"
#include "text_tavo.h"
#include "text_vez.h"
#include "text_web3d.h"
#include "logging/log.h"

namespace {

template <class Scene>
dxscene* make() {
    // A scene that cannot be built is registered as null, so the others still are.
    try {
        return new Scene;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

struct registration {
    const char* name;
    dxscene* (*build)();
};

// The menu plug-in looks up "text/tavo" and "text/vez" while it builds its lectures.
constexpr registration scenes[] = {
    {"text", make<text_scripted>},
    {"text/tavo", make<text_tavo>},
    {"text/vez", make<text_vez>},
    {"text/roundup", make<text_roundup>},
    {"text/web3d", make<text_web3d>},
};

std::atomic<bool> registered{false};

}  // namespace

extern "C" int load_text() {
    if (registered.exchange(true)) return 1;
    for (const registration& scene : scenes) dvscene::declare(scene.name, scene.build(), 0);
logging::Verbatim(logging::Level::info, logging::Stream::out, "Loading (tavo) text \n");
    return 1;
}

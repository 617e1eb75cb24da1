// What a frame of a text scene costs the device: the host and the fonts put back the state a
// scene changes, and that bookkeeping must stay a few calls per scene, not a read and a
// write of every state.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "text_test_support.h"
#include "text_vez.h"

namespace {

bool IsBookkeeping(const std::string& op) {
    return op.rfind("Get", 0) == 0 || op == "CaptureState" || op == "ApplyState";
}

TEST(FrameCalls, AFrameOfVezKeepsItsBookkeepingToAFewDozenCalls) {
    text_test::host_on_recording_device host;
    host::presenter::seed(9);
    text_vez scene;
    host.host.show(&scene);
    // Past the first frames, which make fonts and textures.
    for (int i = 0; i < 5; ++i) {
        host.host.frame();
        host.host.advance(0.1);
    }
    host.device.ClearCalls();
    host.host.frame();

    std::map<std::string, int> byOp;
    int bookkeeping = 0, draws = 0;
    for (const auto& call : host.device.Calls()) {
        ++byOp[call.op];
        if (IsBookkeeping(call.op)) ++bookkeeping;
        if (call.op.rfind("Draw", 0) == 0) ++draws;
    }
    std::string summary;
    for (const auto& [op, n] : byOp) summary += op + " " + std::to_string(n) + "\n";
    std::printf("a frame of text/vez: %zu device calls, %d for bookkeeping, %d draws\n%s", host.device.Calls().size(),
                bookkeeping, draws, summary.c_str());

    ASSERT_GT(draws, 0) << "the frame drew the page";
    // Taking and giving back a state block around each scene and each text is four calls.
    EXPECT_LE(bookkeeping, 4 * draws + 20) << summary;
    host.host.show(nullptr);
    delete scene._text;
}

}  // namespace

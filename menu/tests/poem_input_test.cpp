// The poem presentation's inputs, and the input echo every presentation writes into the
// host's 256-byte echo buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "host/dxscene.h"
#include "stories/input_echo.h"
#include "stories/poem_presentation.h"

namespace {

struct input_case {
    const char* device;
    const char* value;
    int result;  // also the new request and control when taken
    bool taken;
};

const input_case input_cases[] = {
    {"lbutton", "down", poem_presentation::held, true},
    {"key", "tab", poem_presentation::ended, true},
    {"key", "space", poem_presentation::restart, true},
    {"key", "return", poem_presentation::restart, true},
    {"lbutton", "up", -1, false},
    {"key", "escape", -1, false},
    {"arrow", "down", -1, false},
    {nullptr, "space", -1, false},
    {"key", nullptr, -1, false},
};

class PoemInput : public testing::TestWithParam<input_case> {};

void PrintTo(const input_case& c, std::ostream* os) {
    *os << (c.device ? c.device : "null") << " " << (c.value ? c.value : "null");
}

TEST_P(PoemInput, SetsTheRequestAndEchoesWhatItTakes) {
    // Each case starts from known values (request running, control 7, echo "before") so an input
    // that is not taken can be shown to change none of them.
    const input_case& c = GetParam();
    auto* poem = new poem_presentation;
    poem->_request = poem_presentation::running;
    poem->_control = 7;
    std::strcpy(dxscene::_key, "before");

    EXPECT_EQ(poem->handle(c.device, c.value), c.result);
    if (c.taken) {
        EXPECT_EQ(poem->_request, c.result);
        EXPECT_EQ(poem->_control, c.result);
        // A taken input is echoed as device, colon, space and value, for example "key: space".
        EXPECT_EQ(std::string(dxscene::_key), std::string(c.device) + ": " + c.value);
    } else {
        EXPECT_EQ(poem->_request, poem_presentation::running);
        EXPECT_EQ(poem->_control, 7);
        EXPECT_STREQ(dxscene::_key, "before");
    }
}

// Each test is named device_value, with a null pointer written as "null", so the case with no
// device is named null_space.
INSTANTIATE_TEST_SUITE_P(Inputs, PoemInput, testing::ValuesIn(input_cases),
                         [](const testing::TestParamInfo<input_case>& param) {
                             const auto word = [](const char* text) { return std::string(text ? text : "null"); };
                             return word(param.param.device) + "_" + word(param.param.value);
                         });

struct echo_case {
    std::string device, value;
};

// The echo keeps what fits, its end included, and never writes past the buffer.
TEST(InputEcho, IsCutToTheHostsBuffer) {
    // The echo buffer's size, taken from the buffer itself; the assertion pins it to 256.
    constexpr size_t capacity = sizeof dxscene::_key;
    ASSERT_EQ(capacity, 256u);
    const echo_case cases[] = {
        {"key", "space"},
        {std::string(300, 'd'), "down"},
        {"key", std::string(300, 'v')},
        {std::string(200, 'd'), std::string(200, 'v')},
        {std::string(capacity - 3, 'd'), ""},  // exactly fills it
        {std::string(capacity - 2, 'd'), ""},  // one too many
    };
    for (const echo_case& c : cases) {
        SCOPED_TRACE(c.device.size());
        // Filling the buffer with 'x' keeps stale zero bytes from passing for a terminator that
        // the echo failed to write.
        std::memset(dxscene::_key, 'x', capacity);
        tavo_menu::echo_input(c.device.c_str(), c.value.c_str());
        const std::string whole = c.device + ": " + c.value;
        // The kept text is at most 255 characters, for example 300 + 2 + 4 cut to 255, so the
        // terminator still fits.
        const std::string kept = whole.substr(0, capacity - 1);
        EXPECT_EQ(std::string(dxscene::_key), kept);
        EXPECT_EQ(std::strlen(dxscene::_key), std::min(whole.size(), capacity - 1));
    }
    // A null device and a null value are each echoed as empty text, which leaves only the
    // separator.
    tavo_menu::echo_input(nullptr, nullptr);
    EXPECT_STREQ(dxscene::_key, ": ");
}

}  // namespace

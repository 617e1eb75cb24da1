/*
 * A Device that records every operation as its name, its arguments as text and its result, and
 * forwards each call to an inner device, a MemoryDevice if none is given. The wrappers are
 * generated from GFX_DEVICE_OPS. Enter appends a record and may pick an injected failure; if it
 * does, the inner device is not called. Leave fills in the result. open_ is a stack of record
 * indices, so calls nested inside a call, made through objects routed back here by SetFront,
 * complete in the right order.
 */
#include "gfx/recording_device.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "describe.h"
#include "gfx/memory_device.h"

namespace gfx {
namespace {

// The names of every device operation, used to reject FailNext calls that name no operation.
constexpr std::array kOperations{
#define GFX_OP_NAME(name, params, args) std::string_view(#name),
    GFX_DEVICE_OPS(GFX_OP_NAME)
#undef GFX_OP_NAME
};

}  // namespace

// Gives text of the form "op(arg, arg) = result".
std::string RecordedCall::ToString() const {
    std::string text = op + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) text += ", ";
        text += args[i];
    }
    return text + ") = " + detail::DescribeResult(result);
}

RecordingDevice::RecordingDevice(std::unique_ptr<Device> inner)
    : inner_(inner ? std::move(inner) : std::make_unique<MemoryDevice>()) {
    // Objects the inner device makes from now on send their operations through us.
    inner_->SetFront(this);
}

RecordingDevice::~RecordingDevice() = default;

std::vector<RecordedCall> RecordingDevice::CallsTo(std::string_view op) const {
    std::vector<RecordedCall> matching;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching), [&](const RecordedCall& c) { return c.op == op; });
    return matching;
}

size_t RecordingDevice::Count(std::string_view op) const {
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.op == op; }));
}

// A negative skip counts as zero. A negative times is never decremented, so that failure never
// runs out; zero adds nothing.
void RecordingDevice::FailNext(std::string_view op, HRESULT hr, int times, int skip) {
    if (std::find(kOperations.begin(), kOperations.end(), op) == kOperations.end())
        throw std::invalid_argument("FailNext: no device operation is called " + std::string(op));
    if (!Failed(hr)) throw std::invalid_argument("FailNext: the result to inject must be a failure code");
    if (times == 0) return;
    failures_.push_back({std::string(op), hr, times, std::max(skip, 0)});
}

// The record starts as S_OK until Leave sets the result. For every matching failure past its skip
// count one use is spent, and the first such entry in insertion order supplies the code. Later
// matching entries spend a use on this call as well.
HRESULT RecordingDevice::Enter(const char* op, std::vector<std::string> args) {
    calls_.push_back({op, std::move(args), S_OK});
    open_.push_back(calls_.size() - 1);
    HRESULT injected = S_OK;
    for (Failure& f : failures_) {
        if (f.op != op) continue;
        if (f.skip > 0) {
            --f.skip;
            continue;
        }
        if (injected == S_OK) injected = f.hr;
        if (f.times > 0) --f.times;
    }
    std::erase_if(failures_, [](const Failure& f) { return f.times == 0; });
    return injected;
}

HRESULT RecordingDevice::Leave(HRESULT hr) {
    if (!open_.empty()) {
        // ClearCalls may have run meanwhile; then there is nothing left to complete.
        if (open_.back() < calls_.size()) calls_[open_.back()].result = hr;
        open_.pop_back();
    }
    return hr;
}

// An injected failure is recorded as the result and the inner device is never called.
#define GFX_RECORD_OP(name, params, args)                                       \
    HRESULT RecordingDevice::name params {                                      \
        const HRESULT injected = Enter(#name, detail::DescribeArgs args);       \
        return Leave(Failed(injected) ? injected : inner_->name args);          \
    }
GFX_DEVICE_OPS(GFX_RECORD_OP)
#undef GFX_RECORD_OP

}  // namespace gfx

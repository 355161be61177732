/*
 * Keeps the device link's frame builders behind one atomic pointer and forwards each frame request
 * to the matching builder, so model code asks for frames without naming the link's message type.
 */
#include "FrameSink.h"

#include <atomic>

namespace {
std::atomic<const FrameBuilders*> g_pFrameBuilders{nullptr};
} // namespace

void SetFrameBuilders(const FrameBuilders* builders) {
    g_pFrameBuilders.store(builders);
}

const FrameBuilders* GetFrameBuilders() {
    return g_pFrameBuilders.load();
}

namespace FrameSink {

SendDataPtr BuildParamFrame(int dataClass, int channel, int unit) {
    const FrameBuilders* b = GetFrameBuilders();
    // The pointer is loaded once, so a concurrent SetFrameBuilders cannot mix two builder sets
    // within one call; the result is nullptr while nothing, or no param builder, is installed.
    return b && b->param ? b->param(dataClass, channel, unit) : nullptr;
}

SendDataPtr BuildBlockFrame(int slot, int dataClass, int channel, int fromCurrent, int flag) {
    const FrameBuilders* b = GetFrameBuilders();
    return b && b->block ? b->block(slot, dataClass, channel, fromCurrent, flag) : nullptr;
}

SendDataPtr BuildCommandFrame(int item, int argument) {
    const FrameBuilders* b = GetFrameBuilders();
    return b && b->command ? b->command(item, argument) : nullptr;
}

} // namespace FrameSink

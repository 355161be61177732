/*
 * Adapts the Frames.h builders to the parameter model: each one wraps its message in a SendDataPtr
 * whose deleter is DestroySendData, and InstallModelFrameBuilders hands a table of the three to
 * SetFrameBuilders.
 */
#include "ModelFrameBuilders.h"

#include "Frames.h"

namespace {

void DestroySendData(CSendData* message) {
    delete message;
}

SendDataPtr Wrap(std::unique_ptr<CSendData> message) {
    return SendDataPtr(message.release(), CSendDataDeleter{&DestroySendData});
}

SendDataPtr ParamFrame(int dataClass, int channel, int unit) {
    return Wrap(BuildParamFrame(dataClass, channel, unit));
}

SendDataPtr BlockFrame(int slot, int dataClass, int channel, int fromCurrent, int flag) {
    return Wrap(BuildBlockFrame(slot, dataClass, channel, fromCurrent, flag));
}

SendDataPtr CommandFrame(int item, int argument) {
    return Wrap(BuildCommandFrame(item, argument));
}

// A constant table with static storage, so the pointer SetFrameBuilders keeps stays valid.
constexpr FrameBuilders kLinkBuilders{&ParamFrame, &BlockFrame, &CommandFrame};

} // namespace

void InstallModelFrameBuilders() {
    SetFrameBuilders(&kLinkBuilders);
}

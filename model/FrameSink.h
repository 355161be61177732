#pragma once

#include <memory>

// The parameter objects hand back the frame of a unit they have just written into the image, but
// frames and send messages belong to the device link, a layer above the model. The link installs
// its frame builders here at start; the model calls them through this seam and passes the message
// on to its caller without ever looking inside it.

// A queued send message, defined by the device link.
class CSendData;

// Destroys a message the way the builder that made it says. A null pointer or a deleter without a
// function does nothing.
struct CSendDataDeleter {
    void (*destroy)(CSendData*) = nullptr;
    void operator()(CSendData* message) const {
        if (message && destroy) destroy(message);
    }
};

// A send message made by an installed builder; nullptr stands for "no frame".
using SendDataPtr = std::unique_ptr<CSendData, CSendDataDeleter>;

// The builders the link installs. Each returns a new message, or nullptr for arguments it refuses.
struct FrameBuilders {
    // One 8-byte unit of the current image (data class 1..4, channel, unit); data class 7 builds
    // the device status request.
    SendDataPtr (*param)(int dataClass, int channel, int unit) = nullptr;
    // A whole channel record addressed to a device slot.
    SendDataPtr (*block)(int slot, int dataClass, int channel, int fromCurrent, int flag) = nullptr;
    // A system command: item and argument.
    SendDataPtr (*command)(int item, int argument) = nullptr;
};

// Installs the builders (the object must live as long as they are installed); nullptr removes
// them. Safe to call while other threads build frames, though the link installs them once at start.
void SetFrameBuilders(const FrameBuilders* builders);
const FrameBuilders* GetFrameBuilders();

namespace FrameSink {
// The installed builders' frames; nullptr while no builder is installed.
SendDataPtr BuildParamFrame(int dataClass, int channel, int unit);
SendDataPtr BuildBlockFrame(int slot, int dataClass, int channel, int fromCurrent, int flag);
SendDataPtr BuildCommandFrame(int item, int argument);
} // namespace FrameSink

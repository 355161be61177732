#pragma once

#include "FrameSink.h"
#include "SendData.h"

#include <memory>

// Installs the link's frame builders into the parameter model (FrameSink.h), so that the record
// writers of the channel objects return real frames. The application calls it once at start,
// before the communication thread runs. Calling it again does no harm.
void InstallModelFrameBuilders();

// A message the model handed back, as the send queue takes it (CKTVCommand::AddToQueue).
inline std::unique_ptr<CSendData> ToQueueMessage(SendDataPtr message) {
    return std::unique_ptr<CSendData>(message.release());
}

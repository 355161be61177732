#pragma once

#include "HidPort.h"

#include <cstdint>

// The buffers the link steps exchange with the transports. They belong to the communication
// thread while it runs; the link-closing code clears them after stopping it.

constexpr int kHidPayloadSize = 64; // frame bytes per HID report, after the report id
constexpr int kSockBufSize = 400;

extern HidReport g_byUsbOut;              // HID output report
extern HidReport g_byUsbIn;               // HID input report
extern uint8_t g_bySockBuf[kSockBufSize]; // TCP receive buffer

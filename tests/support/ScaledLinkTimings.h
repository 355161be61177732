#pragma once

#include "LinkTimings.h"

// The link's time constants scaled down for tests against the device emulator, so that waits and
// time-out paths run in milliseconds.
inline LinkTimings ScaledLinkTimings() {
    using namespace std::chrono_literals;
    LinkTimings t;
    t.eventWait = 200ms;
    t.noLinkPause = 10ms;
    t.usbReportWait = 300ms;
    t.usbReplyDeadline = 1000ms;
    t.usbLostPause = 1ms;
    t.confirmReportWait = 2000ms;
    t.confirmDeadline = 2000ms;
    t.confirmSendPause = 40ms;
    t.confirmEndPause = 10ms;
    t.netConnectTimeout = 500ms;
    t.netSendTimeout = 300ms;
    t.netReceiveTimeout = 150ms;
    t.netReconnectPause = 40ms;
    t.netReplyLimit = 400ms;
    return t;
}

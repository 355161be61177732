#pragma once

#include "HidPort.h"

#include <chrono>

// Every time constant of the device link in one place. The defaults are the link's working
// values; tests pass a copy with shorter times so that time-out paths run in milliseconds.
struct LinkTimings {
    using ms = std::chrono::milliseconds;

    // Communication thread.
    ms eventWait{5000}; // longest wait for one of the thread's four events
    ms passPause{5};    // pause after every normal step
    ms noLinkPause{50}; // pause of a step whose link is not ready

    // USB transaction.
    ms usbWriteWait{kHidWriteWait}; // longest wait for the device to take one output report
    ms usbReportWait{5000};         // longest wait for one HID input report
    ms usbReplyDeadline{3000};      // a transaction whose reply is not complete by then is lost
    ms usbLostPause{10};            // pause before the deadline is reported

    // A confirmation message (the WiFi module's factory default) is slow to answer.
    ms confirmReportWait{50000}; // USB: per report
    ms confirmDeadline{50000};   // USB: whole transaction
    ms confirmSendPause{30000};  // TCP: after sending, before the transfer flag is cleared
    ms confirmEndPause{4000};    // TCP: then until the result is reported

    // TCP link.
    ms netConnectTimeout{2000};
    ms netSendTimeout{1000};
    ms netReceiveTimeout{1000};
    ms netReconnectPause{2000}; // between closing the socket and connecting again
    ms netReplyLimit{4000};     // a transaction that keeps receiving without a complete reply
    ms pingTimeout{3000};

    // Serial port worker: how long it waits for the device with a current item.
    ms serialItemWait{500};
    ms serialBulkWait{2000};     // the item ends a bulk read or send
    ms serialFirmwareWait{5000}; // firmware mode
    ms serialWritePause{10};     // after every write
    ms serialApplyPause{4000};   // after the packet that applies the firmware
    ms serialPollPause{10};      // before reading after a time-out; between idle passes
    ms serialClosePoll{50};      // closing: between the signals to the worker to end
};

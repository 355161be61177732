/*
 * Defines the transport buffers declared in LinkBuffers.h, zero-initialised as globals.
 */
#include "LinkBuffers.h"

HidReport g_byUsbOut;
HidReport g_byUsbIn;
uint8_t g_bySockBuf[kSockBufSize];

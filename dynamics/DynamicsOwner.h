#pragma once

// What the dynamics and settings windows ask of the main view, which implements it.
class CDynamicsOwner {
public:
    virtual ~CDynamicsOwner() = default;
    // When a device is connected: queues the command frame of `code` (system item) under the send
    // lock; nothing otherwise.
    virtual void SendCommand(int code, int argument) = 0;
    // 1 asks the send loop for the source-set block (item 2) or the system-data block (item 5)
    // when a device is connected, 0 cancels the request.
    virtual void SetSourceSetPending(int flag) = 0;
    virtual void SetSystemDataPending(int flag) = 0;
    // The EQ-curve display toggle of the speaker-position strips ("Line_Set").
    virtual int GetLineSetting() const = 0;
    virtual void SetLineSetting(int setting) = 0;
    // Stores the toggle in the registry and redraws what shows it.
    virtual int SaveLineSetting() = 0;
};

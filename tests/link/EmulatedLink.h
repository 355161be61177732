#pragma once

#include "Device.h"
#include "Framing.h"
#include "KTVCommand.h"

#include <vector>

// Carries the parser's queue head to the device emulator and the emulator's replies back to the
// parser, in process, the way the USB and TCP link steps do. Returns the last parser result.
class EmulatedLink {
public:
    EmulatedLink(CKTVCommand& parser, devsim::Device& device)
        : m_parser(parser), m_device(device) {}

    // Writes the head as HID reports and hands every report of the replies to the parser.
    int ExchangeHid() {
        CSendData* head = m_parser.GetQueueHead();
        if (head == nullptr) return 0;
        head->Rewind();
        std::vector<devsim::Reply> replies;
        HidReport report;
        while (head->NextReport(report)) {
            auto r = m_device.FeedHidReport(report.data(), report.size());
            replies.insert(replies.end(), r.begin(), r.end());
        }
        int result = 0;
        for (const auto& reply : replies)
            for (auto in : devsim::ToHidReports(reply))
                result = m_parser.OnHidReport(in.data(), static_cast<int>(in.size()));
        return result;
    }

    // Sends the head as one TCP write and hands every write of the replies to the parser.
    int ExchangeTcp() {
        CSendData* head = m_parser.GetQueueHead();
        if (head == nullptr) return 0;
        int result = 0;
        for (const auto& reply :
             m_device.Feed(head->GetData(), static_cast<size_t>(head->GetLength())))
            for (auto piece : devsim::ToTcpWrites(reply))
                result = m_parser.OnNetworkData(piece.data(), static_cast<int>(piece.size()));
        return result;
    }

    // Exchanges until the queue is empty; false when a step completes nothing (a stuck head).
    bool Drain(bool hid) {
        while (m_parser.GetQueueCount() > 0)
            if ((hid ? ExchangeHid() : ExchangeTcp()) == 0) return false;
        return true;
    }

private:
    CKTVCommand& m_parser;
    devsim::Device& m_device;
};

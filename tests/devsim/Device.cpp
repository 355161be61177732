/*
 * Emulates the device behind a byte stream. Feed appends incoming bytes to a FrameScanner, and
 * each complete request is logged, matched against the queued and standing faults, handled against
 * DeviceState and encoded as a reply frame. Handle routes firmware packets to ReceiveFirmware and
 * system items (data class 9) to WriteSystemItem and ReadSystemItem; other classes go to fixed
 * records that ShapeOf locates in the working or stored images. Faults can refuse a request,
 * suppress its reply, alter the frame, or change delivery by delay, split or coalescing. One mutex
 * guards state, scanner, log and faults, and m_arrived wakes WaitForRequests after each Feed.
 */
#include "Device.h"

#include <algorithm>
#include <cstring>

namespace devsim {

namespace {

// Command bytes and reply kinds: 'Q' acknowledges, 'R' refuses for a resend, 'S' carries data.
constexpr uint8_t kWrite = 0xA1;
constexpr uint8_t kRead = 0xA2;
constexpr uint8_t kAck = 'Q';
constexpr uint8_t kResend = 'R';
constexpr uint8_t kData = 'S';
// A read with this unit leaves the working data alone; see HandleRead.
constexpr uint8_t kMarker = 0x77;
constexpr uint8_t kSystem = 9;
constexpr size_t kUnitBytes = 8;
constexpr size_t kNameBytes = 15;
constexpr size_t kVersionBytes = 11;

// Where each data class lives in an image.
struct RecordShape {
    // base is channel 0's offset in an image, stride the step between channels, and units the
    // number of 8-byte units a one-unit write may address.
    size_t base;
    size_t stride;
    int channels;
    size_t bytes; // record bytes a whole-record frame carries
    int units;
};

// Class 3 channel 2 starts at 296 + 288 * 2 = 872, and class 4's last channel ends at 1448 + 296 *
// 11 + 296 = 5000, the image size. Class 2 has a single channel at 32. Other classes are
// acknowledged and ignored.
std::optional<RecordShape> ShapeOf(int dataClass) {
    switch (dataClass) {
    case 1:
        return RecordShape{184, 112, 1, 112, 14};
    case 2:
        return RecordShape{32, 0, 1, 96, 19};
    case 3:
        return RecordShape{296, 288, 4, 288, 36};
    case 4:
        return RecordShape{1448, 296, 12, 296, 37};
    default:
        return std::nullopt;
    }
}

// Firmware packet codes: HEXApply 54 .. IAP_DSP_END_INF 60.
constexpr int kHexApply = 54;
constexpr int kHexStart = 55;
constexpr int kHexData = 56;
constexpr int kHexEnd = 57;
constexpr int kDspData = 59;
// Channels 54..60 of a system write are firmware whatever the slot; 58 and 60 are acknowledged but
// change nothing.
bool IsFirmwarePacket(const Request& r) {
    return r.command == kWrite && r.dataClass == kSystem && r.channel >= kHexApply &&
           r.channel <= 60;
}

// Copies at most N bytes; a short payload leaves the rest of the block unchanged.
template <size_t N> void StoreBlock(std::array<uint8_t, N>& block, const Request& r) {
    std::copy_n(r.payload.begin(), std::min(N, r.payload.size()), block.begin());
}

template <size_t N> std::vector<uint8_t> BlockBytes(const std::array<uint8_t, N>& block) {
    return {block.begin(), block.end()};
}

} // namespace

void Device::ResetInput() {
    std::lock_guard lock(m_mutex);
    m_scanner = FrameScanner{};
}

std::vector<Reply> Device::FeedHidReport(const uint8_t* report, size_t n) {
    // Byte 0, the report id, is skipped, and at most 64 data bytes follow: a 70-byte report feeds
    // bytes 1..64, and one of 0 or 1 byte feeds nothing.
    if (n <= 1) return {};
    return Feed(report + 1, std::min<size_t>(n, 65) - 1);
}

std::vector<Reply> Device::Feed(const uint8_t* data, size_t n) {
    std::vector<Reply> replies;
    {
        std::lock_guard lock(m_mutex);
        m_scanner.Append(data, n);
        Request r;
        while (m_scanner.Next(r)) {
            m_requests.push_back(r);
            // The fault is taken before handling, so Resend and EmptyData keep the request from
            // being carried out.
            const auto fault = TakeFault(r);
            const bool refused =
                fault && (fault->kind == FaultKind::Resend || fault->kind == FaultKind::EmptyData);
            std::optional<Answer> answer;
            if (refused)
                answer = Answer{fault->kind == FaultKind::Resend ? kResend : kData, {}};
            else
                answer = Handle(r);
            // A Silent fault sends nothing, but the request has already been handled.
            if (!answer || (fault && fault->kind == FaultKind::Silent)) continue;
            auto bytes = Encode(r, *answer, fault);
            // Coalesced bytes wait in m_held and go out in front of the next delivered reply, in
            // one write.
            if (fault && fault->kind == FaultKind::Coalesce) {
                m_held.insert(m_held.end(), bytes.begin(), bytes.end());
                continue;
            }
            Reply reply;
            reply.bytes = std::move(m_held);
            // Clearing after the move leaves m_held in a known empty state.
            m_held.clear();
            reply.bytes.insert(reply.bytes.end(), bytes.begin(), bytes.end());
            if (fault && fault->kind == FaultKind::Delay) reply.delayMs = fault->param;
            if (fault && fault->kind == FaultKind::Split) reply.splitSize = fault->param;
            replies.push_back(std::move(reply));
        }
    }
    // Notified after the lock is released, once all requests from these bytes are logged.
    m_arrived.notify_all();
    return replies;
}

std::optional<Device::Answer> Device::Handle(const Request& r) {
    // A frame with a bad tail or check byte is logged but answered 'R'.
    if (!r.valid) return Answer{kResend, {}};
    if (IsFirmwarePacket(r)) {
        ReceiveFirmware(r);
        return Answer{kAck, {}};
    }
    // Leaving the boot loader this way counts as a restart, as HEXEnd does.
    if (m_state.bootLoader) {
        // Anything but a firmware packet finds the application running again.
        m_state.bootLoader = false;
        ++m_state.restarts;
    }
    switch (r.command) {
    case kWrite:
        return HandleWrite(r);
    case kRead:
        return HandleRead(r);
    default:
        return Answer{kAck, {}};
    }
}

void Device::ReceiveFirmware(const Request& r) {
    DeviceState& s = m_state;
    const auto& p = r.payload;
    switch (r.channel) {
    case kHexApply:
        s.bootLoader = true;
        s.dspImage.clear();
        s.mcuImage.clear();
        s.endChecksum = -1;
        break;
    case kHexStart:
        s.mcuImage.assign(p.begin(), p.end());
        break;
    case kHexData:
        s.mcuImage.insert(s.mcuImage.end(), p.begin(), p.end());
        break;
    case kDspData: {
        // Bytes 0..3 the address (low byte first), then the image bytes.
        if (p.size() < 4) break;
        // For example, address bytes 00 10 00 00 give 4096, and a 20-byte payload writes 16 bytes
        // at 4096..4111, growing the image to 4112 if it was shorter.
        const size_t address = p[0] | p[1] << 8 | p[2] << 16 | size_t(p[3]) << 24;
        if (address + p.size() - 4 > (1u << 20)) break; // beyond any image: ignored
        s.dspImage.resize(std::max(s.dspImage.size(), address + p.size() - 4));
        std::copy(p.begin() + 4, p.end(), s.dspImage.begin() + static_cast<long>(address));
        break;
    }
    case kHexEnd:
        // An empty HEXEnd leaves -1, the value before any HEXEnd.
        s.endChecksum = p.empty() ? -1 : p[0];
        if (s.bootLoader) {
            s.bootLoader = false;
            ++s.restarts;
        }
        break;
    default:
        break;
    }
}

std::optional<Device::Answer> Device::HandleWrite(const Request& r) {
    if (r.dataClass == kSystem) {
        WriteSystemItem(r);
        return Answer{kAck, {}};
    }
    const auto shape = ShapeOf(r.dataClass);
    // Slot 0 is the working image and 1..6 are the stored ones, through ImageOf.
    if (!shape || r.channel >= shape->channels || r.slot > kSlots) return Answer{kAck, {}};
    auto& image = m_state.ImageOf(r.slot);
    const size_t record = shape->base + shape->stride * r.channel;
    // 8 bytes write one unit at record + 8 * unit, a payload of the record's full size replaces
    // the record, and other sizes are ignored; class 1, channel 0, unit 3 writes bytes 208..215.
    if (r.payload.size() == kUnitBytes && r.unit < shape->units)
        std::copy(r.payload.begin(), r.payload.end(), image.begin() + record + kUnitBytes * r.unit);
    else if (r.payload.size() == shape->bytes)
        std::copy(r.payload.begin(), r.payload.end(), image.begin() + record);
    return Answer{kAck, {}};
}

void Device::WriteSystemItem(const Request& r) {
    switch (r.channel) {
    case 0:
        // The 15-byte name sits at the image start, below every record base (32 and up), so it
        // never overlaps record data.
        if (r.slot <= kSlots)
            std::copy_n(r.payload.begin(), std::min(kNameBytes, r.payload.size()),
                        m_state.ImageOf(r.slot).begin());
        break;
    case 2:
        StoreBlock(m_state.sourceSet, r);
        break;
    case 5:
        StoreBlock(m_state.systemData, r);
        break;
    case 6:
    case 7: {
        // The zeroed half means a short payload clears the rest of that 8-byte half, unlike
        // StoreBlock alone.
        std::array<uint8_t, 8> half{};
        StoreBlock(half, r);
        std::copy(half.begin(), half.end(),
                  m_state.speakerTypes.begin() + (r.channel == 6 ? 0 : 8));
        break;
    }
    case 8:
        StoreBlock(m_state.playType, r);
        break;
    case 52:
        if (!r.payload.empty()) m_state.presetNumber = r.payload[0];
        break;
    case 64:
        StoreBlock(m_state.soundField, r);
        break;
    case 97:
        StoreBlock(m_state.transferMarker, r);
        break;
    case 98:
        StoreBlock(m_state.slotCommand, r);
        // The command bytes are stored even when no factory image is set.
        if (m_state.factory) m_state.working = *m_state.factory;
        break;
    default: // 65 (network module default) and unknown items: acknowledged only
        break;
    }
}

Device::Answer Device::HandleRead(const Request& r) {
    if (r.dataClass == kSystem) return ReadSystemItem(r);
    const auto shape = ShapeOf(r.dataClass);
    if (!shape || r.channel >= shape->channels || r.slot > kSlots) return Answer{kAck, {}};
    const size_t record = shape->base + shape->stride * r.channel;
    const auto& source = m_state.ImageOf(r.slot);
    std::vector<uint8_t> bytes(source.begin() + record, source.begin() + record + shape->bytes);
    // A read of a stored slot without the marker recalls it: the record becomes working data.
    if (r.unit != kMarker && r.slot != 0)
        std::copy(bytes.begin(), bytes.end(), m_state.working.begin() + record);
    return Answer{kData, std::move(bytes)};
}

Device::Answer Device::ReadSystemItem(const Request& r) {
    switch (r.channel) {
    case 0: {
        std::vector<uint8_t> name(kNameBytes, 0);
        if (r.slot <= kSlots)
            std::copy_n(m_state.ImageOf(r.slot).begin(), kNameBytes, name.begin());
        return {kData, name};
    }
    case 2:
        return {kData, BlockBytes(m_state.sourceSet)};
    case 3: {
        // Entries 0 and 2..7 come from sourceSet and entry 14 from systemData[6]; entry 1, entries
        // 8..13 and entries 15..29 keep the status table's own values.
        auto table = m_state.status;
        table[0] = m_state.sourceSet[0];
        std::copy(m_state.sourceSet.begin() + 2, m_state.sourceSet.end(), table.begin() + 2);
        table[14] = m_state.systemData[6];
        return {kData, BlockBytes(table)};
    }
    case 4: {
        std::vector<uint8_t> version(kVersionBytes, 0);
        std::copy_n(m_state.version.begin(), std::min(kVersionBytes, m_state.version.size()),
                    version.begin());
        return {kData, version};
    }
    case 5:
        return {kData, BlockBytes(m_state.systemData)};
    case 6:
    case 7: {
        const auto from = m_state.speakerTypes.begin() + (r.channel == 6 ? 0 : 8);
        return {kData, std::vector<uint8_t>(from, from + 8)};
    }
    case 8:
        return {kData, BlockBytes(m_state.playType)};
    case 52:
        return {kData, {m_state.presetNumber}};
    case 64:
        return {kData, BlockBytes(m_state.soundField)};
    case 204:
        return {kData, {m_state.readyByte}};
    default: // nothing to read: acknowledged, never an empty data reply
        return {kAck, {}};
    }
}

std::optional<Fault> Device::TakeFault(const Request& r) {
    // The first queued fault whose `when` accepts the request, or that has no `when`, is removed
    // and used. It wins over the standing fault, which is reused every time it matches.
    const auto match = std::find_if(m_faults.begin(), m_faults.end(),
                                    [&](const Fault& f) { return !f.when || f.when(r); });
    if (match != m_faults.end()) {
        Fault f = *match;
        m_faults.erase(match);
        return f;
    }
    if (m_standing && (!m_standing->when || m_standing->when(r))) return m_standing;
    return std::nullopt;
}

std::vector<uint8_t> Device::Encode(const Request& r, const Answer& a,
                                    const std::optional<Fault>& f) {
    // ShortPayload and WrongKind alter the content before framing, so length and check stay
    // consistent; the other kinds damage the finished frame.
    std::vector<uint8_t> payload = a.payload;
    uint8_t kind = a.kind;
    const FaultKind k = f ? f->kind : FaultKind::Silent;
    if (f && k == FaultKind::ShortPayload)
        payload.resize(std::min(payload.size(), static_cast<size_t>(std::max(f->param, 0))));
    if (f && k == FaultKind::WrongKind) kind = static_cast<uint8_t>(f->param);
    auto frame = MakeFrame(kind, r.slot, r.dataClass, r.channel, r.unit, payload);
    if (!f) return frame;
    switch (k) {
    case FaultKind::BadCheck:
        frame[frame.size() - 2] ^= 0xFF;
        break;
    case FaultKind::BadTail:
        frame.back() = 0x55;
        break;
    case FaultKind::StrayHeaderByte:
        frame.insert(frame.begin(), 0x78);
        break;
    case FaultKind::OversizeLength:
        // Bytes 12 and 13 are the length, low byte first; the check is recomputed so that only the
        // announced length is wrong.
        frame[12] = static_cast<uint8_t>(f->param & 0xFF);
        frame[13] = static_cast<uint8_t>((f->param >> 8) & 0xFF);
        frame[frame.size() - 2] = FrameCheck(frame);
        break;
    default:
        break;
    }
    return frame;
}

// A copy made under the lock, so the snapshot stays consistent while a transport feeds.
DeviceState Device::State() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void Device::Mutate(const std::function<void(DeviceState&)>& f) {
    std::lock_guard lock(m_mutex);
    f(m_state);
}

std::vector<Request> Device::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

size_t Device::RequestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void Device::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

bool Device::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // Requests logged before the call count too; ClearRequests resets the count.
    return m_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

void Device::QueueFault(Fault fault) {
    std::lock_guard lock(m_mutex);
    m_faults.push_back(std::move(fault));
}

void Device::SetStandingFault(std::optional<Fault> fault) {
    std::lock_guard lock(m_mutex);
    m_standing = std::move(fault);
}

void Device::ClearFaults() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
    m_standing.reset();
    // A held coalesced reply would otherwise join the next reply.
    m_held.clear();
}

} // namespace devsim

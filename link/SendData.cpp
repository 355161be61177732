/*
 * Gives CSendData its own allocator, backed by a pool of up to 64 freed blocks, and stores frames:
 * up to 32 bytes are copied into the inline array, longer frames into the vector. NextReport cuts
 * the stored frame into 64-byte HID report payloads and advances the read offset.
 */
#include "SendData.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Freed messages kept for the next ones: enough for the queue of a busy link, and every message of
// an idle one. Constant-initialised, so it outlives every message.
class SendDataPool {
public:
    static constexpr size_t kKept = 64;

    constexpr SendDataPool() = default;
    SendDataPool(const SendDataPool&) = delete;
    SendDataPool& operator=(const SendDataPool&) = delete;
    ~SendDataPool() {
        for (size_t i = 0; i < m_count; ++i)
            ::operator delete(m_free[i]);
    }

    void* Take(size_t size) {
        // Only requests of exactly sizeof(CSendData) use the pool; Give applies the same test, so
        // any other size goes to and returns from the global allocator.
        if (size == sizeof(CSendData)) {
            std::lock_guard lock(m_lock);
            if (m_count > 0) return m_free[--m_count];
        }
        return ::operator new(size);
    }
    void Give(void* memory, size_t size) {
        if (size == sizeof(CSendData)) {
            std::lock_guard lock(m_lock);
            if (m_count < kKept) {
                m_free[m_count++] = memory;
                return;
            }
        }
        ::operator delete(memory);
    }

private:
    std::mutex m_lock;
    std::array<void*, kKept> m_free{};
    size_t m_count = 0;
};

constinit SendDataPool g_sendDataPool;

} // namespace

void* CSendData::operator new(std::size_t size) {
    return g_sendDataPool.Take(size);
}

void CSendData::operator delete(void* memory, std::size_t size) {
    g_sendDataPool.Give(memory, size);
}

void CSendData::SetData(std::vector<uint8_t> bytes) {
    m_bInline = false;
    m_pData = std::move(bytes);
    m_nLen = static_cast<int>(m_pData.size());
    m_nReadPos = 0;
}

void CSendData::SetFrame(const uint8_t* bytes, int count) {
    count = std::max(count, 0);
    // Example: 40 bytes exceed 32 and go to the vector, while 10 bytes are copied inline and the
    // vector is cleared.
    if (count > kInlineBytes) {
        SetData(std::vector<uint8_t>(bytes, bytes + count));
        return;
    }
    m_pData.clear();
    m_bInline = true;
    m_nInlineBytes = count;
    if (count > 0) std::memcpy(m_inline.data(), bytes, static_cast<size_t>(count));
    m_nLen = count;
    m_nReadPos = 0;
}

void CSendData::SetLength(int length) {
    // Clamped to the stored bytes so that reads never pass them; the read offset is pulled back
    // along with the length.
    m_nLen = std::clamp(length, 0, StoredBytes());
    m_nReadPos = std::min(m_nReadPos, m_nLen);
}

int CSendData::NextReport(HidReport& report) {
    if (m_nReadPos >= m_nLen) return 0;
    report.fill(0);
    // A 150-byte frame gives payloads of 64, 64 and 22 bytes; the rest of the last report stays
    // zero from the fill.
    const int n = std::min(kHidPayloadSize, m_nLen - m_nReadPos);
    std::memcpy(report.data() + 1, GetData() + m_nReadPos, static_cast<size_t>(n));
    m_nReadPos += n;
    return 1;
}

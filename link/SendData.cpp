#include "SendData.h"

#include <algorithm>
#include <cstring>

void CSendData::SetData(std::vector<uint8_t> bytes) {
    m_pData = std::move(bytes);
    m_nLen = static_cast<int>(m_pData.size());
    m_nReadPos = 0;
}

void CSendData::SetLength(int length) {
    m_nLen = std::clamp(length, 0, static_cast<int>(m_pData.size()));
    m_nReadPos = std::min(m_nReadPos, m_nLen);
}

int CSendData::NextReport(HidReport& report) {
    if (m_nReadPos >= m_nLen) return 0;
    report.fill(0);
    const int n = std::min(kHidPayloadSize, m_nLen - m_nReadPos);
    std::memcpy(report.data() + 1, m_pData.data() + m_nReadPos, static_cast<size_t>(n));
    m_nReadPos += n;
    return 1;
}

/*
 * Builds device texts: a typed text is encoded as GB18030, while FromBytes keeps the given bytes
 * unchanged.
 */
#include "DeviceText.h"

#include "DataDefine.h"

#include <utility>

CDeviceText::CDeviceText(const QString& text) : m_bytes(EncodeDeviceText(text)) {}

CDeviceText CDeviceText::FromBytes(QByteArray bytes) {
    CDeviceText text;
    text.m_bytes = std::move(bytes);
    return text;
}

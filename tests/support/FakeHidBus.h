#pragma once

#include "HidPort.h"

#include <QString>
#include <vector>

// A HID bus with any number of devices, each with its own identity, shared by the ports of
// several program copies (each copy has its own port; opening is exclusive per device).
struct FakeHidBus {
    struct Device {
        QString path;
        HidDeviceId id;
        bool open = false;
    };
    std::vector<Device> devices;

    Device* Find(const QString& path) {
        for (auto& d : devices)
            if (d.path == path) return &d;
        return nullptr;
    }
};

class FakeHidPort : public HidPort {
public:
    explicit FakeHidPort(FakeHidBus& bus) : m_bus(bus) {}
    QStringList Enumerate(const HidDeviceId& id) override {
        QStringList paths;
        for (const auto& d : m_bus.devices)
            if (id.Matches(d.id.vendorId, d.id.productId, d.id.releaseNumber)) paths << d.path;
        return paths;
    }
    bool Open(const QString& path) override {
        Close();
        FakeHidBus::Device* d = m_bus.Find(path);
        if (d == nullptr || d->open) return false;
        d->open = true;
        m_path = path;
        return true;
    }
    bool IsOpen() const override { return !m_path.isEmpty(); }
    void Close() override {
        if (FakeHidBus::Device* d = m_bus.Find(m_path)) d->open = false;
        m_path.clear();
    }
    using HidPort::Write;
    WriteStatus Write(const HidReport&, std::chrono::milliseconds, const CEvent*) override {
        return WriteStatus::Error;
    }
    ReadStatus Read(HidReport&, std::chrono::milliseconds, const CEvent*) override {
        return ReadStatus::Error;
    }
    const QString& OpenPath() const { return m_path; }

private:
    FakeHidBus& m_bus;
    QString m_path;
};

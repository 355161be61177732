#pragma once

// The main view as the machine-preset windows see it: the actions run the shared machine-preset
// code, the senders and the other requests are recorded as short texts.

#include "AfxMessageBox.h"
#include "DataDefine.h"
#include "DrawingObjects.h"
#include "LinkState.h"
#include "MachinePresetOwner.h"
#include "MachinePresets.h"
#include "ModalSeam.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "WidgetApplication.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>

class MachinePresetDouble : public CMachinePresetOwner {
public:
    QString SaveMachinePreset(int mode, int slot) override {
        return RunSaveMachinePreset(*this, mode, slot);
    }
    int DeleteMachinePreset(const QString& /*name*/, int slot) override {
        return RunDeleteMachinePreset(*this, slot);
    }
    void RequestSlotChannels(int slot, int flag) override {
        calls << QStringLiteral("read %1 %2").arg(slot).arg(flag);
    }
    void SendCurrentToSlot(int slot, int fromModel) override {
        calls << QStringLiteral("store %1 %2").arg(slot).arg(fromModel);
    }
    // As the view does: the current preset number goes to 0.
    void SendPresetSelect(int slot) override {
        calls << QStringLiteral("select %1").arg(slot);
        g_byPresetNumber[0] = 0;
    }
    void SendCommand(int code, int argument) override {
        calls << QStringLiteral("command %1 %2").arg(code).arg(argument);
    }
    void ShowPresetName() override { calls << QStringLiteral("show name"); }
    int ToggleConnection() override {
        connected = !connected;
        calls << QStringLiteral("toggle");
        return connected;
    }
    void SwitchLanguage(int toggle) override { calls << QStringLiteral("language %1").arg(toggle); }
    int IsConnected() const override { return connected; }
    CDisplayDlg* GetDisplayDlg() const override { return display; }

    QStringList calls;
    int connected = 0;
    CDisplayDlg* display = nullptr;
};

// Sets a stored preset's 16 name bytes (NUL-padded) as the device would have them.
inline void SetStoredNameBytes(int slot, const QByteArray& bytes) {
    ModelGuard guard(ModelLock());
    std::memset(PresetImage(slot), 0, 16);
    std::memcpy(PresetImage(slot), bytes.constData(),
                size_t(std::min<qsizetype>(bytes.size(), 16)));
}

inline QByteArray NameBytes(int slot) {
    ModelGuard guard(ModelLock());
    return QByteArray(reinterpret_cast<const char*>(PresetImage(slot)), 16);
}

// Empty names, no current preset, no device data, English; the program's flags back afterwards.
class MachinePresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DrawingObjectsCreated()) CreateDrawingObjects();
        for (int slot = 0; slot <= 6; ++slot)
            SetStoredNameBytes(slot, {});
        g_byPresetNumber[0] = 0;
        g_bAutoSend = 0;
        g_bChangedSinceRecall = 0;
        g_nLanguage = 0;
    }
    void TearDown() override {
        g_bAutoSend = 0;
        g_nLanguage = 0;
        g_nStatus[34] = 0;
        g_pMachinePresetDlg = nullptr;
    }
    // Every box and dialog answered at once; the texts of the boxes.
    static QStringList BoxTexts(const ScopedModalAnswerer& seam) {
        QStringList texts;
        for (const ModalRequest& r : seam.Requests())
            if (r.IsMessageBox()) texts << r.text;
        return texts;
    }
    MachinePresetDouble owner;
};

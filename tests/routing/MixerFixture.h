#pragma once

// The mixer panel on a recording owner, over a parameter set of its own: the owner records what
// the panel posts to the view and the requests for command 98; the message box is answered by
// the test.

#include "AfxMessageBox.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "MixInPutCom.h"
#include "ParamImage.h"
#include "Texts.h"
#include "WidgetApplication.h"
#include "WindowRecorder.h"

#include <QCoreApplication>
#include <memory>

class MixerOwner : public WindowRecorder, public CMixerOwner {
public:
    void QueueCommand98() override { ++command98; }
    int command98 = 0;
};

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAllData();
        g_bAutoSend = 0;
        g_nLanguage = 0;
        g_nProductVariant = 2;
        CurrentOutput = 0;
        SetMessageBoxHandler([this](const QString& text, UINT, int) {
            questions.push_back(text);
            return answer;
        });
        data = std::make_unique<CKTV_Data>();
        owner.resize(1300, 900);
        mixer = new CMixInPutCom(&owner);
        mixer->Create();
        mixer->SetOwner(&owner);
        mixer->SetData(data.get());
        SetLevels(0, 100);
        mixer->InitPanel();
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        g_bAutoSend = 0;
        g_nProductVariant = 2;
        g_nLanguage = 0;
        CurrentOutput = 0;
    }

    CKTV_OutData& Out(int o) const { return *data->GetOutData(o); }
    int Level(int o, int k) const { return k < 8 ? Out(o).GetMixA(k) : Out(o).GetMixB(k - 8); }
    void SetLevel(int o, int k, int v) const {
        if (k < 8)
            Out(o).SetMixA(k, v);
        else
            Out(o).SetMixB(k - 8, v);
    }
    void SetLevels(int o, int v) const {
        for (int k = 0; k < CMixInPutCom::kRows; ++k)
            SetLevel(o, k, v);
        Out(o).SetMixADirty(0);
        Out(o).SetMixBDirty(0);
    }
    static uint8_t ImageByte(int o, int k) {
        return g_byCurImage[kOutBase + kOutSize * o + 264 + k];
    }
    // Delivers what is queued and returns the 9055 messages seen so far, then forgets them.
    std::vector<WindowRecorder::Message> TakeLevelMessages() {
        // A message handled here may post the next one.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        auto seen = owner.Of(CMixInPutCom::kMsgMixerLevel);
        owner.messages.clear();
        return seen;
    }

    MixerOwner owner;
    CMixInPutCom* mixer = nullptr; // owned by `owner`
    std::unique_ptr<CKTV_Data> data;
    std::vector<QString> questions;
    int answer = IDNO;
};

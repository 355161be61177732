/*
 * Builds the shared fixture for the output page tests. OutputPageTest owns the parameter set and
 * the page, and hands the page a raw pointer to the set and to an OwnerRecorder as its view, so
 * the page's calls to the view are counted instead of acted on. Tests reach the model through Out
 * and Band, and switch outputs with Select, which must run before any check of the page's fields.
 * Page and data are created in SetUp and dropped in TearDown.
 */
#pragma once

// Shared set-up of the output page tests: a fresh parameter set with twelve outputs, the page
// created at its dialog size and loaded with output 0, and an owner that records what the page
// asks of the view.

#include "AfxMessageBox.h"
#include "DrawingObjects.h"
#include "KTV_Data.h"
#include "KTV_OutData.h"
#include "LinkState.h"
#include "LinkTable.h"
#include "ModalSeam.h"
#include "OutputDlg.h"
#include "ParamImage.h"
#include "ValueTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class OwnerRecorder : public COutputOwner {
public:
    void QueueCommand98() override { ++command98; }
    // Counts each reset request and then runs onEqReset if a test set one, so a test can act at
    // the moment the page asks.
    void RequestOutputEqFreqReset() override {
        ++eqResets;
        if (onEqReset) onEqReset();
    }
    void SendOutputChannel(int n) override { sent.push_back(n); }
    void SendOutputChannelLocked(int n) override { sentLocked.push_back(n); }

    int command98 = 0;
    int eqResets = 0;
    std::function<void()> onEqReset;
    std::vector<int> sent, sentLocked;
};

class OutputPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DrawingObjectsCreated()) CreateDrawingObjects();
        InitAllData();
        g_nLanguage = 0;
        g_bAutoSend = 0;
        m_data = std::make_unique<CKTV_Data>();
        m_page = std::make_unique<COutputDlg>();
        m_page->Create();
        m_page->SetOutputData(m_data.get());
        m_page->m_pView = &m_owner;
        m_page->ApplyLanguage();
        ASSERT_TRUE(m_page->RefreshChannel());
    }
    // The page is released before the data because it holds a raw pointer into m_data. The globals
    // a test may have changed are then put back for the next test.
    void TearDown() override {
        m_page.reset();
        m_data.reset();
        g_nLanguage = 0;
        CurrentOutput = 0;
        for (auto& flag : OutputEditedFlags)
            flag = 0;
    }

    CKTV_OutData& Out(int k) { return *m_data->GetOutData(k); }
    CFilter& Band(int k, int a) { return *Out(k).GetBand(a); }
    // CurrentOutput must be written before LoadChannel, because the page reads which output to
    // show from that global.
    void Select(int k) {
        CurrentOutput = k;
        m_page->LoadChannel();
    }
    // Outputs given the same group number are linked. TearDown does not undo this, so suites that
    // link restore the table themselves.
    void Link(std::initializer_list<int> outputs, int group) {
        for (int k : outputs)
            OutputLinkTable.group[k] = group;
    }

    // Converted to RGB32 so grabs compare pixel for pixel whatever format the widget renders in.
    QImage Grab() const { return m_page->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static void Save(const QImage& image, const QString& name) {
        image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    }

    OwnerRecorder m_owner;
    std::unique_ptr<CKTV_Data> m_data;
    std::unique_ptr<COutputDlg> m_page;
};

// Answers every message box with `answer` and keeps the texts.
inline ModalAnswerer AnswerAll(int answer) {
    return [answer](const ModalRequest&) { return answer; };
}

#include "TOLMARView.h"

#include "ChangeTracking.h"
#include "DataDefine.h"
#include "DelaySteps.h"
#include "FileDialogST.h"
#include "Frames.h"
#include "KTV_Data.h"
#include "LinkState.h"
#include "MachinePresetOwner.h"
#include "ModelLock.h"
#include "ParamImage.h"
#include "ReplacingFile.h"
#include "ResourceRegistry.h"
#include "Settings.h"
#include "SpeakerType.h"
#include "Texts.h"
#include "WinMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// The preset files of the preset menu: the single preset read and saved, the whole machine read
// from a file or saved after a read-back of the stored presets, the preset-name display, and the
// default data file of the factory reset.

namespace {
constexpr TextPair TextSavePresetError{u"保存场景文件错误!", u"Save presets file error!"};
constexpr TextPair TextReadPresetError{u"读场景文件错误!", u"Read presets file  error!"};
constexpr TextPair TextReadAllError{u"读整机场景文件错误!", u"Read all presets file error!"};
constexpr TextPair TextSaveAllError{u"保存整机场景文件错误!", u"Save all presets file error!"};
constexpr TextPair TextWriteFactoryError{u"写出厂设置文件错误! %1",
                                         u"Write factory settings file error! %1"};
constexpr TextPair TextCustomName{u"自定义", u"Custom"};

// The shown part of a file title and the preset name it gives.
constexpr int kTitleBytes = 13;

// The chosen path, with the extension added unless the file has exactly it.
QString WithExtension(const CFileDialogST& dialog, QLatin1String ext) {
    QString path = QDir::fromNativeSeparators(dialog.GetPathName());
    if (dialog.GetFileExt() != "." + QString(ext)) path += "." + QString(ext);
    return path;
}

} // namespace

// --- The view's own machine-preset services ---------------------------------------------------

int CViewPresetServices::ChooseWholeMachineFileCmd() {
    return m_view.ChooseWholeMachineFile();
}

QWidget* CViewPresetServices::MachinePresetDialog() {
    return g_pMachinePresetDlg;
}

// --- The commands -------------------------------------------------------------------------------

int CTOLMARView::SavePresetFile() {
    // The single-preset save keeps the stored folder: only a read moves it.
    const auto dialog =
        RunFileDialog(false, kPresetFolder, ExtSinglePreset, FilterSinglePreset, false);
    if (!dialog) return 0;
    const QString path = WithExtension(*dialog, ExtSinglePreset);
    if (m_pData) m_pData->StoreToImage();
    const CReplacingFile::FailureWatch watch;
    if (!m_jsonPreset.SavePreset(path)) {
        ShowFileError(TextSavePresetError, watch.Reason());
        return 0;
    }
    ShowFileTitleAsPresetName(dialog->GetFileTitle());
    g_bChangedSinceRecall = 0;
    return 1;
}

int CTOLMARView::ReadPresetFile() {
    const auto dialog =
        RunFileDialog(true, kPresetFolder, ExtSinglePreset, FilterSinglePreset, true);
    if (!dialog) return 0;
    if (!m_jsonPreset.ReadPreset(QDir::fromNativeSeparators(dialog->GetPathName()))) {
        ShowFileError(TextReadPresetError);
        return 0;
    }
    StartHoldOff();
    if (m_pData) m_pData->LoadFromImage(g_byCurImage, -1);
    ApplyOutputLinkState();
    RestoreSpeakerTypes(0);
    RefreshAfterDataLoad();
    SelectInputSource(CurrentSourceCode(), 0);
    ShowFileTitleAsPresetName(dialog->GetFileTitle());
    SendCurrentToSlot(0, 0);
    m_outputPage.ToggleLinkView();
    g_ChannelMarkSet.Reset();
    ::PostMessage(this, kMsgPresetFileRead);
    return 1;
}

int CTOLMARView::ReadWholeMachineFile() {
    const auto dialog =
        RunFileDialog(true, kWholeMachineFolder, ExtWholeMachine, FilterWholeMachine, true);
    if (!dialog) return 0;
    if (!m_jsonPreset.ReadAllPresets(QDir::fromNativeSeparators(dialog->GetPathName()))) {
        ShowFileError(TextReadAllError);
        return 0;
    }
    {
        ModelGuard guard(ModelLock());
        g_nInputSource = pc_source_set[0];
        // The boot default source is the input page's sub-index; 255 (off) is "OFF".
        const int boot = system_play_type[4];
        g_SourceEnableTable.currentSource =
            boot <= CSourceEnableTable::kNoSource ? boot : CSourceEnableTable::kNoSource;
    }
    StartHoldOff();
    if (m_pData) m_pData->LoadFromImage(g_byCurImage, -1);
    SelectInputSource(CurrentSourceCode(), 0);
    UpdateOutput2Switch();
    ApplyOutputLinkState();
    RestoreSpeakerTypes(0);
    RefreshAfterDataLoad();
    SendWholeMachine();
    RefreshPanelsFromData();
    m_outputPage.ToggleLinkView();
    g_ChannelMarkSet.Reset();
    ShowPresetNameOrCustom();
    ::PostMessage(this, kMsgPresetFileRead);
    return 1;
}

int CTOLMARView::ChooseWholeMachineFile() {
    const auto dialog =
        RunFileDialog(false, kWholeMachineFolder, ExtWholeMachine, FilterWholeMachine, true);
    if (!dialog) return 0;
    m_strWholeMachinePath = WithExtension(*dialog, ExtWholeMachine);
    return 1;
}

int CTOLMARView::SaveWholeMachineFile() {
    // Only the read-back that "Save All Presets" asked for leads to a file: any later read of the
    // stored presets finds no path.
    const QString path = std::exchange(m_strWholeMachinePath, QString());
    if (path.isEmpty()) return 0;
    const CReplacingFile::FailureWatch watch;
    if (!m_jsonPreset.SaveAllPresets(path)) {
        ShowFileError(TextSaveAllError, watch.Reason());
        return 0;
    }
    return 1;
}

// --- The preset-name display --------------------------------------------------------------------

void CTOLMARView::ShowFileTitleAsPresetName(const QString& title) {
    const QByteArray bytes = EncodeDeviceText(title);
    const int n = std::min(int(bytes.size()), kTitleBytes);
    // Twelve bytes are shown when the thirteenth would follow an ASCII byte.
    const int shown = n == kTitleBytes && uint8_t(bytes[11]) < 0x80 ? n - 1 : n;
    QByteArray name;
    for (int i = 0; i < n; ++i)
        if (uint8_t(bytes[i]) < 0x80) name += bytes[i];
    const QString display = DecodeDeviceText(bytes.constData(), shown);
    m_editStatus.setText(display);
    m_btnPresetName.SetCheck(display.isEmpty() ? 0 : 1);
    m_btnPresetName.SetWindowText(display);
    ModelGuard guard(ModelLock());
    StringToBuffer(g_byCurImage + kNameOffset, kNameSize,
                   name.isEmpty() ? g_strCustomPresetName : QString::fromLatin1(name));
    g_strShownPresetName = display;
    g_bSendPresetName = 1;
}

void CTOLMARView::ShowPresetNameOrCustom() {
    QString name;
    {
        ModelGuard guard(ModelLock());
        name = BufferToString(g_byCurImage + kNameOffset, kNameSize);
    }
    m_btnPresetName.SetCheck(name.isEmpty() ? 0 : 1);
    const bool custom = name == g_strCustomPresetName && g_nLanguage == 1;
    m_btnPresetName.SetWindowText(custom ? TextCustomName.Text(1) : name);
    g_bSendPresetName = 1;
}

void CTOLMARView::OnParameterChanged() {
    m_btnPresetName.SetCheck(1);
    m_btnPresetName.SetWindowText(TextCustomName.Text(g_nLanguage == 1 ? 1 : 0));
    g_bSendPresetName = 1;
}

bool CTOLMARView::OnPresetFileMessage(UINT msg) {
    if (msg != kMsgPresetNameCustom) return false;
    OnParameterChanged();
    return true;
}

// --- The speaker types after a load -------------------------------------------------------------

void CTOLMARView::RestoreSpeakerTypes(int flag) {
    bool corrected = false;
    {
        ModelGuard guard(ModelLock());
        ResetSpeakerTypeTable();
        for (int i = 0; i < kSpeakerOutputs; ++i)
            ChannelType(i) = system_spk_type[i];
        if (RemoveDuplicateSpeakerTypes()) {
            for (int i = 0; i < kSpeakerOutputs; ++i)
                system_spk_type[i] = ChannelType(i);
            corrected = true;
        }
    }
    if (corrected) {
        SendCommand(kItemSpeakerTypesLow, 0);
        SendCommand(kItemSpeakerTypesHigh, 0);
    }
    ReapplySpeakerTypes();
    if (flag == 0 && g_bLRLink) {
        g_bLRLink = 0;
        UndoLeftRightLink();
    }
}

// --- The default data file ----------------------------------------------------------------------

QString CTOLMARView::DefaultDataPath() {
    const QString folder = Settings::DocumentsFolder();
    if (!QFileInfo(folder).isDir()) QDir().mkpath(folder);
    m_strDefaultDataPath = QDir(folder).filePath(QString::fromLatin1(kDefaultDataFileName));
    return m_strDefaultDataPath;
}

int CTOLMARView::WriteDefaultDataFile() {
    const QString path = DefaultDataPath();
    const std::optional<QString> resource =
        ResourceRegistry::Instance().Lookup(kDefaultDataResource, u"JSON", g_nLanguage);
    if (!resource) return 0;
    QFile source(*resource);
    if (!source.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = source.readAll();
    // Written whole or not at all: a half-written file would refuse every later reset.
    return !bytes.isEmpty() && CReplacingFile::WriteWhole(path, bytes) ? 1 : 0;
}

void CTOLMARView::LoadDefaultDataFile() {
    const QString path = DefaultDataPath();
    if (!QFileInfo::exists(path)) {
        const CReplacingFile::FailureWatch watch;
        if (!WriteDefaultDataFile()) {
            ShowFileError(TextWriteFactoryError, watch.Reason(), path);
            return;
        }
    }
    StartHoldOff();
    // The user confirmed the reset: a file that cannot be read is said, not passed over.
    if (!m_jsonPreset.ReadAllPresets(path)) {
        ShowFileError(TextReadAllError);
        return;
    }
    if (m_pData) m_pData->LoadFromImage(g_byCurImage, -1);
    SelectInputSource(CurrentSourceCode(), 0);
    UpdateOutput2Switch();
    ApplyOutputLinkState();
    RestoreSpeakerTypes(0);
    RefreshAfterDataLoad();
    SendWholeMachine();
    RefreshPanelsFromData();
    g_bChangedSinceRecall = 1;
    // The lock state of the data read: the lock picture goes when the default data are unlocked
    // (and comes when a locked file replaced them).
    OnPresetFileRead();
}

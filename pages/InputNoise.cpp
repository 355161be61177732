/*
 * Runs the advanced settings dialog from a template built in code: a gate button, a hidden cancel
 * button, a hidden list, and four hidden field and spin pairs whose ids, ranges, formats and
 * target bytes come from kNoisePairs. The constructor ties each id to its member, and OnInitDialog
 * formats the pairs and reads the shared blocks. OnMessage routes button and pair commands to
 * OnGate or OnPairCommit, which write play-settings or system-data bytes under the model lock and
 * then ask the owner to queue the matching frames. Key presses on the dialog and on every child
 * pass through TakeKey.
 */
#include "InputNoise.h"

#include "AfxMessageBox.h"
#include "Artwork.h"
#include "DrawingObjects.h"
#include "LinkState.h"
#include "ModelLock.h"
#include "ParamImage.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kGateByte = 3;     // of system_data
constexpr int kGateCopyByte = 7; // of system_data, written by field 3584 only
constexpr int kSourceSetCommand = 2;
constexpr int kPlaySettingsCommand = 8;

enum class NoiseTarget { PlaySettings, SystemData };

} // namespace

// field and spin are control ids, low..high is the spin's range, and offset, valueType and unit
// set the field's display. limit is the field's maximum text length, and target with byte names
// the block byte that a commit writes.
struct CInputNoise::Pair {
    int field;
    int spin;
    int low, high;
    double offset;
    int valueType;
    const char* unit;
    int limit;
    NoiseTarget target;
    int byte;
};

namespace {

// The pairs in the order of the members m_fields / m_spins.
constexpr std::array<CInputNoise::Pair, 4> kNoisePairs{{
    {3581, 2855, 0, 120, 120.0, 26, "", 8, NoiseTarget::PlaySettings, 5},
    {3582, 2853, 0, 100, 100.0, 38, "dB", 8, NoiseTarget::PlaySettings, 6},
    {3583, 2854, 2, 30, 1.0, 20, "s", 6, NoiseTarget::PlaySettings, 7},
    {3584, 2852, 0, 80, 120.0, 23, "dBu", 8, NoiseTarget::SystemData, 3},
}};

DialogTemplate InputNoiseTemplate() {
    std::vector<DialogItem> items{
        {CInputNoise::IDC_GATE,
         "CBitButton",
         QRect(120, 36, 50, 14),
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
         0,
         {}},
        {IDCANCEL, "Button", QRect(139, 70, 50, 14), kHidden, 0, QStringLiteral("Cancel")},
        {CInputNoise::IDC_LIST, "CComBoxBtn", QRect(7, 70, 64, 14), kHidden | WS_DISABLED, 0, {}},
    };
    for (int i = 0; i < int(kNoisePairs.size()); ++i) {
        // Rows are 14 units apart starting at y 6 (6, 20, 34 and 48). Each field is 40 units wide,
        // with its spin at x 47.
        const int y = 6 + 14 * i;
        items.push_back(
            {kNoisePairs[i].field, "CNumEdit", QRect(7, y, 40, 12), kHidden | WS_DISABLED, 0, {}});
        items.push_back({kNoisePairs[i].spin, "CNumSpin", QRect(47, y, 10, 12), kHidden, 0, {}});
    }
    return {CInputNoise::IDD, 7, QSize(196, 91), QStringLiteral("Advanced settings"),
            std::move(items)};
}

} // namespace

CInputNoise::CInputNoise(QWidget* parent) : CDialog(InputNoiseTemplate(), parent) {
    AttachControl(IDC_GATE, &m_btnGate);
    AttachControl(IDC_LIST, &m_list);
    for (int i = 0; i < int(kNoisePairs.size()); ++i) {
        AttachControl(kNoisePairs[i].field, &m_fields[i]);
        AttachControl(kNoisePairs[i].spin, &m_spins[i]);
    }
    m_bmpChinese = LoadFaceOrPlaceholder(1190, u"bitmap");
    m_bmpEnglish = LoadFaceOrPlaceholder(1191, u"bitmap");
}

// An id that is not a pair's field falls back to the first field instead of failing; Spin does the
// same with spin ids.
CNumEdit& CInputNoise::Field(int id) {
    for (int i = 0; i < int(kNoisePairs.size()); ++i)
        if (kNoisePairs[i].field == id) return m_fields[i];
    return m_fields[0];
}

CNumSpin& CInputNoise::Spin(int id) {
    for (int i = 0; i < int(kNoisePairs.size()); ++i)
        if (kNoisePairs[i].spin == id) return m_spins[i];
    return m_spins[0];
}

bool CInputNoise::OnInitDialog() {
    setWindowTitle(QString::fromUtf8(g_nLanguage.load() == 1 ? "高级设置" : "Advanced settings"));
    m_list.SetBitmaps(1273, 1274);
    m_list.CreateList(this, kListNotifyId);
    m_list.EnableMoveNotify(true);
    for (int i = 0; i < int(kNoisePairs.size()); ++i) {
        const Pair& pair = kNoisePairs[i];
        // Each spin drives its field within low..high. E.g. pair 3583 steps from 2 to 30 and shows
        // the unit "s".
        m_spins[i].SetBuddy(&m_fields[i]);
        m_fields[i].SetStep(1.0);
        m_fields[i].SetOffset(pair.offset);
        m_fields[i].SetValueType(pair.valueType, QString::fromUtf8(pair.unit));
        m_fields[i].setMaxLength(pair.limit);
        m_fields[i].setFont(ProgramFont(FontText16));
        m_spins[i].SetRange32(pair.low, pair.high);
    }
    m_btnGate.SetBitmaps(1339, 1339, 1339, 1340, 1340, 1340);
    LoadFromGlobals();
    // Enter and Escape reach the dialog whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    return true;
}

void CInputNoise::LoadFromGlobals() {
    int playByte6 = 0;
    int gate = 0;
    {
        ModelGuard guard(ModelLock());
        // Only play byte 6 and the gate byte are read. Both are copied under the lock, and the
        // controls are set after it is released.
        playByte6 = system_play_type[6];
        gate = system_data[kGateByte];
    }
    m_spins[1].SetPos(playByte6);
    m_btnGate.SetCheck(gate != 0 ? 1 : 0);
}

LRESULT CInputNoise::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only commands with notification code 0 count, and a spin's id commits the same pair as its
    // field.
    if (msg == WM_COMMAND && HIWORD(wParam) == 0) {
        const int id = LOWORD(wParam);
        if (id == IDC_GATE) {
            OnGate();
            return 0;
        }
        for (const Pair& pair : kNoisePairs)
            if (id == pair.field || id == pair.spin) {
                OnPairCommit(pair);
                return 0;
            }
    }
    // A choice of the hidden list changes nothing.
    if (msg == 0x722) return 0;
    return CDialog::OnMessage(msg, wParam, lParam);
}

void CInputNoise::OnGate() {
    // The button's check is flipped first. The gate byte then gets kGateOnValue (45) while on and
    // 0 while off, and the owner only marks system data pending.
    const int on = m_btnGate.GetCheck() ? 0 : 1;
    m_btnGate.SetCheck(on);
    {
        ModelGuard guard(ModelLock());
        system_data[kGateByte] = on ? kGateOnValue : 0;
    }
    if (m_pOwner) m_pOwner->SetSystemDataPending(1);
}

void CInputNoise::OnPairCommit(const Pair& pair) {
    // The index is the distance from the start of kNoisePairs. This is valid because OnMessage
    // passes elements of that array itself; e.g. pair 3583 has index 2 and reads m_spins[2].
    const auto index = std::size_t(&pair - kNoisePairs.data());
    const int value = m_spins[index].GetPos();
    {
        ModelGuard guard(ModelLock());
        uint8_t* block = pair.target == NoiseTarget::PlaySettings ? system_play_type : system_data;
        // An unchanged value returns here, the guard releases the lock, and nothing is sent. The
        // value is stored as one byte; the pairs' highs (at most 120) fit.
        if (block[pair.byte] == value) return;
        block[pair.byte] = static_cast<uint8_t>(value);
        // Only pair 3584 targets system data, and its value is also copied into byte 7.
        if (pair.target == NoiseTarget::SystemData) system_data[kGateCopyByte] = block[pair.byte];
    }
    m_spins[index].SetPos(value);
    if (!m_pOwner) return;
    if (pair.target == NoiseTarget::SystemData) {
        m_pOwner->SetSystemDataPending(1);
        return;
    }
    // Bytes 5 and 7 live in the play-settings block: the source-set block alone would not carry
    // them to the device.
    if (pair.byte != 6) m_pOwner->SendCommand(kSourceSetCommand, 0);
    // E.g. committing 3583 (byte 7) sends command 2 and then 8; committing 3582 (byte 6) sends
    // only 8.
    m_pOwner->SendCommand(kPlaySettingsCommand, 0);
}

void CInputNoise::paintEvent(QPaintEvent* event) {
    // The background follows the language and is drawn before the base paint, so the controls
    // appear over it.
    QPainter(this).drawImage(0, 0, g_nLanguage.load() == 1 ? m_bmpChinese : m_bmpEnglish);
    CDialog::paintEvent(event);
}

// Enter gives the focus to the dialog (a field being typed in commits) and keeps it open; Escape
// does the same, then closes the dialog as its close box does. True when the key was taken.
bool CInputNoise::TakeKey(QKeyEvent* event) {
    if (!KeepEnterAndEscape(event)) return false;
    if (event->key() == Qt::Key_Escape) reject();
    return true;
}

void CInputNoise::keyPressEvent(QKeyEvent* event) {
    if (!TakeKey(event)) CDialog::keyPressEvent(event);
}

bool CInputNoise::eventFilter(QObject* watched, QEvent* event) {
    // Key presses on any child are offered to TakeKey first; keys it does not take, and all other
    // events, go to the base filter.
    if (event->type() == QEvent::KeyPress && TakeKey(static_cast<QKeyEvent*>(event))) return true;
    return CDialog::eventFilter(watched, event);
}

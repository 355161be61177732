/*
 * Implements a drop-down popup and a plain drop button. CDropListBox keeps one DropListItem record
 * per row beside the widget items, paints rows itself, grows the row height to fit each text's
 * ink, and passes selection to its CDropWnd parent. CDropWnd is a frameless popup that closes on
 * Escape, outside presses or focus loss. It sends a choice made inside it to its owner and, on
 * hiding, restores the committed selection. CDropBtn paints a caption and arrow, opens the popup
 * below itself and forwards choices to its parent.
 */
#include "DropWnd.h"

#include "DrawTextFlags.h"
#include "FontRequest.h"
#include "HandCursor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <algorithm>

// Hands the painting and the fixed item height of every row to the list.
class CDropListBox::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(CDropListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The highlight follows the current row, not the selection model.
        m_list->DrawItem(*painter, option.rect, index.row(), index.row() == m_list->currentRow());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The view lays its rows out now: the height is fitted without a second layout.
        m_list->FitRows();
        // Every row gets the viewport width and the one shared height. With uniform sizes set, the
        // view may take one row's size for all rows.
        return {m_list->viewport()->width(), m_list->m_itemHeight};
    }

private:
    CDropListBox* m_list;
};

CDropListBox::CDropListBox(QWidget* parent) : CWnd<QListWidget>(parent) {
    SetDlgCtrlID(kListId);
    setItemDelegate(new Delegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tracking lets moves with no button held reach mouseMoveEvent, so the row under the pointer
    // highlights.
    viewport()->setMouseTracking(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Base, m_backColor);
    setPalette(ground);
}

CDropListBox::~CDropListBox() = default;

void CDropListBox::SetListFont(const QFont* font, int height, bool redraw) {
    // Only the first font takes effect: once m_itemFont holds one, later calls return unchanged. A
    // null font is ignored.
    if (m_itemFont || !font) return;
    m_itemFont = *font;
    setFont(*font);
    m_headingFont = *font;
    m_headingFont.setWeight(QFont::Bold);
    // Both the nominal and fitted heights restart at height. Existing texts are queued so they are
    // refitted with the new font at the next layout.
    m_fontHeight = m_itemHeight = height;
    m_unfitted.clear();
    for (int row = 0; row < count(); ++row)
        m_unfitted.push_back(item(row)->text());
    scheduleDelayedItemsLayout();
    if (redraw) Redraw();
}

int CDropListBox::Append(const QString& text, std::unique_ptr<DropListItem> item) {
    // The first item opens group 1 even without a heading, so AddItem with group 1 then adds plain
    // items.
    if (m_items.empty()) m_groupCount = std::max(m_groupCount, 1);
    // When the second item arrives, the current row is set to the committed selection.
    if (m_items.size() == 1) setCurrentRow(m_committedSel);
    m_unfitted.push_back(text);
    addItem(text);
    m_currentItem = item.get();
    m_items.push_back(std::move(item));
    return count() - 1;
}

// The rows are as high as the font asks, and higher where a text's glyphs need more room (the
// fallback font of Chinese text reaches well above and below the font's own glyphs): the ink plus
// a pixel above and two below, where the next row's frame begins.
bool CDropListBox::FitRows() {
    constexpr int kInkMargin = 3;
    if (m_unfitted.empty()) return false;
    const QFontMetrics metrics(m_itemFont ? *m_itemFont : font());
    const int before = m_itemHeight;
    // Example: height 14 and a text whose tight box is 15 high gives 18. Heights only grow until
    // ResetContent or SetListFont, and the function returns true only if the height rose.
    for (const QString& text : m_unfitted)
        m_itemHeight =
            std::max(m_itemHeight, metrics.tightBoundingRect(text).height() + kInkMargin);
    m_unfitted.clear();
    return m_itemHeight > before;
}

int CDropListBox::ItemHeight() {
    // The items are laid out again only when a new text raised the height, so rows use the height
    // about to be returned.
    if (FitRows()) doItemsLayout();
    return m_itemHeight;
}

int CDropListBox::ScaleHeightLimit(int limit) {
    // Divides by the nominal height from SetListFont. Example: limit 130, fitted 18, font 14 gives
    // 2340 / 14 = 167 in integer division.
    return limit * ItemHeight() / m_fontHeight;
}

int CDropListBox::AddString(const QString& text) {
    return Append(text, std::make_unique<DropListItem>());
}

int CDropListBox::AddItem(const QString& text, int group, QColor textColor,
                          QColor selectedTextColor) {
    // Groups must come in order. With 2 groups, group 3 adds a heading that opens a new group,
    // group 4 returns -1, and group 1 or 2 appends a plain item.
    if (group > m_groupCount + 1) return -1;
    auto item = std::make_unique<DropListItem>(DropListItem{false, textColor, selectedTextColor});
    if (group == m_groupCount + 1) {
        item->heading = true;
        ++m_groupCount;
    }
    return Append(text, std::move(item));
}

void CDropListBox::ResetContent() {
    m_currentItem = nullptr;
    m_items.clear();
    m_groupCount = 0;
    // The committed selection returns to row 0 and the row height to the nominal font height.
    m_committedSel = 0;
    m_itemHeight = m_fontHeight;
    m_unfitted.clear();
    clear();
}

int CDropListBox::DeleteItem(int index) {
    if (index < 0 || index >= count()) return -1;
    int last = index + 1;
    // Deleting a heading removes its whole group, up to the next heading or the end. Example: in
    // H1 a b H2 c, deleting row 0 removes H1, a and b.
    if (m_items[static_cast<size_t>(index)]->heading) {
        --m_groupCount;
        while (last < count() && !m_items[static_cast<size_t>(last)]->heading)
            ++last;
    }
    // Rows are removed back to front so the lower indexes still name the same rows. Records and
    // widget items go in step, and m_currentItem is cleared if it pointed at a removed record.
    for (int row = last - 1; row >= index; --row) {
        if (m_currentItem == m_items[static_cast<size_t>(row)].get()) m_currentItem = nullptr;
        m_items.erase(m_items.begin() + row);
        delete takeItem(row);
    }
    return count();
}

// Every entry has its record, so an inserted text gets a plain one.
int CDropListBox::InsertItemText(int index, const QString& text) {
    // An index out of range appends at the end.
    if (index < 0 || index > count()) index = count();
    m_unfitted.push_back(text);
    insertItem(index, text);
    m_items.insert(m_items.begin() + index, std::make_unique<DropListItem>());
    return index;
}

void CDropListBox::SetFrameColor(QColor color) {
    // Frame and background share the one colour. The palette base matches it, so the viewport
    // outside the rows looks the same.
    m_frameColor = m_backColor = color;
    QPalette ground = palette();
    ground.setColor(QPalette::Base, m_backColor);
    setPalette(ground);
    Redraw();
}

void CDropListBox::SetSelectedColor(QColor color) {
    m_selectedColor = color;
    Redraw();
}

void CDropListBox::Redraw() {
    viewport()->update();
}

void CDropListBox::DrawItem(QPainter& painter, const QRect& rect, int index, bool highlighted) {
    // A row without a record draws nothing.
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    const QString text = item(index)->text();
    const DropListItem& record = *m_items[static_cast<size_t>(index)];
    m_currentItem = &record;
    // Headings never take the selected look.
    const bool selected = highlighted && !record.heading;
    painter.save();
    painter.setPen(m_frameColor);
    painter.setBrush(selected ? m_selectedColor : m_backColor);
    // Each row grows a pixel on every side, so neighbouring frames overlap into one line. The -1
    // keeps drawRect's outline inside the box.
    const QRect box = rect.adjusted(-1, -1, 1, 1);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    QRect textRect = box;
    // Text starts at x 4 of the viewport whatever the rect's left, and stops 5 pixels short of the
    // right edge.
    textRect.setLeft(4);
    textRect.setRight(textRect.right() - 5);
    painter.setPen(selected ? record.selectedTextColor : record.textColor);
    if (record.heading) {
        painter.setFont(m_headingFont);
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        // The heading is measured first and centred in the text rect. A line then runs at its
        // middle, from two pixels past the text to two short of the viewport's right edge.
        const QRect used = DrawText(painter, text, textRect, format | DT_CALCRECT);
        const QRect placed =
            QRect(QPoint(), used.size())
                .translated(textRect.left() + (textRect.width() - used.width()) / 2,
                            textRect.top() + (textRect.height() - used.height()) / 2);
        DrawText(painter, text, placed, format);
        const int middle = placed.center().y();
        painter.drawLine(placed.right() + 2, middle, viewport()->width() - 2, middle);
    } else {
        if (m_itemFont) painter.setFont(*m_itemFont);
        DrawText(painter, text, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    painter.restore();
}

// The item under the pointer becomes the selection; nothing is reported.
void CDropListBox::mouseMoveEvent(QMouseEvent* event) {
    const int row = indexAt(event->position().toPoint()).row();
    if (row >= 0 && row != currentRow()) {
        setCurrentRow(row);
        Redraw();
    }
    event->accept();
}

void CDropListBox::mousePressEvent(QMouseEvent* event) {
    const int row = indexAt(event->position().toPoint()).row();
    // Only a left press on a row chooses. Every press is accepted, so the base view does not
    // handle it.
    if (event->button() == Qt::LeftButton && row >= 0) {
        setCurrentRow(row);
        SelectionChanged(event->globalPosition().toPoint());
    }
    event->accept();
}

void CDropListBox::mouseReleaseEvent(QMouseEvent* event) {
    // Releases are accepted here and not passed to the base view.
    event->accept();
}

void CDropListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->ignore(); // the popup closes itself
        return;
    }
    // A key that moves the current row counts as a choice at the pointer's present position. The
    // popup takes it as a choice only while the pointer is over the popup.
    const int before = currentRow();
    CWnd<QListWidget>::keyPressEvent(event);
    if (currentRow() != before) SelectionChanged(QCursor::pos());
}

void CDropListBox::SelectionChanged(QPoint cursor) {
    // Outside a CDropWnd the list reports to nobody.
    if (auto* popup = dynamic_cast<CDropWnd*>(parentWidget())) popup->OnListSelChange(cursor);
}

// Losing the keyboard focus closes the popup.
void CDropListBox::focusOutEvent(QFocusEvent* event) {
    CWnd<QListWidget>::focusOutEvent(event);
    if (auto* popup = dynamic_cast<CDropWnd*>(parentWidget())) popup->hide();
}

CDropWnd::CDropWnd() = default;

bool CDropWnd::Create(QWidget* owner, int) {
    // Fails without an owner or when already created, so the list is made once.
    if (!owner || m_list) return false;
    // A popup window takes the pointer and the keyboard while it shows, so that a press anywhere
    // outside it reaches it and closes it, with or without a window manager.
    setParent(owner, Qt::Popup | Qt::FramelessWindowHint);
    m_list = new CDropListBox(this);
    m_owner = owner;
    return true;
}

void CDropWnd::OnListSelChange(QPoint cursor) {
    if (!m_list) return;
    const int row = m_list->currentRow();
    // Landing on a heading chooses nothing and leaves the popup open.
    if (row >= 0 && m_list->Record(row).heading) return;
    // m_chosenRow is set only around hide(), so hideEvent keeps the chosen row instead of the
    // committed one. It is reset before the owner is sent the row. Outside the frame the popup
    // just hides and reverts.
    const bool chosen = frameGeometry().contains(cursor);
    m_chosenRow = chosen ? row : -1;
    hide();
    m_chosenRow = -1;
    if (chosen) SendMessage(m_owner, kMsgDropListSelect, static_cast<WPARAM>(row), 0);
}

// A press outside the popup closes it; one on the owner only closes it and does not reach the
// owner again, which would open it anew.
void CDropWnd::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = event->globalPosition().toPoint();
    // Presses inside the popup do nothing here.
    if (frameGeometry().contains(at)) return;
    const bool onOwner = m_owner && m_owner->rect().contains(m_owner->mapFromGlobal(at));
    // WA_NoMouseReplay stops the closing press from being replayed to the widget under it; it is
    // set only when that widget is the owner.
    setAttribute(Qt::WA_NoMouseReplay, onOwner);
    hide();
}

void CDropWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        CWnd<QWidget>::keyPressEvent(event);
        return;
    }
    event->accept();
    hide();
}

void CDropWnd::resizeEvent(QResizeEvent* event) {
    // The list always fills the popup.
    if (m_list) m_list->setGeometry(rect());
    CWnd<QWidget>::resizeEvent(event);
}

void CDropWnd::showEvent(QShowEvent* event) {
    // m_visible follows the show and hide events.
    m_visible = true;
    if (m_list) m_list->setFocus(); // the keys go to the list while it shows
    CWnd<QWidget>::showEvent(event);
}

// However the popup closes, the list goes back to the committed selection, unless a choice
// replaced it: rows the pointer only passed over choose nothing, and a selection the program made
// while the popup showed (a source the device reported) stays.
void CDropWnd::hideEvent(QHideEvent* event) {
    m_visible = false;
    if (m_list) m_list->setCurrentRow(m_chosenRow >= 0 ? m_chosenRow : m_list->GetCommittedSel());
    CWnd<QWidget>::hideEvent(event);
}

CDropBtn::CDropBtn(QWidget* parent) : CWnd<QAbstractButton>(parent) {
    setCursor(HandCursor());
    // A click reaches the parent as a BN_CLICKED notification.
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(BN_CLICKED); });
}

bool CDropBtn::Create(int notifyId, QColor normal, QColor hover, QColor arrow, QColor text,
                      const QFont* font) {
    m_notifyId = notifyId;
    // Invalid colours keep the current ones, so a call can change only some of them.
    if (normal.isValid()) m_normal = normal;
    if (hover.isValid()) m_hoverColor = hover;
    if (arrow.isValid()) m_arrow = arrow;
    if (text.isValid()) m_text = text;
    constexpr int kDefaultHeight = 15;
    m_font = font ? *font : FontFromRequest({QStringLiteral("Arial"), kDefaultHeight, 400});
    // A second call updates colours and m_font but not the list's font, which was set on the first
    // call.
    if (m_popup) return true;
    m_popup = new CDropWnd;
    if (!m_popup->Create(this)) return false;
    // Given a font, the list's nominal height is that font's line height; otherwise it is the
    // requested 15.
    m_popup->List()->SetListFont(&m_font, font ? QFontMetrics(m_font).height() : kDefaultHeight);
    return true;
}

void CDropBtn::ShowList() {
    if (!m_popup) return;
    CDropListBox* list = m_popup->List();
    // The height covers all rows, capped at the scaled limit; an empty list gives height 0. The
    // popup always opens below the button, with its width.
    const int height =
        std::min(list->GetCount() * list->ItemHeight(), list->ScaleHeightLimit(kPopupHeight));
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_popup->setGeometry(origin.x(), origin.y() + this->height(), width(), height);
    m_popup->show();
}

LRESULT CDropBtn::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
    if (msg != kMsgDropListSelect || !m_popup) return 0;
    const int index = static_cast<int>(wParam);
    // The item's text becomes the caption, and the parent gets a posted notice with m_notifyId and
    // the index. The index becomes the committed selection the list returns to on hide.
    if (QListWidgetItem* item = m_popup->List()->item(index)) SetWindowText(item->text());
    PostToParent(kMsgDropListSelect, static_cast<WPARAM>(m_notifyId), index);
    m_popup->List()->SetCommittedSel(index);
    update();
    return 1;
}

void CDropBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(m_hover ? m_hoverColor : m_normal);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(m_font);
    painter.setPen(m_text);
    // The arrow is as wide as 'M' in the button font, and the text area stops that width plus 6
    // pixels before the right edge.
    const int arrowWidth = QFontMetrics(m_font).horizontalAdvance(QLatin1Char('M'));
    QRect textRect = rect().adjusted(5, 0, -(arrowWidth + 6), 0);
    DrawText(painter, text(), textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    const qreal right = width() - 4, middle = height() / 2.0, arrowW = arrowWidth;
    // A downward triangle: its top edge sits a quarter of its width above the middle, ending 4
    // pixels from the right, with the tip halfway along and a quarter below.
    const QPointF arrow[] = {{right - arrowW, middle - arrowW / 4},
                             {right, middle - arrowW / 4},
                             {right - arrowW / 2, middle + arrowW / 4}};
    painter.setPen(m_arrow);
    painter.setBrush(m_arrow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPolygon(arrow, 3);
}

void CDropBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_popup) {
        // The press toggles as on the combo button: a closed popup opens, and an open one closes
        // on a press outside it.
        if (!m_popup->IsShown())
            ShowList();
        else if (!m_popup->frameGeometry().contains(event->globalPosition().toPoint()))
            m_popup->hide();
    }
    CWnd<QAbstractButton>::mousePressEvent(event);
}

void CDropBtn::mouseMoveEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint())) {
        if (!m_hover) {
            m_hover = true;
            TrackMouseEvent(-1);
            update();
        }
    } else {
        // A move reported outside the rectangle ends the hover look through OnMouseLeave.
        OnMouseLeave();
    }
    CWnd<QAbstractButton>::mouseMoveEvent(event);
}

// Off the button the hover look ends. An open popup has the pointer to itself (its opening is
// what takes the pointer off the button) and closes on its own.
void CDropBtn::OnMouseLeave() {
    if (m_popup && m_popup->IsShown()) return;
    m_hover = false;
    update();
}

/*
 * Builds the end-of-edit record on the stack and hands it to the owner synchronously through
 * SendMessage, so the pointer in lParam is valid only during that call.
 */
#include "GridNotify.h"

#include "Wnd.h"

LRESULT SendEndEditNotify(QWidget* editor, QWidget* owner, int row, int col, const QString& text,
                          UINT lastChar) {
    if (owner == nullptr) return 0;
    GridDispInfo info;
    info.hdr.hwndFrom = editor;
    info.hdr.idFrom = static_cast<UINT>(GetDlgCtrlID(editor));
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.mask = ItemMaskText | ItemMaskParam;
    info.item.row = row;
    info.item.col = col;
    info.item.text = text;
    info.item.param = static_cast<LPARAM>(lastChar);
    return SendMessage(owner, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

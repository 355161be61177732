/*
 * Loads the Chinese and English pictures when the dialog initialises, then paints the current
 * language's one at the top-left over the panel's own background.
 */
#include "EncryptionDlg.h"

#include "Artwork.h"
#include "LinkState.h"

#include <QPainter>

CEncryptionDlg::CEncryptionDlg(QWidget* parent)
    : CPanelDialog({IDD, 8, QSize(457, 278), {}, {}}, parent) {}

bool CEncryptionDlg::OnInitDialog() {
    m_pictures = CLanguageFaces(kPictureChinese, kPictureEnglish, false);
    return true;
}

void CEncryptionDlg::paintEvent(QPaintEvent* event) {
    CPanelDialog::paintEvent(event);
    const QImage& picture = Picture(g_nLanguage);
    if (!picture.isNull()) QPainter(this).drawImage(0, 0, picture);
}

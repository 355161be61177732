#pragma once

#include "PanelDialog.h"

#include "Artwork.h"

#include <QImage>

// The picture that covers the page area while the data is locked: a dimmed output page with a
// padlock and the words that the data is encrypted, in the current language, at its natural size
// from the top-left corner. It takes no input; the view creates it in its page area and only
// shows and hides it.
class CEncryptionDlg : public CPanelDialog {
public:
    static constexpr int IDD = 1134;
    static constexpr int kPictureChinese = 1135;
    static constexpr int kPictureEnglish = 1136;

    explicit CEncryptionDlg(QWidget* parent = nullptr);

    // The picture of a language (1 Chinese, 0 English); null before the dialog is created.
    const QImage& Picture(int language) const { return m_pictures.Face(language); }

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CLanguageFaces m_pictures; // drawn when first shown
};

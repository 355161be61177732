#pragma once

#include "Wnd.h"

#include <QImage>

class CxSkinButton;

// The caption view (dialog 227): two skinned buttons and a background picture. Button 1781 sends
// command 8000 and button 1837 command 8001 to the main window. Nothing in the program creates
// it, and nothing loads its picture.
class CCaptionView : public CWnd<QWidget> {
public:
    static constexpr int IDD = 227;
    static constexpr int IDC_FIRST = 1781;
    static constexpr int IDC_SECOND = 1837;
    static constexpr int ID_VIEW_FIRST = 8000;
    static constexpr int ID_VIEW_SECOND = 8001;

    explicit CCaptionView(QWidget* parent = nullptr);

    // The background picture, drawn at (0, 0); none until one is set.
    void SetBackground(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SendCommandToMainWindow(int command);

    CxSkinButton* m_btnFirst = nullptr;
    CxSkinButton* m_btnSecond = nullptr;
    QImage m_background;
};

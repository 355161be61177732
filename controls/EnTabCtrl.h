#pragma once

#include "BaseTabCtrl.h"

#include <QFont>
#include <cstdint>

// The program's tab look: tabs filled with a vertical gradient, a 3D main border and tab borders
// that depend on the tab's index, in colours made lighter or darker from a base colour.
class CEnTabCtrl : public CBaseTabCtrl {
public:
    // Custom-look flags, one value shared by every tab control.
    static constexpr uint32_t ETC_FLAT = 0x01;      // owner-drawn, draws its tab borders
    static constexpr uint32_t ETC_COLOR = 0x02;     // back tabs take the background family
    static constexpr uint32_t ETC_SELECTION = 0x04; // the selected tab is highlighted
    static constexpr uint32_t ETC_GRADIENT = 0x08;  // tabs filled with a vertical gradient
    static constexpr uint32_t ETC_BACKTABS = 0x10;  // back tabs get full borders

    explicit CEnTabCtrl(QWidget* parent = nullptr);

    static void EnableCustomLook(bool bEnable = true, uint32_t dwStyle = 0x1F);
    static uint32_t CustomLook() { return s_dwCustomLook; }

    // Each channel times the factor, truncated; the factor is kept within [0, 1].
    static QColor DarkenColor(const QColor& colour, float factor);
    // Each channel times the factor, truncated and limited to 255; a factor below 1 counts as 1.
    static QColor LightenColor(const QColor& colour, float factor);

    int LastDrawnTab() const { return m_nLastDrawn; }

protected:
    void DrawItem(const TabDrawItem& item) override;
    void DrawMainBorder(const TabDrawItem& item) override;
    void DrawItemBorder(const TabDrawItem& item) override;
    QColor GetTabColor(bool bSelected = false) override;
    QColor GetTabTextColor(bool bSelected = false) override;
    QFont ItemFont() const override { return m_fontTab; }

private:
    void FillTab(QPainter& painter, const QRect& rect, bool bSelected);

    static inline uint32_t s_dwCustomLook = 0;
    QFont m_fontTab;
    int m_nLastDrawn = 3;
};

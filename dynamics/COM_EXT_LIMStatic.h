#pragma once

#include "Wnd.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRect>

class CKTV_Data;
class CKTV_OutData;
class CNumEdit;
class CNumSpin;

// The limiter transfer curve of one output: input level across, output level up, both from
// -30 dB to +12 dB (model units 0..420, 300 is 0 dB), a straight rise up to the threshold and a
// flat line from there, with a yellow handle on the knee. The owner computes the layout, sets
// mode 3, gives the parameter set and binds a channel; in any other mode the display is blank and
// inert. The handle can be dragged up and down to set the threshold only when the owner has bound
// the threshold's level fields.
class CCOM_EXT_LIMStatic : public CWnd<QWidget> {
public:
    static constexpr int kModeCurve = 3;
    static constexpr int kScaleUnits = 420;
    static constexpr QColor kLabelColour{200, 200, 200};
    static constexpr QColor kFrameColour{0, 180, 0};
    static constexpr QColor kGridColour{21, 100, 21};
    static constexpr QColor kHandleColour{255, 255, 0};

    // The plot rectangle as left, top, right, bottom (right and bottom exclusive).
    struct Edges {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    explicit CCOM_EXT_LIMStatic(QWidget* parent = nullptr);
    ~CCOM_EXT_LIMStatic() override;

    // The plot rectangle from the current client size: inset 20, 5, 10, 15. Once, after the
    // control has its size; a later size change is not followed.
    void ComputeLayout();
    // Mode 3 also sets the scales (pixels per model unit); follows ComputeLayout.
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    void SetDataSource(CKTV_Data* data) { m_pData = data; }
    // Binds output `index` of the parameter set, copies its limiter, takes the channel's colour
    // (an index outside 0..7 keeps the colour) and draws.
    void BindChannel(int index);
    // Copies the bound output's limiter again and draws.
    void Refresh();
    // The threshold's level fields: pair A lets a drag take effect; an owner binding A binds B.
    void BindLevelControls(CNumSpin* spin, CNumEdit* edit);
    void BindLevelControls2(CNumSpin* spin, CNumEdit* edit);
    void BindRatioControl(CNumSpin* spin) { m_pRatioSpin = spin; }
    // Renders the whole picture and shows it.
    void Draw();
    // A drag of the handle to (x, y): the threshold of that height, clamped to 0..420. Nothing
    // when it equals the current one or when level pair A is not bound.
    void DragThreshold(int x, int y);
    // The compressor ratio of a point above the knee (no message calls it).
    void SetRatioFromPoint(int x, int y);

    // What the display holds, for its owner and tests.
    const Edges& PlotEdges() const { return m_plot; }
    double ScaleX() const { return m_sx; }
    double ScaleY() const { return m_sy; }
    int Threshold() const { return m_nThreshold; }
    int ChannelIndex() const { return m_nChannel; }
    QColor CurveColour() const { return m_crCurve; }
    QRect HandleRect() const { return m_rcHandle; }
    bool IsOverHandle() const { return m_bOverHandle; }
    bool IsDragging() const { return m_bDragging; }
    bool HasCapture() const { return m_bCaptured; }
    int DrawCount() const { return m_nDraws; }
    // The channel colours of channels 1..8 (the curve colours of outputs 1..8).
    static QColor ChannelColour(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CopyLimiter();
    void Render();
    void DrawLabels(QPainter& dc) const;
    void DrawGrid(QPainter& dc) const;
    void DrawCurve(QPainter& dc);
    void UpdateCursor();
    void ReleaseCapture();

    CKTV_Data* m_pData = nullptr;
    CKTV_OutData* m_pOut = nullptr;
    int m_nChannel = 0;
    int m_nThreshold = 0;
    int m_nAttack = 0;
    int m_nRelease = 0;
    Edges m_plot;
    double m_sx = 0.0;
    double m_sy = 0.0;
    QPointF m_ptOrigin;
    QPointF m_ptKnee;
    QPointF m_ptEnd;
    QRect m_rcHandle;
    int m_nMode = 0;
    QFont m_font;
    QCursor m_hoverCursor;
    bool m_bOverHandle = false;
    bool m_bDragging = false;
    bool m_bCaptured = false;
    QColor m_crCurve{0, 0, 0};
    QPointer<CNumSpin> m_pLevelSpin;
    QPointer<CNumEdit> m_pLevelEdit;
    QPointer<CNumSpin> m_pLevelSpin2;
    QPointer<CNumEdit> m_pLevelEdit2;
    QPointer<CNumSpin> m_pRatioSpin;
    QImage m_image;
    int m_nDraws = 0;
};

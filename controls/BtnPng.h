#pragma once

#include "SkinCommon.h"
#include "Wnd.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <array>

// A button whose faces are PNG images with transparency, composed once over a snapshot of what
// the parent shows behind the button, so that it looks cut out of the page. Faces: unchecked and
// checked normal, hover and pressed, disabled unchecked and checked, and optionally a Chinese set
// of six shown while the language flag is 1 (read at every paint). It never draws text and never
// changes its own check state.
class CBtnPng : public CWnd<QAbstractButton> {
public:
    // The fourteen faces, in composition order.
    enum Face : int {
        kNormal,
        kHover,
        kPressed,
        kCheckedNormal,
        kCheckedHover,
        kCheckedPressed,
        kDisabled,
        kDisabledChecked,
        kZhNormal,
        kZhHover,
        kZhPressed,
        kZhCheckedNormal,
        kZhCheckedHover,
        kZhCheckedPressed,
        kFaceCount
    };

    explicit CBtnPng(QWidget* parent = nullptr);

    void PreSubclassWindow();

    // Loads the faces from "PNG" resources. The standard normal image (and the first disabled
    // image) gives the face size, and the button takes it; an image that fails to load gives no
    // size and no face.
    void LoadStdImage(UINT normal, UINT hover, UINT pressed);
    void LoadAltImage(UINT checkedNormal, UINT checkedHover, UINT checkedPressed);
    void LoadSixImages(UINT normal, UINT hover, UINT pressed, UINT checkedNormal, UINT checkedHover,
                       UINT checkedPressed);
    void LoadDisabledImages(UINT unchecked, UINT checked);

    void SetCheck(int state);
    int GetCheck() const { return m_check; }
    void SetHover(bool on);
    bool IsHover() const { return m_hover; }
    void SetPartners(CBtnPng* first, CBtnPng* second);
    virtual void ShowWindow(int nCmdShow);
    void Repaint() { update(); }
    void EnableMoveNotify(bool on) { m_moveNotice.Enable(on); }
    // GDI+ rotate/flip value: 0..3 rotate by 90 degrees steps clockwise, 4..7 the same with a
    // horizontal flip.
    void SetRotateFlip(int value) { m_rotateFlip = value; }
    void SetTag(int tag) { m_tag = tag; }
    int GetTag() const { return m_tag; }

    // The face the current state shows.
    Face CurrentFace() const;
    bool FacesComposed() const { return m_composed; }
    QSize FaceSize() const { return m_faceSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void OnMouseHover(const QPoint& point) override;
    void OnMouseLeave() override;

private:
    void LoadImages(int first, std::initializer_list<UINT> ids);
    void TakeSize(int face);
    void ComposeFaces();
    QImage Snapshot() const;
    void UpdatePartners(bool value);

    std::array<QImage, kFaceCount> m_images;
    std::array<QImage, kFaceCount> m_faces;
    bool m_composed = false;
    bool m_sixImages = false;
    QSize m_faceSize;
    int m_rotateFlip = 0;
    int m_kind = kKindSkin;
    bool m_subclassed = false;
    int m_check = 0;
    bool m_hover = false;
    bool m_pressed = false;
    int m_tag = -1;
    CMoveNotice m_moveNotice;
    QPointer<CBtnPng> m_partners[2];
};

#pragma once

#include "PanelDialog.h"
#include "RouteMixCom.h"

#include <array>

class CKTV_Data;

// The input mixer of the current output, in the main view's page area. For now it is its
// dialog's empty panel; the view creates, places, shows and hides it.
class CMixInPutCom : public CPanelDialog {
public:
    static constexpr int IDD = 965;

    explicit CMixInPutCom(QWidget* parent = nullptr);

    void SetOwner(QWidget* owner) { m_pOwner = owner; }
    void SetData(CKTV_Data* data) { m_pData = data; }
    CKTV_Data* Data() const { return m_pData; }

    // The one-time set-up after creation.
    void InitPanel() {}
    // Refreshes the input rows from the current output's mix data; false when that fails.
    bool UpdateFromData() { return true; }
    // The language hook of the twelve output markers, in output order.
    void ApplyLanguageToMarkers();
    // Output i's marker (0..11); a current-output change calls its leave and enter hooks.
    CRouteMixCom& Marker(int i) { return m_markers[static_cast<size_t>(i)]; }
    static constexpr int kMarkers = 12;

private:
    QWidget* m_pOwner = nullptr;
    CKTV_Data* m_pData = nullptr;
    // Constructed without a parent; no window is ever made for them.
    std::array<CRouteMixCom, kMarkers> m_markers;
};

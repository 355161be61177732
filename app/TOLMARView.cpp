#include "TOLMARView.h"

#include "Settings.h"

CTOLMARView::CTOLMARView(QWidget* parent) : QWidget(parent) {
    // The firmware-update dialog starts in the documents folder until the settings say otherwise.
    m_szFolders[kUpdateFolder] = Settings::DocumentsFolder();
}

CTOLMARView::~CTOLMARView() = default;

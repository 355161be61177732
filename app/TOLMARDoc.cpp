#include "TOLMARDoc.h"

CTOLMARDoc::CTOLMARDoc() = default;

CTOLMARDoc::~CTOLMARDoc() = default;

bool CTOLMARDoc::OnNewDocument() {
    SetTitle(QString());
    return true;
}

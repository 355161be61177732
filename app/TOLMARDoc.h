#pragma once

#include "KTV_Data.h"

#include <QString>

// The program's one document. It owns the parameter set for the life of the program; the main view
// reaches the set through the document. The document loads and saves nothing through the
// framework.
class CTOLMARDoc {
public:
    static constexpr const char* kRuntimeClass = "CTOLMARDoc";

    // Builds the parameter set: the default data (InitAllData) must be in place.
    CTOLMARDoc();
    ~CTOLMARDoc();
    CTOLMARDoc(const CTOLMARDoc&) = delete;
    CTOLMARDoc& operator=(const CTOLMARDoc&) = delete;

    // A new, untitled document: the title becomes empty. Always true.
    bool OnNewDocument();

    CKTV_Data& GetData() { return m_KTVData; }
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }

private:
    CKTV_Data m_KTVData;
    QString m_strTitle;
};

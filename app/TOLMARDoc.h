#pragma once

#include "KTV_Data.h"

#include <QString>

class CArchive;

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

    // The channel-map file (124 bytes): the length byte 11 and "TOLMAR0_Map", the 16 bytes of
    // system_spk_type, then the twelve outputs' crossover records with each filter's slope before
    // its family. Storing refreshes the crossover table from the outputs first; loading fills
    // system_spk_type and the crossover table only (not the outputs). 1 on success; 0 when the
    // loaded file has another tag or ends early, and then nothing changes.
    int SaveLoadMapFile(CArchive& ar);
    void SetTitle(const QString& title) { m_strTitle = title; }

private:
    CKTV_Data m_KTVData;
    QString m_strTitle;
};

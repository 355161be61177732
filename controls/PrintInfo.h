#pragma once

#include <QRect>

// What the printing steps share about a print job: the drawing rectangle of the current step,
// the range of pages, the pages chosen to print, the page being printed and whether printing
// goes on.
class CPrintInfo {
public:
    void SetMinPage(unsigned page) { m_nMinPage = page; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
    unsigned GetMinPage() const { return m_nMinPage; }
    unsigned GetMaxPage() const { return m_nMaxPage; }
    // The pages chosen to print; until a page is chosen (0) they are the minimum and maximum.
    void SetFromPage(unsigned page) { m_nFromPage = page; }
    void SetToPage(unsigned page) { m_nToPage = page; }
    unsigned GetFromPage() const { return m_nFromPage != 0 ? m_nFromPage : m_nMinPage; }
    unsigned GetToPage() const { return m_nToPage != 0 ? m_nToPage : m_nMaxPage; }

    QRect m_rectDraw;
    unsigned m_nCurPage = 1;
    // Cleared by a job that has no further page to print.
    bool m_bContinuePrinting = true;

private:
    unsigned m_nMinPage = 1;
    // Without a page count of its own a job prints one page.
    unsigned m_nMaxPage = 1;
    unsigned m_nFromPage = 0;
    unsigned m_nToPage = 0;
};

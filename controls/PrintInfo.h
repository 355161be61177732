#pragma once

#include <QRect>

// What the printing steps share about a print job: the drawing rectangle of the current step,
// the range of pages and the page being printed.
class CPrintInfo {
public:
    void SetMinPage(unsigned page) { m_nMinPage = page; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
    unsigned GetMinPage() const { return m_nMinPage; }
    unsigned GetMaxPage() const { return m_nMaxPage; }
    unsigned GetFromPage() const { return m_nMinPage; }
    unsigned GetToPage() const { return m_nMaxPage; }

    QRect m_rectDraw;
    unsigned m_nCurPage = 1;

private:
    unsigned m_nMinPage = 1;
    // Without a page count of its own a job prints one page.
    unsigned m_nMaxPage = 1;
};

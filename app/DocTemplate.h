#pragma once

#include <QString>
#include <memory>
#include <vector>

class CChildFrame;
class CMainFrame;
class CTOLMARDoc;
class CTOLMARView;

// The document template: it makes the program's document with its child frame and main view. It
// owns the documents it made; the frames belong to the main frame.
class CDocTemplate {
public:
    CDocTemplate(int resourceId, const QString& docString);
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    int ResourceId() const { return m_nResourceId; }
    // Field `index` of the document string ('\n' separated); empty when there is none.
    QString GetDocString(int index) const;

    // Opens a new, untitled document: creates the document (OnNewDocument), a child frame of the
    // main frame holding a new main view of it, and runs the view's first update. The new frame
    // becomes the main frame's active child. nullptr when the document refuses to start.
    CTOLMARDoc* OpenDocumentFile(CMainFrame& mainFrame);

    const std::vector<std::unique_ptr<CTOLMARDoc>>& Documents() const { return m_documents; }

private:
    int m_nResourceId;
    QString m_strDocStrings;
    std::vector<std::unique_ptr<CTOLMARDoc>> m_documents;
};

/*
 * Creates the program's document, its child frame and its main view, and wires them together. The
 * template keeps ownership of every document it opened.
 */
#include "DocTemplate.h"

#include "ChildFrm.h"
#include "MainFrm.h"
#include "StartupSteps.h"
#include "TOLMARDoc.h"
#include "TOLMARView.h"

CDocTemplate::CDocTemplate(int resourceId, const QString& docString)
    : m_nResourceId(resourceId), m_strDocStrings(docString) {}

CDocTemplate::~CDocTemplate() = default;

QString CDocTemplate::GetDocString(int index) const {
    const QStringList fields = m_strDocStrings.split('\n');
    // The field is picked by index. For "a\nb", index 1 gives "b", and index 2 or -1 gives an
    // empty string.
    return index >= 0 && index < fields.size() ? fields[index] : QString();
}

CTOLMARDoc* CDocTemplate::OpenDocumentFile(CMainFrame& mainFrame) {
    auto document = std::make_unique<CTOLMARDoc>();
    // When the document refuses to start, the unique_ptr deletes it and no frame or view is made.
    if (!document->OnNewDocument()) return nullptr;
    auto* frame = new CChildFrame(mainFrame.MDIClient()); // owned by the main frame
    auto* view = new CTOLMARView(frame);                  // owned by the child frame
    MarkStartupStep("view members");
    view->SetDocument(document.get());
    frame->SetView(view);
    mainFrame.SetActiveChild(frame);
    view->OnInitialUpdate();
    // The document is stored only after the view's first update. The pointer returned stays valid
    // as long as the template.
    m_documents.push_back(std::move(document));
    return m_documents.back().get();
}

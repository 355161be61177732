#pragma once

// Printing in tests: an answerer for the print and file dialogs that prints to a PDF file, the
// page count of a PDF file, and a paint device that records the texts and lines of a page.

#include "AfxMessageBox.h"
#include "ModalSeam.h"

#include <QFile>
#include <QFileDialog>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextItem>
#include <vector>

namespace print_kit {

// Accepts the print dialog with the PDF printer on the paper given, and the output file dialog
// with the path given; cancels the dialog named in cancel ("print", "file").
inline ModalAnswerer PdfAnswerer(const QString& pdfPath, QPageSize paper = QPageSize(QPageSize::A4),
                                 const QString& cancel = {}) {
    return [=](const ModalRequest& request) -> int {
        if (auto* print = qobject_cast<QPrintDialog*>(request.dialog)) {
            if (cancel == "print") return IDCANCEL;
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setPageSize(paper);
            return IDOK;
        }
        if (auto* file = qobject_cast<QFileDialog*>(request.dialog)) {
            if (cancel == "file") return IDCANCEL;
            file->selectFile(pdfPath);
            return IDOK;
        }
        return IDCANCEL;
    };
}

// Pages of a PDF file: its page objects.
inline int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
               bytes.count("/Type /Page>") + bytes.count("/Type /Page "));
}

// A page of the size and resolution given that keeps what is drawn on it: each text line with
// its position, and each line.
class PageRecorder : public QPaintDevice {
public:
    PageRecorder(QSize size, int dpi) : m_size(size), m_dpi(dpi) {}

    struct Text {
        QPointF at;
        QString text;
    };
    std::vector<Text> texts;
    std::vector<QLineF> lines;

    bool HasText(const QString& text) const {
        for (const Text& t : texts)
            if (t.text == text) return true;
        return false;
    }
    void Clear() {
        texts.clear();
        lines.clear();
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (10 * m_dpi);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PageRecorder* page) : QPaintEngine(AllFeatures), m_page(page) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF* lines, int count) override {
            m_page->lines.insert(m_page->lines.end(), lines, lines + count);
        }
        void drawLines(const QLine* lines, int count) override {
            for (int i = 0; i < count; ++i)
                m_page->lines.push_back(QLineF(lines[i]));
        }
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            m_page->texts.push_back({at, item.text()});
        }
        Type type() const override { return User; }

    private:
        PageRecorder* m_page;
    };

    QSize m_size;
    int m_dpi;
    mutable Engine m_engine{this};
};

} // namespace print_kit

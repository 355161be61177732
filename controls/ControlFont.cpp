/*
 * Turns font requests into fonts, giving the fallback when the height is too large. The first such
 * failure is reported once.
 */
#include "ControlFont.h"

#include "AfxMessageBox.h"
#include "LinkState.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> g_bFontFailureReported{false};

void ReportFontFailure() {
    // exchange lets only the first failing call queue the message box, even from several threads.
    if (g_bFontFailureReported.exchange(true)) return;
    // A zero-delay timer shows the box from the event loop rather than inside the paint that asked
    // for the font. Language 1 picks the Chinese text.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (g_nLanguage.load() == 1)
            AfxMessageBox(QStringLiteral("字体不能创建!"), MB_OK, kCaptionPromptChinese);
        else
            AfxMessageBox(QStringLiteral("Font could not be created!"), MB_OK,
                          kCaptionPromptEnglish);
    });
}

} // namespace

QFont CreateControlFont(const FontRequest& request, const QFont& fallback) {
    // Heights count by magnitude: -1000 and 1000 pass, 1001 falls back.
    if (std::abs(request.height) <= kMaxControlFontHeight) return FontFromRequest(request);
    ReportFontFailure();
    return fallback;
}

bool ControlFontFailureReported() {
    return g_bFontFailureReported.load();
}

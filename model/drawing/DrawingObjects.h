#pragma once

#include "FontRequest.h"
#include "ProgramColors.h"

#include <QBrush>
#include <QColor>
#include <QFont>

// The drawing objects the windows share for the whole run: ten fonts, the background brush of the
// dialogs and the curve colours. Fonts and brush are empty until the start-up creates them, once a
// QGuiApplication exists and before the first window opens; they never change afterwards.

// The ten fonts, in creation order. All are "Arial", normal style, swiss family.
enum ProgramFontId : int {
    FontArial14,  // 14, normal
    FontText16,   // 16, normal: input noise and machine-preset dialogs
    FontArial108, // 108, normal
    FontPanel14,  // 14, normal: panels, gain strip, output page, boot source dialog
    FontSmall12,  // 12, normal: output page
    FontArial15,  // 15, normal
    FontBold16,   // 16, bold: owner-drawn lists, link and phase dialogs, output page
    FontLarge24,  // 24, normal: factory-reset confirmation
    FontList16,   // 16, normal: owner-drawn lists, joint link dialog
    FontHeavy16,  // 16, weight 1200 (drawn with the heaviest weight): input page
    kProgramFontCount
};

// The request each font is created from.
FontRequest ProgramFontRequest(ProgramFontId id);

// Creates the brush, and the ten fonts, each when it is first asked for. Call once at start-up,
// after the QGuiApplication.
void CreateDrawingObjects();
bool DrawingObjectsCreated();

// A program font; a default QFont until CreateDrawingObjects has run.
const QFont& ProgramFont(ProgramFontId id);

// The colour of the dialog background brush.
inline constexpr QColor kDialogBackColor{227, 228, 238};

// The solid background brush that dialogs return for their controls' background; Qt::NoBrush until
// CreateDrawingObjects has run.
const QBrush& BrushDialogBack();

// A program colour (ProgramColors.h) as a QColor.
constexpr QColor ToQColor(ArgbColor c) {
    return QColor(c.red, c.green, c.blue, c.alpha);
}
constexpr QColor ProgramQColor(int id) {
    return ToQColor(ProgramColor(id));
}

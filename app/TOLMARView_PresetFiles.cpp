#include "TOLMARView.h"

// The preset files of the preset menu. The reads and the save come with the preset-file work;
// until then each does nothing and reports failure.

int CTOLMARView::ReadPresetFile() {
    return 0;
}

int CTOLMARView::SavePresetFile() {
    return 0;
}

int CTOLMARView::ReadWholeMachineFile() {
    return 0;
}

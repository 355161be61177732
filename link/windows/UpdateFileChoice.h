#pragma once

#include <QString>
#include <functional>

class QWidget;

// The main view's choice of the firmware-update file (its BrowseUpdateFile): an open-file dialog
// for ".bin" files, owned by `owner` and starting in `folder`, the view's update folder. OK makes
// the chosen file the update file path (UpdateFilePath); when the file's extension is exactly
// "bin" (not "BIN"), its folder becomes `folder` and `saveSettings` runs (the view saves its
// DspMcu settings). Cancel changes nothing. True when a file was chosen.
bool BrowseUpdateFile(QWidget* owner, QString& folder, const std::function<void()>& saveSettings);

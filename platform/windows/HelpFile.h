#pragma once

#include <QString>
#include <functional>

// Opens a help file with the program the desktop associates with it. False when the file does not
// exist or nothing could open it.
bool OpenHelpFile(const QString& path);

// For tests: while installed, the opener is called instead of the desktop and its result taken.
using HelpFileOpener = std::function<bool(const QString& path)>;
class ScopedHelpFileOpener {
public:
    explicit ScopedHelpFileOpener(HelpFileOpener opener);
    ~ScopedHelpFileOpener();
    ScopedHelpFileOpener(const ScopedHelpFileOpener&) = delete;
    ScopedHelpFileOpener& operator=(const ScopedHelpFileOpener&) = delete;

private:
    HelpFileOpener m_previous;
};

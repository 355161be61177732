#pragma once

// The steps of the program's start, for whoever measures it (the start-up benchmark). The start
// marks the end of each step by name; each mark can also show on the error output (logging
// category dsp.startup, off unless enabled). Without either, a mark costs two tests.

// Called with the name of the step that has just ended.
using StartupObserver = void (*)(const char* step);

// Installs the observer (nullptr removes it); only while no start runs.
void SetStartupObserver(StartupObserver observer);

void MarkStartupStep(const char* step);

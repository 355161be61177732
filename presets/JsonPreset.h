#pragma once

// The preset-file object: reads and writes the single-preset and whole-machine files. The main
// view constructs and destroys it with itself.
class CJsonPreset {
public:
    CJsonPreset() = default;
};

#pragma once

#include <QLatin1String>
#include <QString>
#include <array>
#include <optional>

class CRegKey;

// The program's settings in the current user's registry: one key with the subkeys "DspMcu" (the
// firmware-update file, its folder and the language), "Line_Set", "USB" (the devices that running
// copies of the program hold) and "PC_File" (the last folders of the file dialogs).
namespace Settings {
inline constexpr QLatin1String kAppKey{"Software\\ORVEKT9Z_QGIM-AV1.00_GB2312.exe"};

// The subkeys.
inline constexpr QLatin1String kDspMcu{"DspMcu"};
inline constexpr QLatin1String kLineSet{"Line_Set"};
inline constexpr QLatin1String kUsb{"USB"};
inline constexpr QLatin1String kPcFile{"PC_File"};

// The full path of a subkey of the program's key.
QString KeyPath(QLatin1String subkey);

// "DspMcu" values.
inline constexpr QLatin1String kUpdateFileValue{"Name"};
inline constexpr QLatin1String kUpdateFolderValue{"Path"};
inline constexpr QLatin1String kLanguageValue{"Language"};
// "Line_Set" value.
inline constexpr QLatin1String kLineSetValue{"Line_Set"};
// "PC_File" values, one per file-dialog folder, in the order of the view's folder slots.
inline constexpr std::array<QLatin1String, 4> kFolderValues{
    QLatin1String("File_Path"), QLatin1String("AllFile_Path"), QLatin1String("Map_Path"),
    QLatin1String("Hex")};

// Read buffers in bytes, terminating zero included: a stored text that does not fit is not read.
inline constexpr int kUpdateFileBytes = 300;
inline constexpr int kFolderBytes = 260;
inline constexpr int kShortTextBytes = 10; // "Language" and "Line_Set"

// The line setting's value when nothing valid is stored.
inline constexpr int kDefaultLineSetting = 1;

// The user's documents folder (it need not exist).
QString DocumentsFolder();

// The text of a value when it exists and its GB18030 bytes with a terminating zero fit into
// bufferBytes; nothing otherwise.
std::optional<QString> ReadText(const CRegKey& key, const QString& name, int bufferBytes);
} // namespace Settings

// The line setting ("Line_Set"): 1 at start; the registry keeps it between runs. User-interface
// thread only.
extern int g_nLineSetting;

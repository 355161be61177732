#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <span>

class QPainter;
class QSvgRenderer;

// The program's own skin artwork. Every bitmap and PNG id that a window asks for is one row of the
// manifest (ArtworkManifest.cpp); the row names a painted style and a face state, and the face is
// drawn once from the style's SVG template (compiled in under :/res/styles) at the row's pixel
// size, with the row's caption in the current language. InstallArtwork() hands the manifest to
// the resource registry, so LoadImageFromResource serves every row. See res/README.md.

// BITMAP faces are opaque (corners take the ground of their window family, or the key colour);
// PNG faces keep their transparency.
enum class ArtKind : uint8_t { Bitmap, Png };

// The painted styles. Each has an SVG template and a palette per state (Artwork.cpp).
enum class ArtStyle : uint8_t {
    PanelButton,  // push and on/off button of the dark panels (main view, pages, strips)
    DialogButton, // push and on/off button of the light dialogs
    PanelPill,    // round-ended button with transparent corners (PNG buttons on dark pages)
    ComboFace,    // drop-down face of the dark panels: caption field, separator, arrow on the right
    ComboAlert,   // the drop-down face with a red frame (the pointer is over it)
    SvgFile,      // hand-drawn art: :/res/art/<id>.svg, scaled to the row's size
    CurveChip,    // the curve panel's output button: dark with a grey caption, a red frame under
                  // the pointer, filled with the row's accent (its output's curve colour) when on
};

// Face states; the palettes make each one clearly different.
enum class ArtState : uint8_t {
    Normal,
    Hover,
    Pressed,
    Checked,
    CheckedHover,
    CheckedPressed,
    Disabled,
    CheckedDisabled,
};

// No key colour: the BITMAP has no transparent colour.
inline constexpr uint32_t kNoKey = 0xFFFFFFFFu;

struct ArtworkRow {
    uint16_t id;
    ArtKind kind;
    uint16_t width;
    uint16_t height;
    uint32_t key; // 0xRRGGBB read back from pixel (0, 0) as the transparent colour, or kNoKey
    ArtStyle style;
    ArtState state;
    const char* zh = nullptr; // caption of a worded face (UTF-8), Chinese
    const char* en = nullptr; // the same in English; null takes the Chinese one
    uint32_t accent = 0;      // 0xRRGGBB: the face's own colour (CurveChip)
};

// Every row, in id order.
std::span<const ArtworkRow> ArtworkManifest();

// The row of id (low 16 bits) of that kind, or null.
const ArtworkRow* FindArtwork(uint32_t id, ArtKind kind);

// The resource type name of a kind ("bitmap" or "png") and back; an unknown name gives nothing.
QStringView ArtKindTypeName(ArtKind kind);
bool ArtKindFromTypeName(QStringView type, ArtKind& kind);

// Draws a row's face (language 1 Chinese, 0 English). Faces are cached: the same row and language
// give the same image.
QImage RenderArtwork(const ArtworkRow& row, int language);

// Serves the manifest through the resource registry. Safe to call more than once; the first
// QCoreApplication also installs it.
void InstallArtwork();

// A face that is plainly missing: dark red and black stripes with a frame and the id, at size.
QImage ArtworkPlaceholder(QSize size, uint32_t id);

// The face of (id, type) in the current language for a control: a null image for id 0, the
// resource when there is one, else the placeholder (at the manifest size of the id when another
// kind of it is listed, else 48 x 20).
QImage LoadFaceOrPlaceholder(uint32_t id, QStringView type);
// The same in the given language (1 Chinese, 0 English).
QImage LoadFaceOrPlaceholder(uint32_t id, QStringView type, int language);
// The size of that face, without drawing it where the manifest tells it (a face served from a
// file is read); an invalid size for id 0.
QSize FaceSizeOf(uint32_t id, QStringView type, int language);

// An opaque BITMAP face (drawn on its ground, without a key colour) that paints straight onto
// painters as its image would show there, without making the image. Invalid, painting nothing,
// for any other face (one served from a file among them).
class CFacePainter {
public:
    CFacePainter(uint32_t id, int language);
    ~CFacePainter();
    CFacePainter(const CFacePainter&) = delete;
    CFacePainter& operator=(const CFacePainter&) = delete;

    bool IsValid() const { return m_renderer != nullptr; }
    // Paints the face with its top-left corner at `at`.
    void Paint(QPainter& painter, QPoint at);

private:
    const ArtworkRow* m_row = nullptr;
    int m_language = 0;
    std::unique_ptr<QSvgRenderer> m_renderer; // the face's picture, parsed
};

// A picture in its Chinese and its English form, as a window's ground: each form is drawn the first
// time it is asked for, so a window that is built hidden, or the form of the other language, costs
// nothing until it shows. The forms are drawn as they would have been when the pair was made (in
// the language of that moment); a missing form is the placeholder, or a null image without one.
class CLanguageFaces {
public:
    CLanguageFaces() = default;
    CLanguageFaces(uint32_t chinese, uint32_t english, bool placeholder = true);

    // The form of language 1 (Chinese) or 0 (English); a null image before ids are given.
    const QImage& Face(int language) const;
    // The form of the current language.
    const QImage& Current() const;
    // Paints the form of a language (of the current one) with its top-left corner at `at`. The
    // first paints of a form that CFacePainter can paint (the window's first paint, which shows it
    // whole, and the snapshots its transparent controls take of it then) paint it straight onto
    // the painter; the image is made after them, for the repaints of small parts that follow.
    void Draw(QPainter& painter, QPoint at, int language) const;
    void Draw(QPainter& painter, QPoint at = {}) const;

private:
    uint32_t m_ids[2] = {0, 0}; // English, Chinese
    int m_language = 0;
    bool m_placeholder = true;
    mutable QImage m_faces[2];
    mutable bool m_drawn[2] = {false, false};
    // Paints straight onto the painter before the image is made: the output page's two dozen
    // speaker icons each take a snapshot of the ground at its first paint.
    static constexpr int kStraightPaints = 32;
    mutable int m_straightPaints[2] = {0, 0};
    mutable std::shared_ptr<CFacePainter> m_straight[2];
};

// The ground colour of the two window families, for faces and controls drawn beside them.
inline constexpr QColor kPanelGround{41, 44, 51};
inline constexpr QColor kDialogGround{227, 228, 238};

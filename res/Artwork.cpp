/*
 * Paints the skin faces listed in the manifest. A row's colours come from its style's state
 * palette, or from its accent for curve chips, and together with the row's size they fill the
 * tokens of an SVG template; the renderer draws it and the caption is laid over. Finish then makes
 * PNG faces keep alpha and BITMAP faces opaque on their ground, with the key colour under
 * transparent pixels. RenderArtwork caches finished faces under a mutex, and InstallArtwork
 * registers a lookup once. CFacePainter and CLanguageFaces paint opaque faces straight onto a
 * painter before making an image.
 */
#include "Artwork.h"

#include "LinkState.h"
#include "ResourceRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace {

// Colours of one face state.
struct Palette {
    // top and bottom fill the template's TOP and BOTTOM tokens; stroke is the frame unless the
    // face is an alert; text colours the caption and the drop-down arrow; shine fills SHINE and
    // the drop-down separator.
    QColor top, bottom, stroke, text, shine;
};
using StatePalettes = std::array<Palette, 8>; // indexed by ArtState

// Dark panel family, on the graph ground RGB(41,44,51); the accent is the first output colour.
constexpr StatePalettes kPanelPalettes = {{
    {{66, 71, 82}, {53, 57, 67}, {88, 95, 110}, {222, 226, 234}, {96, 103, 118}},       // normal
    {{78, 84, 97}, {63, 68, 80}, {0, 170, 246}, {255, 255, 255}, {110, 118, 134}},      // hover
    {{34, 37, 44}, {44, 48, 57}, {0, 136, 200}, {196, 202, 214}, {34, 37, 44}},         // pressed
    {{0, 146, 218}, {0, 112, 180}, {0, 170, 246}, {255, 255, 255}, {80, 196, 255}},     // checked
    {{24, 166, 238}, {0, 128, 200}, {130, 214, 255}, {255, 255, 255}, {110, 210, 255}}, // hover
    {{0, 92, 150}, {0, 110, 172}, {0, 150, 222}, {220, 236, 248}, {0, 92, 150}},        // pressed
    {{48, 51, 58}, {46, 49, 56}, {62, 66, 75}, {108, 114, 126}, {48, 51, 58}},          // disabled
    {{36, 64, 84}, {34, 58, 76}, {50, 82, 104}, {116, 138, 156}, {36, 64, 84}},         // disabled
}};

// Light dialog family, on the dialog brush RGB(227,228,238).
constexpr StatePalettes kDialogPalettes = {{
    {{250, 250, 253}, {234, 235, 243}, {150, 154, 176}, {30, 34, 44}, {255, 255, 255}},
    {{255, 255, 255}, {240, 243, 252}, {0, 120, 215}, {0, 0, 0}, {255, 255, 255}},
    {{204, 209, 226}, {218, 221, 234}, {0, 98, 186}, {20, 24, 34}, {204, 209, 226}},
    {{20, 134, 226}, {0, 104, 196}, {0, 84, 166}, {255, 255, 255}, {90, 170, 240}},
    {{44, 152, 238}, {0, 116, 210}, {0, 84, 166}, {255, 255, 255}, {120, 190, 250}},
    {{0, 86, 166}, {0, 100, 186}, {0, 70, 140}, {226, 236, 250}, {0, 86, 166}},
    {{220, 221, 229}, {220, 221, 229}, {192, 194, 207}, {152, 155, 168}, {220, 221, 229}},
    {{172, 192, 216}, {172, 192, 216}, {150, 170, 196}, {236, 240, 246}, {172, 192, 216}},
}};

// Drop-down faces: a darker field than the buttons, a white arrow.
constexpr StatePalettes kComboPalettes = {{
    {{30, 34, 41}, {38, 42, 50}, {88, 95, 110}, {255, 255, 255}, {70, 76, 90}},
    {{36, 40, 48}, {44, 48, 57}, {0, 170, 246}, {255, 255, 255}, {80, 86, 100}},
    {{24, 27, 33}, {30, 34, 41}, {0, 136, 200}, {230, 230, 230}, {60, 66, 78}},
    {{30, 34, 41}, {38, 42, 50}, {0, 170, 246}, {255, 255, 255}, {70, 76, 90}},
    {{36, 40, 48}, {44, 48, 57}, {130, 214, 255}, {255, 255, 255}, {80, 86, 100}},
    {{24, 27, 33}, {30, 34, 41}, {0, 150, 222}, {230, 230, 230}, {60, 66, 78}},
    {{44, 47, 54}, {44, 47, 54}, {62, 66, 75}, {120, 124, 134}, {56, 60, 68}},
    {{44, 47, 54}, {44, 47, 54}, {62, 66, 75}, {120, 124, 134}, {56, 60, 68}},
}};

// Replaces the palette stroke on ComboAlert faces and on a hovered CurveChip, and is also the
// frame colour of the chip's hover palette.
constexpr QColor kAlertFrame{228, 56, 56};

// SvgFile and every other style not named here take the panel palettes. CurveChip never reaches
// this function through PaletteOf.
const StatePalettes& PalettesOf(ArtStyle style) {
    switch (style) {
    case ArtStyle::DialogButton:
        return kDialogPalettes;
    case ArtStyle::ComboFace:
    case ArtStyle::ComboAlert:
        return kComboPalettes;
    default:
        return kPanelPalettes;
    }
}

// The curve chips: the panel's palette when off, a red frame under the pointer, and the row's own
// colour (its output's curve colour) when pressed or on, with a caption that reads on it.
Palette CurveChipPalette(const ArtworkRow& row) {
    // Disabled looks the same as Normal; Pressed, Checked and every other state fill with the
    // accent.
    switch (row.state) {
    case ArtState::Normal:
    case ArtState::Disabled:
        return {{52, 56, 65}, {44, 47, 55}, {72, 77, 88}, {156, 162, 176}, {62, 66, 76}};
    case ArtState::Hover:
        return {{60, 64, 74}, {50, 54, 63}, kAlertFrame, {255, 255, 255}, {72, 77, 88}};
    default: {
        const QColor accent = QColor::fromRgb(row.accent);
        // qGray weights the accent's channels, and above 150 the accent counts as light and takes
        // a near-black caption. For example, accent 0x00AAF6 gives (0·11 + 170·16 + 246·5) / 32 =
        // 123, so its caption stays white.
        const QColor text = qGray(accent.rgb()) > 150 ? QColor(24, 26, 31) : QColor(Qt::white);
        return {accent.lighter(115), accent, accent.lighter(135), text, accent.lighter(130)};
    }
    }
}

// The colours of a row's face.
Palette PaletteOf(const ArtworkRow& row) {
    if (row.style == ArtStyle::CurveChip) return CurveChipPalette(row);
    // The state's enum value indexes the eight-entry array, so ArtState must keep its order and
    // count.
    return PalettesOf(row.style)[static_cast<size_t>(row.state)];
}

QColor GroundOf(ArtStyle style) {
    return style == ArtStyle::DialogButton ? kDialogGround : kPanelGround;
}

bool IsPressedState(ArtState state) {
    return state == ArtState::Pressed || state == ArtState::CheckedPressed;
}

// Fills the {NAME} tokens of an SVG template.
QByteArray FillTemplate(QString text, const std::map<QString, QString>& tokens) {
    // Each {NAME} occurrence is replaced with its value; a token that is missing from the map
    // stays in the text as written.
    for (const auto& [name, value] : tokens)
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    return text.toUtf8();
}

QString ReadTemplate(const QString& name) {
    QFile file(QStringLiteral(":/res/styles/%1.svg").arg(name));
    // A missing or unreadable template gives an empty string, not an error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The templates of the painted styles, read once.
const QString& ButtonTemplate() {
    // Read on first use and kept for the whole run even when empty, so a missing file is never
    // retried.
    static const QString text = ReadTemplate(QStringLiteral("button"));
    return text;
}
const QString& ComboTemplate() {
    static const QString text = ReadTemplate(QStringLiteral("combo"));
    return text;
}

QString Num(double value) {
    // Two decimals keep half-pixel values exact in the SVG, such as an inset of 0.50 or a
    // separator at 79.50.
    return QString::number(value, 'f', 2);
}

// The SVG of a painted style at the row's size.
QByteArray StyleSvg(const ArtworkRow& row) {
    const Palette palette = PaletteOf(row);
    const double w = row.width, h = row.height;
    const bool alert = row.style == ArtStyle::ComboAlert ||
                       (row.style == ArtStyle::CurveChip && row.state == ArtState::Hover);
    // An alert frame is 2 px wide. Insetting by half the stroke keeps the whole stroke inside the
    // face.
    const double strokeWidth = alert ? 2.0 : 1.0;
    const double inset = strokeWidth / 2;
    // Example: a 60 x 20 PanelPill gets radius (20 - 1) / 2 = 9.5, a 60 x 20 PanelButton gets
    // min(4, 5) = 4, and a 60 x 12 one gets 3.
    const double radius = row.style == ArtStyle::PanelPill ? (h - 1) / 2 : std::min(4.0, h / 4);
    std::map<QString, QString> tokens = {
        {"W", Num(w)},
        {"H", Num(h)},
        {"INSET", Num(inset)},
        {"IW", Num(w - 2 * inset)},
        {"IH", Num(h - 2 * inset)},
        {"R", Num(radius)},
        {"SW", Num(strokeWidth)},
        {"TOP", palette.top.name()},
        {"BOTTOM", palette.bottom.name()},
        {"STROKE", alert ? kAlertFrame.name() : palette.stroke.name()},
        {"SHINE", palette.shine.name()},
        {"SHINE_X2", Num(w - radius)},
    };
    // Only the two drop-down styles use the combo template and the arrow tokens; every other
    // style, CurveChip included, uses the button template.
    if (row.style != ArtStyle::ComboFace && row.style != ArtStyle::ComboAlert)
        return FillTemplate(ButtonTemplate(), tokens);
    // The arrow sits in the last 20 pixels, which the drop-down keeps free of its caption.
    const double centre = w - 10, half = std::min(4.0, h / 5);
    // Example: a 100 x 20 face gets half = min(4, 4) = 4, the separator at x 79.5 running down to
    // y 16, and an arrow spanning x 86..94 with its tip at 90, from y 8 to 13.
    tokens.insert({{"SEP_X", Num(w - 20.5)},
                   {"SEP_Y2", Num(h - 4)},
                   {"SEPARATOR", palette.shine.name()},
                   {"ARROW", palette.text.name()},
                   {"ARROW_X0", Num(centre - half)},
                   {"ARROW_X1", Num(centre + half)},
                   {"ARROW_XM", Num(centre)},
                   {"ARROW_Y0", Num(h / 2 - half / 2)},
                   {"ARROW_Y1", Num(h / 2 + half / 2 + 1)}});
    return FillTemplate(ComboTemplate(), tokens);
}

QString CaptionOf(const ArtworkRow& row, int language) {
    // Language 1 prefers the Chinese caption and any other value the English one, each falling
    // back to the other. A row with neither gives an empty caption, and then no text is drawn.
    const char* text = language == 1 ? (row.zh ? row.zh : row.en) : (row.en ? row.en : row.zh);
    return text ? QString::fromUtf8(text) : QString();
}

void DrawCaption(QPainter& painter, const ArtworkRow& row, const QString& caption) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK SC")});
    // Half the face height, kept within 10..14 px: a 20 px face gets 10 and a 40 px face gets 14.
    font.setPixelSize(std::clamp(row.height / 2, 10, 14));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(PaletteOf(row).text);
    QRect area(0, 0, row.width, row.height);
    // Both pressed states move the caption down one pixel.
    if (IsPressedState(row.state)) area.translate(0, 1);
    painter.drawText(area, Qt::AlignCenter, caption);
}

// An opaque BITMAP without a key colour is drawn straight onto its family's ground: it needs no
// transparency, and no second full-size image.
bool DrawnOnGround(const ArtworkRow& row) {
    return row.kind == ArtKind::Bitmap && row.key == kNoKey;
}

// The row's SVG, parsed; invalid when it cannot be read.
void LoadSvg(QSvgRenderer& renderer, const ArtworkRow& row) {
    // Hand-drawn art is read from the resource named by the row's id; every other style is
    // generated from its template.
    if (row.style == ArtStyle::SvgFile)
        renderer.load(QStringLiteral(":/res/art/%1.svg").arg(row.id));
    else
        renderer.load(StyleSvg(row));
}

// Draws the parsed face with its caption onto a painter whose origin is the face's top-left corner.
void DrawSvgFace(QPainter& painter, QSvgRenderer& renderer, const ArtworkRow& row, int language) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(0, 0, row.width, row.height));
    if (const QString caption = CaptionOf(row, language); !caption.isEmpty())
        DrawCaption(painter, row, caption);
}

// The face: on its ground (DrawnOnGround), else with its transparency before the kind's finish.
QImage PaintFace(const ArtworkRow& row, int language) {
    QImage image;
    // The ground is filled first so antialiased edges blend into it; every other face starts
    // transparent for Finish.
    if (DrawnOnGround(row)) {
        image = QImage(row.width, row.height, QImage::Format_RGB32);
        image.fill(GroundOf(row.style));
    } else {
        image = QImage(row.width, row.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    QSvgRenderer renderer;
    LoadSvg(renderer, row);
    // An unparsable SVG gives the placeholder at the face's size. The placeholder is already
    // RGB32, so Finish returns it unchanged for BITMAP rows.
    if (!renderer.isValid()) return ArtworkPlaceholder(image.size(), row.id);
    QPainter painter(&image);
    DrawSvgFace(painter, renderer, row, language);
    return image;
}

// BITMAP faces are opaque on their family's ground; with a key colour every mostly transparent
// pixel takes exactly the key colour, so a mask read from pixel (0, 0) cuts the face out cleanly.
QImage Finish(const ArtworkRow& row, QImage face) {
    if (row.kind == ArtKind::Png) return face.convertToFormat(QImage::Format_ARGB32);
    // Faces drawn on their ground, and placeholders (which are not premultiplied), are already
    // final.
    if (DrawnOnGround(row) || face.format() != QImage::Format_ARGB32_Premultiplied) return face;
    QImage out(face.size(), QImage::Format_RGB32);
    out.fill(GroundOf(row.style));
    {
        QPainter painter(&out);
        painter.drawImage(0, 0, face);
    }
    // The key is made opaque, for example 0x123456 becomes 0xFF123456. Pixels under half alpha are
    // overwritten with it after the face is composed on the ground, while pixels of 128 and above
    // keep the blended colour.
    const QRgb key = 0xFF000000u | row.key;
    for (int y = 0; y < face.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(face.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < face.width(); ++x)
            if (qAlpha(from[x]) < 128) to[x] = key;
    }
    return out;
}

struct FaceCache {
    std::mutex lock;
    // The key is the id, the kind and the language form, which is 0 or 1 and always 0 for rows
    // without captions.
    std::map<std::tuple<uint16_t, ArtKind, int>, QImage> faces;
};

FaceCache& Cache() {
    static FaceCache cache;
    return cache;
}

} // namespace

const ArtworkRow* FindArtwork(uint32_t id, ArtKind kind) {
    const auto rows = ArtworkManifest();
    // Only the low 16 bits are compared, so id 0x10025 finds the row of 0x0025. lower_bound needs
    // the manifest sorted by id, and rows that share an id are scanned for the kind.
    const uint16_t wanted = static_cast<uint16_t>(id & 0xFFFF);
    auto it =
        std::lower_bound(rows.begin(), rows.end(), wanted,
                         [](const ArtworkRow& row, uint16_t value) { return row.id < value; });
    for (; it != rows.end() && it->id == wanted; ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

QStringView ArtKindTypeName(ArtKind kind) {
    return kind == ArtKind::Png ? u"png" : u"bitmap";
}

bool ArtKindFromTypeName(QStringView type, ArtKind& kind) {
    for (ArtKind candidate : {ArtKind::Bitmap, ArtKind::Png}) {
        // The comparison ignores case, so "BITMAP" and "Png" match as well.
        if (type.compare(ArtKindTypeName(candidate), Qt::CaseInsensitive) == 0) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

QImage RenderArtwork(const ArtworkRow& row, int language) {
    // Every language other than 1 maps to form 0, and a row without captions uses form 0 in both
    // languages, so it is painted and cached only once.
    const int worded = row.zh || row.en ? (language == 1 ? 1 : 0) : 0;
    const auto key = std::make_tuple(row.id, row.kind, worded);
    FaceCache& cache = Cache();
    {
        std::lock_guard lock(cache.lock);
        if (auto it = cache.faces.find(key); it != cache.faces.end()) return it->second;
    }
    // Painting happens outside the lock so other lookups are not held up. Two threads may both
    // paint the same face, and try_emplace keeps the first stored image and returns it to both.
    QImage face = Finish(row, PaintFace(row, worded));
    std::lock_guard lock(cache.lock);
    return cache.faces.try_emplace(key, face).first->second;
}

void InstallArtwork() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Unknown type names and ids without a manifest row give nullopt; a found row is served
        // through the cache.
        ResourceRegistry::Instance().SetImageSource(
            [](uint16_t id, const QString& type, int language) -> std::optional<QImage> {
                ArtKind kind;
                if (!ArtKindFromTypeName(type, kind)) return std::nullopt;
                const ArtworkRow* row = FindArtwork(id, kind);
                if (!row) return std::nullopt;
                return RenderArtwork(*row, language);
            });
    });
}
// Runs once the first QCoreApplication exists; call_once turns every later call of InstallArtwork
// into a no-op.
Q_COREAPP_STARTUP_FUNCTION(InstallArtwork)

QImage ArtworkPlaceholder(QSize size, uint32_t id) {
    // The size is at least 1 x 1, so an empty size still yields a paintable image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(QColor(96, 0, 24));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    // The diagonals are 8 px apart and start one height to the left, so the stripes also cover the
    // left corner.
    for (int x = -image.height(); x < image.width(); x += 8)
        painter.drawLine(x, image.height(), x + image.height(), 0);
    painter.setPen(QColor(255, 72, 96));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::clamp(image.height() - 6, 8, 12));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(id & 0xFFFF));
    return image;
}

namespace {

// The face of (id, type) in a language, or the placeholder when asked for.
QImage LoadFace(uint32_t id, QStringView type, int language, bool placeholder) {
    // Id 0 means no face and gives a null image without touching the registry.
    if (id == 0) return {};
    // Installing here as well lets a lookup made before the start-up hook still find the manifest.
    InstallArtwork();
    if (auto image = ResourceRegistry::Instance().Load(id, type, language);
        image && !image->isNull())
        return std::move(*image);
    if (!placeholder) return {};
    QSize size(48, 20);
    // The loop does not stop at a match, so a PNG row of the id overrides the size of a BITMAP
    // row.
    for (ArtKind kind : {ArtKind::Bitmap, ArtKind::Png})
        if (const ArtworkRow* row = FindArtwork(id, kind)) size = QSize(row->width, row->height);
    return ArtworkPlaceholder(size, id);
}

} // namespace

QImage LoadFaceOrPlaceholder(uint32_t id, QStringView type) {
    return LoadFace(id, type, g_nLanguage.load(), true);
}

QImage LoadFaceOrPlaceholder(uint32_t id, QStringView type, int language) {
    return LoadFace(id, type, language, true);
}

QSize FaceSizeOf(uint32_t id, QStringView type, int language) {
    if (id == 0) return {};
    ArtKind kind;
    const ArtworkRow* row = ArtKindFromTypeName(type, kind) ? FindArtwork(id, kind) : nullptr;
    // A registry entry for the id may be a file, so that face is loaded to learn its size, and an
    // id without a row gets the placeholder's size the same way. Otherwise the manifest size
    // answers without painting.
    if (!row || ResourceRegistry::Instance().Lookup(id, type, language))
        return LoadFace(id, type, language, true).size();
    return {row->width, row->height};
}

CFacePainter::CFacePainter(uint32_t id, int language) {
    InstallArtwork();
    const ArtworkRow* row = FindArtwork(id, ArtKind::Bitmap);
    // Only faces drawn on their ground qualify, since Paint fills the ground itself and needs no
    // Finish. A registry entry for the id leaves the painter invalid.
    if (!row || !DrawnOnGround(*row) ||
        ResourceRegistry::Instance().Lookup(id, u"bitmap", language))
        return;
    auto renderer = std::make_unique<QSvgRenderer>();
    LoadSvg(*renderer, *row);
    if (!renderer->isValid()) return;
    m_row = row;
    // Rows without captions use language 0, matching the form that RenderArtwork caches them
    // under.
    m_language = row->zh || row->en ? language : 0;
    m_renderer = std::move(renderer);
}

CFacePainter::~CFacePainter() = default;

void CFacePainter::Paint(QPainter& painter, QPoint at) {
    if (!IsValid()) return;
    const QRect face(0, 0, m_row->width, m_row->height);
    painter.save();
    painter.translate(at);
    // Clipping keeps the SVG and the caption within the row's size, as the image would be.
    painter.setClipRect(face, Qt::IntersectClip);
    painter.fillRect(face, GroundOf(m_row->style));
    DrawSvgFace(painter, *m_renderer, *m_row, m_language);
    painter.restore();
}

CLanguageFaces::CLanguageFaces(uint32_t chinese, uint32_t english, bool placeholder)
    : m_ids{english, chinese}, m_language(g_nLanguage.load()), m_placeholder(placeholder) {}

const QImage& CLanguageFaces::Face(int language) const {
    const size_t form = language == 1 ? 1 : 0;
    if (!m_drawn[form]) {
        // The load uses m_language, the language at construction; the form only chooses the id.
        m_faces[form] = LoadFace(m_ids[form], u"bitmap", m_language, m_placeholder);
        m_drawn[form] = true;
    }
    return m_faces[form];
}

const QImage& CLanguageFaces::Current() const {
    return Face(g_nLanguage.load());
}

void CLanguageFaces::Draw(QPainter& painter, QPoint at, int language) const {
    const size_t form = language == 1 ? 1 : 0;
    // While no image has been made, each form paints straight through CFacePainter up to
    // kStraightPaints times, keeping one painter between those paints.
    if (!m_drawn[form] && m_straightPaints[form] < kStraightPaints) {
        ++m_straightPaints[form];
        if (!m_straight[form])
            m_straight[form] = std::make_shared<CFacePainter>(m_ids[form], m_language);
        if (m_straight[form]->IsValid()) {
            m_straight[form]->Paint(painter, at);
            return;
        }
    }
    // Once the count is spent, the image exists or the painter proved invalid, the painter is
    // released and the image is drawn, loaded on first need.
    m_straight[form].reset();
    painter.drawImage(at, Face(language));
}

void CLanguageFaces::Draw(QPainter& painter, QPoint at) const {
    Draw(painter, at, g_nLanguage.load());
}

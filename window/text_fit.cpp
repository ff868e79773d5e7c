// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "text_fit.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSysInfo>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavrelo {

ink::Mask MaskOf(const QImage &image)
{
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    // A pixel is a native-endian 32-bit word, alpha in its high byte.
    constexpr int alpha = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    return {image.constBits() + alpha, image.width(), image.height(), image.bytesPerLine(), 4};
}

namespace {

// Transparent pictures drawn one after another in one piece of memory: a
// fit draws up to a few hundred device px square several times, and fresh
// memory for each costs more than the drawing.
class Canvas {
public:
    // A transparent picture of the size, valid until the next call.
    QImage &Clear(QSize deviceSize)
    {
        const auto bytes =
            static_cast<std::size_t>(deviceSize.width()) * static_cast<std::size_t>(deviceSize.height()) * 4;
        if (memory_.size() < bytes) {
            memory_.resize(bytes);
        }
        image_ = QImage(memory_.data(), deviceSize.width(), deviceSize.height(), deviceSize.width() * 4,
                        QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        return image_;
    }
    const QImage &Last() const { return image_; }

private:
    std::vector<uchar> memory_;
    QImage image_;
};

// Bold asked of a face that has no bold of its own: the bold font is drawn
// from the same font file as the regular one. Known once per face and
// weight, whatever the size: finding a face at a size costs a fontconfig
// match and a FreeType face.
bool IsSyntheticBold(const QFont &font)
{
    if (font.weight() < QFont::DemiBold) {
        return false;
    }
    static QHash<QString, bool> known;
    const QString key = font.families().join(QLatin1Char('\n')) + QLatin1Char('\n') + font.family()
                        + QLatin1Char('\n') + QString::number(font.weight())
                        + QString::number(int(font.style()));
    const auto found = known.constFind(key);
    if (found != known.constEnd()) {
        return *found;
    }
    QFont regular = font;
    regular.setWeight(QFont::Normal);
    const QByteArray head = QRawFont::fromFont(font).fontTable("head");
    const bool synthetic = !head.isEmpty() && head == QRawFont::fromFont(regular).fontTable("head");
    known.insert(key, synthetic);
    return synthetic;
}

// The regular faces of families, each found once at one size and resized
// for the others.
class RegularFaces {
public:
    QRawFont At(const QString &family, int pixelSize)
    {
        auto face = found_.find(family);
        if (face == found_.end()) {
            QFont regular(family);
            regular.setPixelSize(pixelSize);
            face = found_.insert(family, QRawFont::fromFont(regular));
        }
        QRawFont sized = *face;
        if (sized.pixelSize() != pixelSize) {
            sized.setPixelSize(pixelSize);
        }
        return sized;
    }

private:
    QHash<QString, QRawFont> found_;
};

// Text as a font draws it: its string, or its glyphs already shaped and
// placed from the baseline origin (for a smaller size of the font: the faces
// of the shaped glyphs at that size, which a text does not need fontconfig to
// find again).
struct Text {
    const QString &string;
    const QFont &font;
    QList<QGlyphRun> glyphs;    // empty: the string in the font
    RegularFaces *regularFaces; // for bold drawn from the regular outlines
};

QList<QGlyphRun> Shape(const QString &string, const QFont &font);

// Draws text with its baseline origin at device pixel offset + baseline * dpr:
// scaled as on a screen of that ratio, and placed by whole device pixels so
// that the picture does not depend on where it lands. Bold in a face without
// a bold of its own is drawn as the regular outlines widened by a twenty-fourth
// of the pixel size, as FreeType emboldens glyphs, at every size (Qt 6's
// FreeType engine emboldens only glyphs it caches, below 64 px, and draws
// larger ones regular; its Windows engine differs again).
void Draw(QImage &image, const Text &text, QPointF baseline, qreal dpr, QPoint offset)
{
    QPainter painter(&image);
    painter.translate(offset);
    painter.scale(dpr, dpr);
    painter.setPen(Qt::black);
    if (!IsSyntheticBold(text.font)) {
        if (text.glyphs.isEmpty()) {
            painter.setFont(text.font);
            painter.drawText(baseline, text.string);
            return;
        }
        for (const QGlyphRun &run : text.glyphs) {
            painter.drawGlyphRun(baseline, run);
        }
        return;
    }
    // The glyphs as the bold font places them, in the regular outlines (a raw
    // font of the bold one is already widened below 64 px).
    QPainterPath outline;
    const QList<QGlyphRun> runs = text.glyphs.isEmpty() ? Shape(text.string, text.font) : text.glyphs;
    for (const QGlyphRun &run : runs) {
        const QRawFont face = text.regularFaces->At(run.rawFont().familyName(), text.font.pixelSize());
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            outline.addPath(face.pathForGlyph(glyphs[g]).translated(baseline + positions.value(g)));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, Qt::black);
    // Square corners stay square; sharper ones are cut short, as FreeType's are.
    QPen widen(Qt::black, text.font.pixelSize() / 24.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    widen.setMiterLimit(0.75);
    painter.strokePath(outline, widen);
}

// The string's glyphs as the font shapes them in one line, placed from the
// baseline origin.
QList<QGlyphRun> Shape(const QString &string, const QFont &font)
{
    QTextLayout layout(string, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        return {};
    }
    QList<QGlyphRun> runs = layout.glyphRuns();
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions) {
            position.ry() -= line.ascent();
        }
        run.setPositions(positions);
    }
    return runs;
}

// The same glyphs in their faces at another pixel size, placed left to right
// by their advances at that size; advance: where the next glyph would go.
// Empty where a face cannot be had at that size.
QList<QGlyphRun> Resize(const QList<QGlyphRun> &runs, int pixelSize, qreal &advance)
{
    struct Glyph {
        qreal x; // where it was shaped
        qsizetype run;
        qreal advance;
    };
    QList<Glyph> order;
    QList<QGlyphRun> resized;
    QList<QList<QPointF>> positions;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        QRawFont face = runs[r].rawFont();
        face.setPixelSize(pixelSize);
        if (!face.isValid()) {
            return {};
        }
        const QList<quint32> glyphs = runs[r].glyphIndexes();
        const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
        const QList<QPointF> shapedAt = runs[r].positions();
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            order.append({shapedAt.value(g).x(), r, advances.value(g).x()});
        }
        QGlyphRun sized;
        sized.setRawFont(face);
        sized.setGlyphIndexes(glyphs);
        resized.append(sized);
        positions.append(QList<QPointF>());
    }
    std::stable_sort(order.begin(), order.end(), [](const Glyph &a, const Glyph &b) { return a.x < b.x; });
    qreal x = 0;
    for (const Glyph &glyph : std::as_const(order)) {
        positions[glyph.run].append(QPointF(x, 0));
        x += glyph.advance;
    }
    for (qsizetype r = 0; r < resized.size(); ++r) {
        resized[r].setPositions(positions[r]);
    }
    advance = x;
    return resized;
}

// Bounding box of every pixel of ink.
QRect InkOf(const QImage &image)
{
    const ink::Box box = ink::InkBox(MaskOf(image));
    return box.Empty() ? QRect() : QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom));
}

// Text drawn at baseline (logical px) on a canvas reaching margin logical px
// beyond the glyphs' box: its ink in device px relative to the same origin,
// and where that ink lies on the canvas; also whether the ink reached the
// canvas's edge.
QRect DrawInk(const Text &text, QPointF baseline, qreal dpr, const QRectF &box, qreal margin, Canvas &canvas,
              QRect &onCanvas, bool &atEdge)
{
    const QRect area = QRectF(box.topLeft() * dpr, box.size() * dpr)
                           .adjusted(-margin * dpr, -margin * dpr, margin * dpr, margin * dpr)
                           .toAlignedRect();
    QImage &image = canvas.Clear(area.size());
    Draw(image, text, baseline, dpr, -area.topLeft());
    onCanvas = InkOf(image);
    atEdge = !onCanvas.isNull() && !image.rect().adjusted(1, 1, -1, -1).contains(onCanvas);
    return onCanvas.isNull() ? QRect() : onCanvas.translated(area.topLeft());
}

// Text drawn at baseline (logical px): its ink in device px relative to the
// same origin, and where that ink lies on the canvas. Ink strays past the
// glyphs' box by a pixel or two of antialiasing and hinting, and synthetic
// bold by more; a canvas a little larger than the box catches it, and where
// the ink reaches that canvas's edge it is drawn again on a canvas a quarter
// of the line height larger on every side.
QRect MeasureInk(const Text &text, int pixelSize, QPointF baseline, qreal dpr, Canvas &canvas,
                 QRect &onCanvas)
{
    QRectF box;
    if (text.glyphs.isEmpty()) {
        box = QFontMetricsF(text.font).tightBoundingRect(text.string);
    }
    for (const QGlyphRun &run : text.glyphs) {
        box = box.united(run.boundingRect());
    }
    box.translate(baseline);
    bool atEdge = false;
    const QRect ink = DrawInk(text, baseline, dpr, box, 3 + pixelSize / 16.0, canvas, onCanvas, atEdge);
    if (!atEdge) {
        return ink;
    }
    return DrawInk(text, baseline, dpr, box, pixelSize * 0.3 + 2, canvas, onCanvas, atEdge);
}

TextFit Fit(const QString &text, const QFont &font, Qt::Alignment alignment, QSize size, qreal dpr)
{
    const double width = std::floor(size.width() * dpr);
    const double height = std::floor(size.height() * dpr);
    const ink::Alignment placing =
        (alignment & Qt::AlignVCenter) ? ink::Alignment::Middle : ink::Alignment::Top;

    int pixelSize = font.pixelSize();
    TextFit fit{font, {}, {}, {}, {}};
    // Shaped at the requested size once a smaller one is needed.
    QList<QGlyphRun> shaped;
    QRawFont primary;
    RegularFaces regularFaces;
    Canvas canvas;
    QRect onCanvas;
    while (pixelSize > 0) {
        fit.font.setPixelSize(pixelSize);
        Text drawn{text, fit.font, {}, &regularFaces};
        qreal advance = 0;
        fit.ink = QRect();
        if (pixelSize != font.pixelSize()) {
            if (shaped.isEmpty()) {
                shaped = Shape(text, font);
                primary = QRawFont::fromFont(font);
            }
            drawn.glyphs = Resize(shaped, pixelSize, advance);
            QRawFont sized = primary;
            sized.setPixelSize(pixelSize);
            if (!drawn.glyphs.isEmpty() && sized.isValid()) {
                const qreal left = (alignment & Qt::AlignHCenter) ? (size.width() - advance) / 2 : 0.0;
                fit.baseline = QPointF(left, sized.ascent());
                fit.ink = MeasureInk(drawn, pixelSize, fit.baseline, dpr, canvas, onCanvas);
            }
        }
        // The text in a font of this size: the requested size, and any size
        // the glyphs could not be drawn at (Qt 6.11 draws nothing from them).
        if (drawn.glyphs.isEmpty() || fit.ink.isNull()) {
            drawn.glyphs.clear();
            const QFontMetricsF metrics(fit.font);
            const qreal left =
                (alignment & Qt::AlignHCenter) ? (size.width() - metrics.horizontalAdvance(text)) / 2 : 0.0;
            fit.baseline = QPointF(left, metrics.ascent());
            fit.ink = MeasureInk(drawn, pixelSize, fit.baseline, dpr, canvas, onCanvas);
        }
        if (fit.ink.isNull()) {
            return fit;
        }

        const ink::Edges edges{double(fit.ink.left()), double(fit.ink.top()), double(fit.ink.right() + 1),
                               double(fit.ink.bottom() + 1)};
        const ink::Placement placement = ink::Place(edges, width, height, placing);
        if (placement.fits) {
            fit.mask = canvas.Last().copy(onCanvas);
            fit.mask.setDevicePixelRatio(dpr);
            const QPoint shift(static_cast<int>(std::floor(placement.dx)),
                               static_cast<int>(std::floor(placement.dy)));
            fit.baseline += QPointF(shift) / dpr;
            fit.ink.translate(shift);
            return fit;
        }
        pixelSize = static_cast<int>(ink::SmallerSize(pixelSize, placement.scale, 1));
    }
    // Too large at every size: the smallest tried.
    fit.mask = canvas.Last().copy(onCanvas);
    fit.mask.setDevicePixelRatio(dpr);
    return fit;
}

} // namespace

TextFit FitText(const QString &text, const QFont &font, Qt::Alignment alignment, QSize size, qreal dpr)
{
    TextFit fit = Fit(text, font, alignment, size, dpr);
    // At the size asked for, whose face is already found.
    fit.family = QFontInfo(font).family();
    return fit;
}

const TextFit &FitCache::Get(const QString &text, const QFont &font, Qt::Alignment alignment, QSize size,
                             qreal dpr)
{
    const Request request{text, font, alignment, size, dpr};
    if (fit_ && request == request_) {
        return *fit_;
    }
    fit_ = FitText(text, font, alignment, size, dpr);
    request_ = request;
    return *fit_;
}

} // namespace kavrelo

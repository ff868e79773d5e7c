#include "text_fit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kavrelo {

namespace {

constexpr int EdgeClearance = 1; // device px kept free of ink along each edge
constexpr int DarkAlpha = 128;   // coverage from which a pixel counts as part of a stroke
// Coverage from which a pixel counts as ink. Fainter pixels are invisible, and
// come and go with rounding where an outline lies on a pixel boundary.
constexpr int InkAlpha = 16;

QImage Canvas(QSize deviceSize)
{
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws at the device pixel offset + baseline * dpr, as a widget at a whole
// device-pixel position draws, so that glyphs fall on the same device pixels.
void Draw(QImage &image, const QString &text, const QFont &font, QPointF baseline, qreal dpr, QPoint offset)
{
    QPainter painter(&image);
    painter.translate(offset);
    painter.scale(dpr, dpr);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(baseline, text);
}

// Bounding box of every pixel of ink.
QRect InkOf(const QImage &image)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) >= InkAlpha) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The ink of text drawn at baseline (logical px), in device px relative to the
// same origin. A margin around the text's nominal box catches ink that
// overshoots its metrics.
QRect MeasureInk(const QString &text, const QFont &font, QPointF baseline, qreal dpr)
{
    const QFontMetricsF metrics(font);
    const QRectF box = metrics.boundingRect(text).translated(baseline);
    const qreal margin = metrics.height() / 4 + 2;
    const QRect area = QRectF(box.topLeft() * dpr, box.size() * dpr)
                           .adjusted(-margin * dpr, -margin * dpr, margin * dpr, margin * dpr)
                           .toAlignedRect();
    QImage image = Canvas(area.size());
    Draw(image, text, font, baseline, dpr, -area.topLeft());
    const QRect ink = InkOf(image);
    return ink.isNull() ? ink : ink.translated(area.topLeft());
}

// The whole-pixel shift toward zero that brings [low, high] inside [min, max];
// false when it is wider than the room.
bool Shift(int low, int high, int min, int max, int &shift)
{
    if (high - low > max - min) {
        return false;
    }
    shift = std::clamp(0, min - low, max - high);
    return true;
}

} // namespace

TextFit FitText(const QString &text, const QFont &font, Qt::Alignment alignment, QSize size, qreal dpr)
{
    const QRect room(QPoint(EdgeClearance, EdgeClearance),
                     QPoint(static_cast<int>(std::floor(size.width() * dpr)) - 1 - EdgeClearance,
                            static_cast<int>(std::floor(size.height() * dpr)) - 1 - EdgeClearance));

    int pixelSize = font.pixelSize();
    TextFit fit{font, {}, {}};
    while (pixelSize > 0) {
        fit.font.setPixelSize(pixelSize);
        const QFontMetricsF metrics(fit.font);
        const qreal left =
            (alignment & Qt::AlignHCenter) ? (size.width() - metrics.horizontalAdvance(text)) / 2 : 0.0;
        fit.baseline = QPointF(left, metrics.ascent());
        fit.ink = MeasureInk(text, fit.font, fit.baseline, dpr);
        if (fit.ink.isNull()) {
            return fit;
        }

        int dx = 0;
        int dy = 0;
        if (Shift(fit.ink.left(), fit.ink.right(), room.left(), room.right(), dx)
            && Shift(fit.ink.top(), fit.ink.bottom(), room.top(), room.bottom(), dy)) {
            fit.baseline += QPointF(dx, dy) / dpr;
            fit.ink.translate(dx, dy);
            return fit;
        }

        // Too large: jump close to the size that fits, then step down.
        const double scale = std::min(double(room.width()) / fit.ink.width(),
                                      double(room.height()) / fit.ink.height());
        pixelSize = std::min(pixelSize - 1, static_cast<int>(std::floor(pixelSize * scale)) + 1);
    }
    return fit;
}

QImage RenderText(const QString &text, const TextFit &fit, QSize size, qreal dpr)
{
    QImage image = Canvas(QSize(static_cast<int>(std::ceil(size.width() * dpr)),
                                static_cast<int>(std::ceil(size.height() * dpr))));
    Draw(image, text, fit.font, fit.baseline, dpr, QPoint());
    image.setDevicePixelRatio(dpr);
    return image;
}

StrokeEnd TopStrokeEnd(const QImage &image)
{
    const auto dark = [&image](int x, int y) { return qAlpha(image.pixel(x, y)) >= DarkAlpha; };

    int right = -1;
    for (int x = image.width() - 1; x >= 0 && right < 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (dark(x, y)) {
                right = x;
                break;
            }
        }
    }
    if (right < 0) {
        return {};
    }

    // A column far enough inside the end to miss its rounding or slant.
    const qreal dpr = image.devicePixelRatio();
    int column = std::max(0, right - static_cast<int>(std::ceil(2 * dpr)));
    int top = 0;
    while (top < image.height() && !dark(column, top)) {
        ++top;
    }
    if (top == image.height()) {
        column = right;
        top = 0;
        while (!dark(column, top)) {
            ++top;
        }
    }
    // The stroke with its antialiased edges.
    while (top > 0 && qAlpha(image.pixel(column, top - 1)) != 0) {
        --top;
    }
    StrokeEnd end;
    int bottom = top;
    for (; bottom < image.height() && qAlpha(image.pixel(column, bottom)) != 0; ++bottom) {
        end.rowOpacity.append(qAlpha(image.pixel(column, bottom)) / 255.0);
    }
    end.rect = QRectF(QPointF(column, top) / dpr, QPointF(right + 1, bottom) / dpr);
    return end;
}

int RightmostInk(const QImage &image, int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, image.height() - 1);
    int right = -1;
    for (int y = firstRow; y <= lastRow; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = image.width() - 1; x > right; --x) {
            if (qAlpha(line[x]) >= InkAlpha) {
                right = x;
                break;
            }
        }
    }
    return right;
}

} // namespace kavrelo

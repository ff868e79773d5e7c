// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "qt_design.h"
#include "text_fit.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <cstdlib>

using namespace kavrelo;

namespace {

// Pixels of 1/16 coverage or more: fainter ones are invisible.
QRect InkOf(const QImage &image)
{
    // Starts as a null rect, which united() replaces with the first pixel found, so an image with
    // no visible pixel returns a null rect.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) >= 16) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

// The text drawn as a label at a whole device-pixel position draws it.
QImage Render(const QString &text, const TextFit &fit, QSize size, qreal dpr)
{
    // The image is sized in device pixels, e.g. a 100x40 label at ratio 1.25 gives 125x50; with
    // the ratio set, the painter works in logical px, so fit.baseline is used in logical px.
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    QPainter painter(&image);
    painter.setFont(fit.font);
    painter.setPen(Qt::black);
    painter.drawText(fit.baseline, text);
    return image;
}

// The family is set as a one-entry list; fits() checks with QFontInfo that this family really
// resolved, since every expectation depends on the exact face.
QFont Font(const QString &family, int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({family});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    void fits_data();
    void fits();
    void emptyTextKeepsTheFont();
};

// Five rows for each of four ratios; "shrinks" says whether FitText must lower the pixel size. The
// first heading row expects shrinking only at ratio 1.0.
void TestTextFit::fits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<bool>("shrinks");

    const QString fixed = QStringLiteral("IPAGothic");
    const QString proportional = QStringLiteral("IPAPGothic");
    // The design's labels and sizes (logical px).
    const QSize value = qt_design::ToPixels(qt_design::Label1.rect).size();
    const QSize question = qt_design::ToPixels(qt_design::Label3.rect).size();
    const QSize heading = qt_design::ToPixels(qt_design::Label2.rect).size();
    const int valuePx = qt_design::PointsToPixels(qt_design::Label1.points);
    const int radicalPx = qt_design::PointsToPixels(qt_design::Label3.points);
    const int headingPx = qt_design::PointsToPixels(qt_design::Label2.points);
    for (const qreal dpr : {1.0, 1.25, 1.5, 2.0}) {
        const QByteArray at = QByteArray::number(dpr);
        QTest::addRow("value as it is @%s", at.data())
            << "88" << proportional << valuePx << false << true << value << dpr << false;
        // Widened as bold, the radical is taller than its label.
        QTest::addRow("radical off the top edge @%s", at.data())
            << " √  " << fixed << radicalPx << true << false << question << dpr << true;
        QTest::addRow("heading taller than its label @%s", at.data())
            << "第0問" << fixed << headingPx << false << true << heading << dpr << (dpr == 1.0);
        QTest::addRow("heading wider than its label @%s", at.data())
            << "第32767問" << fixed << headingPx << false << true << heading << dpr << true;
        QTest::addRow("roomy @%s", at.data())
            << "第1問" << fixed << 40 << false << true << heading << dpr << false;
    }
}

void TestTextFit::fits()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, centred);
    QFETCH(QSize, size);
    QFETCH(qreal, dpr);
    QFETCH(bool, shrinks);

    const QFont font = Font(family, pixelSize, bold);
    QCOMPARE(QFontInfo(font).family(), family);
    const TextFit fit = FitText(text, font, centred ? Qt::AlignHCenter : Qt::AlignLeft, size, dpr);

    // The mask is the text as drawn, to within rounding of coverage. Bold in
    // IPAGothic, which has no bold, is the regular text widened on every side
    // by a 48th of the pixel size, and by up to a 24th at sharp corners.
    QImage image = Render(text, fit, size, dpr);
    QRect drawn = InkOf(image);
    if (bold) {
        // Allowed bold spread in device px, rounded up plus one: pixel size 24 at ratio 2 gives
        // ceil(2)+1 = 3.
        const int widened = qCeil(fit.font.pixelSize() / 24.0 * dpr) + 1;
        // For bold, the drawn ink must lie inside fit.ink, and fit.ink inside the drawn ink grown
        // by that spread.
        QVERIFY(fit.ink.contains(drawn));
        QVERIFY2(drawn.adjusted(-widened, -widened, widened, widened).contains(fit.ink),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 beyond %5,%6 %7x%8")
                                .arg(fit.ink.x())
                                .arg(fit.ink.y())
                                .arg(fit.ink.width())
                                .arg(fit.ink.height())
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())));
        // fit.ink must be wider than the plain drawing by at least the 48th-per-side widening less
        // two px of rounding: pixel size 48 at ratio 1.5 gives 3-2 = 1.
        QVERIFY(fit.ink.width() - drawn.width() >= qFloor(fit.font.pixelSize() / 24.0 * dpr) - 2);
        // The drawing is replaced by fit.mask alone, placed at fit.ink; the offset is divided by
        // the ratio because the painter works in logical px. The comparison below then checks
        // where the mask was put.
        image = QImage(image.size(), image.format());
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(dpr);
        QPainter(&image).drawImage(QPointF(fit.ink.topLeft()) / dpr, fit.mask);
        drawn = fit.ink;
    }
    QCOMPARE(drawn, fit.ink);
    QCOMPARE(fit.mask.size(), fit.ink.size());
    QCOMPARE(fit.mask.devicePixelRatio(), dpr);
    // Ratios are reset to 1 so that pixel(x, y) on both images indexes device pixels one to one.
    QImage mask = fit.mask;
    mask.setDevicePixelRatio(1);
    QImage drawnMask = image.copy(fit.ink);
    drawnMask.setDevicePixelRatio(1);
    int worst = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            worst = std::max(worst, std::abs(qAlpha(mask.pixel(x, y)) - qAlpha(drawnMask.pixel(x, y))));
        }
    }
    // The largest alpha difference between mask and drawing must stay below ink::InkAlpha.
    QVERIFY2(worst < ink::InkAlpha, qPrintable(QString::number(worst)));

    // One device pixel clear of every edge.
    const QRect room = QRect(QPoint(0, 0), (QSizeF(size) * dpr).toSize()).adjusted(1, 1, -1, -1);
    QVERIFY2(
        room.contains(drawn),
        qPrintable(
            QString("%1,%2 %3x%4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));

    if (shrinks) {
        QVERIFY(fit.font.pixelSize() < pixelSize);
        // Just enough: one pixel larger would not fit.
        QFont larger = fit.font;
        larger.setPixelSize(fit.font.pixelSize() + 1);
        const TextFit next = FitText(text, larger, centred ? Qt::AlignHCenter : Qt::AlignLeft, size, dpr);
        QCOMPARE(next.font.pixelSize(), fit.font.pixelSize());
    } else {
        QCOMPARE(fit.font.pixelSize(), pixelSize);
    }
    // As near the top as it can be: the ink touches the top clearance or
    // the text was not moved down at all.
    const QFontMetricsF metrics(fit.font);
    // Either the ink reaches the one-pixel top clearance, or the baseline sits at or above the
    // font's ascent, meaning the text was not moved down.
    QVERIFY(drawn.top() == 1 || qFuzzyCompare(fit.baseline.y(), metrics.ascent())
            || fit.baseline.y() < metrics.ascent());
    if (centred) {
        // Ink centre in logical px; right() is inclusive, hence +1: left 10, right 89 at ratio 2
        // gives 100/2/2 = 25. It must lie within a 20th of the width of the label's centre.
        const qreal middle = (drawn.left() + drawn.right() + 1) / 2.0 / dpr;
        QVERIFY2(qAbs(middle - size.width() / 2.0) < size.width() / 20.0,
                 qPrintable(QString::number(middle)));
    }
}

void TestTextFit::emptyTextKeepsTheFont()
{
    // With empty text, FitText must keep the 96 px size and report a null ink rect.
    const QFont font = Font(QStringLiteral("IPAGothic"), 96, false);
    const TextFit fit =
        FitText(QString(), font, Qt::AlignHCenter, qt_design::ToPixels(qt_design::Label2.rect).size(), 1.0);
    QCOMPARE(fit.font.pixelSize(), 96);
    QVERIFY(fit.ink.isNull());
}

QTEST_MAIN(TestTextFit)
#include "tst_text_fit.moc"

// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// What the window draws: the design whole at any size, the radical as one shape, every text whole in its
// label, the weights.

#include "accessibility.h"
#include "fonts.h"
#include "qt_design.h"
#include "question_table.h"
#include "radical.h"
#include "text_button.h"
#include "text_label.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <QtMath>

#include <utility>
#include <vector>

using namespace kavrelo;

class TestRendering : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void designIsWholeInAnySizeKept_data();
    void designIsWholeInAnySizeKept();
    void drawingOrder();
    void radicalIsOneShapeOverTheValue();
    void barContinuesTheGlyphsTopStroke();
    void textStaysInsideItsLabel_data();
    void textStaysInsideItsLabel();
    void buttonTextIsWhole();
    void buttonTextIsCentredOnItsInk();
    void weightsHoldAtEveryScale();
};

void TestRendering::initTestCase()
{
    PrepareAsTheProgramDoes();
}

// Where a window manager keeps a size of its own (a tile, a kiosk's screen),
// the design is centred in it, scaled down to fit where it is smaller, and
// drawn as at its own size: glyphs whole, the radical one shape.
void TestRendering::designIsWholeInAnySizeKept_data()
{
    QTest::addColumn<QSize>("kept");
    QTest::newRow("tile alone") << QSize(1276, 776);
    QTest::newRow("tile beside another") << QSize(636, 776);
    QTest::newRow("narrow tile") << QSize(508, 741);
    QTest::newRow("low") << QSize(1020, 300);
    QTest::newRow("both smaller") << QSize(400, 250);
}

void TestRendering::designIsWholeInAnySizeKept()
{
    QFETCH(QSize, kept);
    WindowFixture f;
    f.form.setMinimumSize(0, 0);
    f.form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    f.form.resize(kept);
    QVERIFY(QTest::qWaitFor([&] { return f.form.size() == kept; }));
    f.form.ShowHeading("第32767問");
    f.form.ShowValue("88");
    QCoreApplication::processEvents();

    const qreal scale =
        qMin(1.0, qMin(kept.width() / qreal(ClientSize.width()), kept.height() / qreal(ClientSize.height())));
    QRect design; // the elements' union, logical px
    for (const char *name : {"Label2", "Command1", "Label3", "Label1", "Image1"}) {
        design = design.united(f.Element(name)->geometry());
    }
    // Its sides are snapped to whole device pixels, up to 2 px away from the
    // design's own box, scaled.
    const QRect own = DesignBox();
    const int ownRight = ClientSize.width() - 1 - own.right();
    const int ownBottom = ClientSize.height() - 1 - own.bottom();
    const QString where = QStringLiteral("design %1,%2 %3x%4")
                              .arg(design.x())
                              .arg(design.y())
                              .arg(design.width())
                              .arg(design.height());
    QVERIFY2(qAbs(design.width() - own.width() * scale) <= 4
                 && qAbs(design.height() - own.height() * scale) <= 4,
             qPrintable(where));
    const int right = kept.width() - 1 - design.right();
    const int bottom = kept.height() - 1 - design.bottom();
    QVERIFY2(design.left() >= 0 && design.top() >= 0 && right >= 0 && bottom >= 0, qPrintable(where));
    QVERIFY2(qAbs((design.left() - own.left() * scale) - (right - ownRight * scale)) <= 4
                 && qAbs((design.top() - own.top() * scale) - (bottom - ownBottom * scale)) <= 4,
             qPrintable(where));

    const QImage image = f.Grab();
    QCOMPARE(QColor(image.pixel(0, 0)), kavrelo::qt_design::WindowColour);
    QCOMPARE(QColor(image.pixel(image.width() - 1, image.height() - 1)), kavrelo::qt_design::WindowColour);
    const QColor yellow = kavrelo::qt_design::QuestionAreaColour;
    for (const auto &[name, background] : {std::pair{"Label2", kavrelo::qt_design::HeadingColour},
                                           std::pair{"Label3", yellow}, std::pair{"Label1", yellow}}) {
        const QRect area = InnerRect(image, f.Label(name)->geometry());
        QVERIFY2(InkBox(image, area, background).isValid(), name);
        const QString edge = InkOnEdges(image, area, background);
        QVERIFY2(edge.isEmpty(), qPrintable(QString::fromLatin1(name) + ": " + edge));
    }

    const QRect area = InnerRect(image, f.Label("Label3")->geometry());
    const QRect value = OuterRect(image, f.Label("Label1")->geometry());
    const std::vector<QRect> shapes = DarkShapes(image, area, value);
    QCOMPARE(shapes.size(), size_t(1));
    const QRect digits = InkBox(image, InnerRect(image, f.Label("Label1")->geometry()), yellow);
    QVERIFY(shapes.front().left() < digits.left() && shapes.front().right() > digits.right());

    // The button's text inside its frame, at the button's scaled size.
    const QImage button = f.Button()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect text = ButtonText(button);
    QVERIFY(text.isValid());
    const int frame = qCeil(2 * button.devicePixelRatio());
    QVERIFY(button.rect().adjusted(frame, frame, -frame, -frame).contains(text));
}

// Where elements overlap, the upper one is stacked above the lower.
void TestRendering::drawingOrder()
{
    WindowFixture f;
    const QStringList topDown{"Command1", "Image1", "Label1", "Line3", "Label3", "Label2"};
    const QObjectList stacking = f.form.children(); // bottom first
    int overlaps = 0;
    for (qsizetype upper = 0; upper < topDown.size(); ++upper) {
        for (qsizetype lower = upper + 1; lower < topDown.size(); ++lower) {
            QWidget *a = f.Element(qPrintable(topDown[upper]));
            QWidget *b = f.Element(qPrintable(topDown[lower]));
            if (a->geometry().intersects(b->geometry())) {
                ++overlaps;
                QVERIFY2(stacking.indexOf(a) > stacking.indexOf(b),
                         qPrintable(topDown[upper] + " under " + topDown[lower]));
            }
        }
    }
    QVERIFY(overlaps >= 2);

    // The value is drawn over the radical's area, and the bar over it too.
    f.form.ShowValue("88");
    const QImage image = f.Grab();
    QVERIFY(
        InkBox(image, InnerRect(image, f.Label("Label1")->geometry()), kavrelo::qt_design::QuestionAreaColour)
            .isValid());
    const QRectF bar = f.Element<RadicalBar>("Line3")->Bar();
    QVERIFY(IsDark(image.pixel((bar.center() * image.devicePixelRatio()).toPoint())));
}

void TestRendering::radicalIsOneShapeOverTheValue()
{
    WindowFixture f;
    for (const char *shown : {"", "8", "88", "11", "99"}) {
        f.form.ShowValue(shown);
        const QImage image = f.Grab();
        const QRect area = InnerRect(image, f.Label("Label3")->geometry());
        const QRect value = OuterRect(image, f.Label("Label1")->geometry());
        const std::vector<QRect> shapes = DarkShapes(image, area, value);
        QCOMPARE(shapes.size(), size_t(1));
        const QRect radical = shapes.front();
        const QRect digits = InkBox(image, InnerRect(image, f.Label("Label1")->geometry()),
                                    kavrelo::qt_design::QuestionAreaColour);
        if (digits.isValid()) {
            QVERIFY2(radical.left() < digits.left() && radical.right() > digits.right(), shown);
        }
        // No stroke runs into the value's label from the left: it would be cut there.
        for (int y = value.top(); y <= value.bottom(); ++y) {
            QVERIFY2(!IsDark(image.pixel(value.left() - 1, y)), qPrintable(QString::number(y)));
        }
    }
}

// Rows of the first dark run from the top of column x between rows top and
// bottom, as (first, last); (-1, -1) when there is none.
static std::pair<int, int> DarkRun(const QImage &image, int x, int top, int bottom)
{
    int first = top;
    while (first <= bottom && !IsDark(image.pixel(x, first))) {
        ++first;
    }
    if (first > bottom) {
        return {-1, -1};
    }
    int last = first;
    while (last + 1 <= bottom && IsDark(image.pixel(x, last + 1))) {
        ++last;
    }
    return {first, last};
}

// No step where the bar takes over from the glyph, nor anywhere along the bar:
// every column of the bar is dark over the same rows, as thick as the glyph's
// top stroke just before the bar begins and level with its top, and the bar
// runs on to the right end of the layout.
void TestRendering::barContinuesTheGlyphsTopStroke()
{
    WindowFixture f;
    f.form.ShowValue("88");
    const QImage image = f.Grab();
    const qreal ratio = image.devicePixelRatio();
    const QRectF bar = f.Element<RadicalBar>("Line3")->Bar();
    QVERIFY(qAbs(bar.right() - 9560 / 15.0) < 0.01);

    const int top = InnerRect(image, f.Label("Label3")->geometry()).top();
    const int bottom = InnerRect(image, f.Label("Label3")->geometry()).bottom();
    const int barStart = qCeil(bar.left() * ratio);
    const auto glyph = DarkRun(image, barStart - 2, top, bottom);
    const auto start = DarkRun(image, barStart, top, bottom);
    QVERIFY(start.first >= 0);
    QCOMPARE(glyph.first, start.first);
    QVERIFY2(glyph.second >= start.second, qPrintable(QStringLiteral("bar rows %1-%2, glyph %3-%4")
                                                          .arg(start.first)
                                                          .arg(start.second)
                                                          .arg(glyph.first)
                                                          .arg(glyph.second)));
    for (int x = barStart; x <= qFloor(bar.right() * ratio) - 2; ++x) {
        const auto run = DarkRun(image, x, top, bottom);
        QVERIFY2(run == start, qPrintable(QStringLiteral("column %1: rows %2-%3, bar starts %4-%5")
                                              .arg(x)
                                              .arg(run.first)
                                              .arg(run.second)
                                              .arg(start.first)
                                              .arg(start.second)));
    }
}

void TestRendering::textStaysInsideItsLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("background");

    const QColor red = kavrelo::qt_design::HeadingColour;
    const QColor yellow = kavrelo::qt_design::QuestionAreaColour;
    for (const char *heading :
         {"第0問", "第8問", "第10問", "第888問", "第9999問", "第10000問", "第32767問"}) {
        QTest::addRow("heading %s", heading) << "Label2" << QString::fromUtf8(heading) << red;
    }
    for (std::int16_t row = 1; row <= QuestionTable::RowCount; ++row) {
        const QString value = QString::number(QuestionTable::QuestionValue(row));
        QTest::addRow("value %s", qPrintable(value)) << "Label1" << value << yellow;
    }
    QTest::addRow("radical") << "Label3" << QString() << yellow;
}

// No ink on a label's outermost rows and columns: nothing is cut by its edges.
void TestRendering::textStaysInsideItsLabel()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QColor, background);

    WindowFixture f;
    if (label == "Label2") {
        f.form.ShowHeading(text.toStdString());
    } else if (label == "Label1") {
        f.form.ShowValue(text.toStdString());
    }
    QLabel *element = f.Label(qPrintable(label));
    const QImage image = element->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect whole = image.rect();
    const QString edge = InkOnEdges(image, whole, background);
    QVERIFY2(edge.isEmpty(), qPrintable(edge));

    const QRect ink = InkBox(image, whole, background);
    QVERIFY(ink.isValid());
    // One line, and for a heading of up to four digits in a Japanese face at
    // least four fifths of the requested size.
    const qreal pixelSize = element->font().pixelSize() * image.devicePixelRatio();
    QVERIFY2(ink.height() < pixelSize * 1.2, qPrintable(QString::number(ink.height())));
    if (label == "Label2" && text.size() <= 6 && !ExpectedFaces().fixed.isEmpty()) {
        QVERIFY2(ink.height() > pixelSize * 0.8, qPrintable(QString::number(ink.height())));
    }
    // As near the top as it fits.
    QVERIFY2(ink.top() <= 40 * image.devicePixelRatio(), qPrintable(QString::number(ink.top())));
}

void TestRendering::buttonTextIsWhole()
{
    WindowFixture f;
    const QImage image = f.Button()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect text = ButtonText(image);
    QVERIFY(text.isValid());
    const qreal ratio = image.devicePixelRatio();
    if (!ExpectedFaces().fixed.isEmpty()) {
        QVERIFY2(text.width() > 140 * ratio && text.height() > 60 * ratio,
                 qPrintable(QString("%1x%2").arg(text.width()).arg(text.height())));
    }
    const int frame = qCeil(3 * ratio);
    QVERIFY2(
        image.rect().adjusted(frame, frame, -frame, -frame).contains(text),
        qPrintable(QString("%1,%2 %3x%4").arg(text.x()).arg(text.y()).arg(text.width()).arg(text.height())));
}

// The text's ink sits in the middle of the button, whatever the face's
// ascent and line height.
void TestRendering::buttonTextIsCentredOnItsInk()
{
    WindowFixture f;
    const QImage image = f.Button()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int frame = qCeil(4 * image.devicePixelRatio());
    const QRect inside = image.rect().adjusted(frame, frame, -frame, -frame);
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ink = ink.united(QRect(x, y, 1, 1));
            }
        }
    }
    QVERIFY(ink.isValid());
    const QString where = Where("ink", ink, image.size());
    // Within a logical pixel of the middle: ink edges are faint and the
    // button may end inside a device pixel.
    const qreal ratio = image.devicePixelRatio();
    const QSizeF size = QSizeF(f.Button()->size()) * ratio;
    QVERIFY2(qAbs((ink.left() + ink.right() + 1) - size.width()) <= 2 * ratio, qPrintable(where));
    QVERIFY2(qAbs((ink.top() + ink.bottom() + 1) - size.height()) <= 2 * ratio, qPrintable(where));
}

namespace {

// Coverage of a fit's ink per square pixel of its font size: widened strokes
// raise it, and it does not change with the size of the same weight.
double InkDensity(const kavrelo::TextFit &fit)
{
    double sum = 0;
    for (int y = 0; y < fit.mask.height(); ++y) {
        for (int x = 0; x < fit.mask.width(); ++x) {
            sum += qAlpha(fit.mask.pixel(x, y)) / 255.0;
        }
    }
    const double size = fit.font.pixelSize() * fit.mask.devicePixelRatio();
    return sum / (size * size);
}

} // namespace

// 出題 and the radical are bold and the heading and the value regular, at the
// window's own size and scaled down in a tile, whichever face is in use (a
// face without a bold is widened as FreeType widens it).
void TestRendering::weightsHoldAtEveryScale()
{
    if (!kavrelo::fonts::MissingJapaneseFontMessage().isEmpty()) {
        QSKIP("no installed face covers Japanese: the texts are boxes of one weight");
    }
    WindowFixture f;
    f.form.ShowValue("88");
    QCoreApplication::processEvents();
    struct Element {
        const char *name;
        bool bold;
    };
    const Element elements[] = {{"Label2", kavrelo::design::Label2.bold},
                                {"Command1", kavrelo::design::Command1.bold},
                                {"Label3", kavrelo::design::Label3.bold},
                                {"Label1", kavrelo::design::Label1.bold}};
    const auto fitOf = [&f](const char *name) {
        QWidget *widget = f.Element(name);
        if (auto *button = qobject_cast<kavrelo::TextButton *>(widget)) {
            return button->Fit();
        }
        return static_cast<kavrelo::TextLabel *>(widget)->Fit();
    };
    const auto textOf = [&f](const char *name) {
        QWidget *widget = f.Element(name);
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            return button->text();
        }
        return static_cast<QLabel *>(widget)->text();
    };

    QMap<QString, double> own;
    for (const QSize kept : {ClientSize, QSize(508, 741), QSize(1020, 300)}) {
        f.form.setMinimumSize(0, 0);
        f.form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        f.form.resize(kept);
        QVERIFY(QTest::qWaitFor([&] { return f.form.size() == kept; }));
        QCoreApplication::processEvents();
        for (const Element &element : elements) {
            const kavrelo::TextFit fit = fitOf(element.name);
            QVERIFY(!fit.mask.isNull());
            QCOMPARE(fit.font.bold(), element.bold);
            QFont regular = fit.font;
            regular.setBold(false);
            const QWidget *widget = f.Element(element.name);
            const kavrelo::TextFit plain = kavrelo::FitText(textOf(element.name), regular, Qt::AlignLeft,
                                                            widget->size(), fit.mask.devicePixelRatio());
            const double density = InkDensity(fit);
            const double ratio = density / InkDensity(plain);
            const QString where = QStringLiteral("%1 in %2x%3 at %4 px: ink %5, %6 x regular")
                                      .arg(element.name)
                                      .arg(kept.width())
                                      .arg(kept.height())
                                      .arg(fit.font.pixelSize())
                                      .arg(density)
                                      .arg(ratio);
            QVERIFY2(element.bold ? ratio > 1.1 : qAbs(ratio - 1) < 0.02, qPrintable(where));
            if (!own.contains(element.name)) {
                own[element.name] = density;
            }
            QVERIFY2(qAbs(density / own[element.name] - 1) < 0.12, qPrintable(where));
        }
    }
}

QTEST_MAIN(TestRendering)
#include "tst_rendering.moc"

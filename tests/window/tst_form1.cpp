// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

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

namespace {

// The faces the window should resolve with the set of faces installed for
// this run (KAVRELO_TEST_FACES); both empty where no face covers Japanese.
struct Faces {
    QString fixed;
    QString proportional;
};

Faces ExpectedFaces()
{
    const QString set = qEnvironmentVariable("KAVRELO_TEST_FACES");
    if (set == "takao") {
        return {"TakaoGothic", "TakaoPGothic"};
    }
    if (set == "vl") {
        return {"VL Gothic", "VL PGothic"};
    }
    if (set == "noto") {
        return {"Noto Sans Mono CJK JP", "Noto Sans CJK JP"};
    }
    if (set == "ipaex") {
        return {"IPAexGothic", "IPAexGothic"};
    }
    if (set == "none") {
        return {};
    }
    return {"IPAGothic", "IPAPGothic"};
}

QSet<QString> TableValues()
{
    QSet<QString> values;
    for (std::int16_t row = 1; row <= QuestionTable::RowCount; ++row) {
        values.insert(QString::number(QuestionTable::QuestionValue(row)));
    }
    return values;
}

// Dark pixels of image inside area but outside hole, grouped into
// 8-connected shapes; returns each shape's bounding box.
std::vector<QRect> DarkShapes(const QImage &image, const QRect &area, const QRect &hole)
{
    std::vector<QRect> shapes;
    std::vector<char> seen(size_t(image.width() * image.height()), 0);
    const auto counts = [&](int x, int y) {
        return area.contains(x, y) && !hole.contains(x, y) && IsDark(image.pixel(x, y));
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[size_t(y * image.width() + x)] || !counts(x, y)) {
                continue;
            }
            QRect box(x, y, 1, 1);
            std::vector<QPoint> stack{{x, y}};
            seen[size_t(y * image.width() + x)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                box = box.united(QRect(p, QSize(1, 1)));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx;
                        const int ny = p.y() + dy;
                        if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height()
                            && !seen[size_t(ny * image.width() + nx)] && counts(nx, ny)) {
                            seen[size_t(ny * image.width() + nx)] = 1;
                            stack.push_back({nx, ny});
                        }
                    }
                }
            }
            shapes.push_back(box);
        }
    }
    return shapes;
}

QRect InkBox(const QImage &image, const QRect &area, const QColor &background)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsInk(image.pixel(x, y), background)) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

// The bounding box of a button's text in a grab of it: its dark pixels.
QRect ButtonText(const QImage &image)
{
    QRect text;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 60) {
                text = text.united(QRect(x, y, 1, 1));
            }
        }
    }
    return text;
}

// The first ink pixel on the outermost rows and columns of area, if any.
QString InkOnEdges(const QImage &image, const QRect &area, const QColor &background)
{
    for (int x = area.left(); x <= area.right(); ++x) {
        for (const int y : {area.top(), area.bottom()}) {
            if (IsInk(image.pixel(x, y), background)) {
                return QStringLiteral("ink at %1,%2").arg(x).arg(y);
            }
        }
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (const int x : {area.left(), area.right()}) {
            if (IsInk(image.pixel(x, y), background)) {
                return QStringLiteral("ink at %1,%2").arg(x).arg(y);
            }
        }
    }
    return {};
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void window();
    void maximizedIsLeft();
    void fullScreenIsKept();
    void designIsWholeInAnySizeKept_data();
    void designIsWholeInAnySizeKept();
    void japaneseFaces();
    void elements_data();
    void elements();
    void drawingOrder();
    void firstShown();
    void clickAndSpaceAskOneQuestionEach();
    void heldSpaceAsksOnce();
    void onlyTheButtonTakesFocus();
    void counterLimitThroughTheWindow();
    void radicalIsOneShapeOverTheValue();
    void barContinuesTheGlyphsTopStroke();
    void textStaysInsideItsLabel_data();
    void textStaysInsideItsLabel();
    void buttonTextIsWhole();
    void buttonTextIsCentredOnItsInk();
    void weightsHoldAtEveryScale();
    void accessibleNames_data();
    void accessibleNames();
    void pressIsAnnounced();
    void windowIsAFrame();
    void questionsAreSpoken();
};

void TestForm1::initTestCase()
{
    accessibility::UseTextLanguage();
    accessibility::Install(Form1::staticMetaObject);
}

void TestForm1::window()
{
    WindowFixture f;
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Kavrelo"));
    QCOMPARE(f.form.size(), ClientSize);
    QCOMPARE(f.form.minimumSize(), ClientSize);
    QCOMPARE(f.form.maximumSize(), ClientSize);
    const Qt::WindowFlags flags = f.form.windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!f.form.windowIcon().isNull());
    QCOMPARE(f.form.windowIcon().availableSizes().value(0), QSize(32, 32));

    // The same picture at any scale: the client area in device pixels.
    const QImage image = f.Grab();
    const qreal ratio = image.devicePixelRatio();
    QVERIFY(qAbs(image.width() - ClientSize.width() * ratio) <= 1);
    QVERIFY(qAbs(image.height() - ClientSize.height() * ratio) <= 1);
    QCOMPARE(QColor(image.pixel(2, 2)), kavrelo::qt_design::WindowColour);
    QCOMPARE(QColor(image.pixel(image.width() - 3, qRound(120 * ratio))), kavrelo::qt_design::WindowColour);
}

// A frame button or shortcut that maximizes the window leaves it in the
// normal state with its own size and limits, showing the same question.
void TestForm1::maximizedIsLeft()
{
    WindowFixture f;
    QTest::mouseClick(f.Button(), Qt::LeftButton);
    const QString heading = f.Label("Label2")->text();
    const QString value = f.Label("Label1")->text();

    QSignalSpy states(f.form.windowHandle(), &QWindow::windowStateChanged);
    f.form.windowHandle()->setWindowStates(Qt::WindowMaximized);
    QVERIFY(
        QTest::qWaitFor([&] { return states.count() >= 2 && f.form.windowState() == Qt::WindowNoState; }));
    QVERIFY(QTest::qWaitFor([&] { return f.form.size() == ClientSize; }));
    QCOMPARE(f.form.minimumSize(), ClientSize);
    QCOMPARE(f.form.maximumSize(), ClientSize);
    QCOMPARE(f.Label("Label2")->text(), heading);
    QCOMPARE(f.Label("Label1")->text(), value);
}

// Full screen stays: the screen light green with the design centred at its
// own size; when it ends, the window has its own size and the same question.
void TestForm1::fullScreenIsKept()
{
    WindowFixture f;
    QTest::mouseClick(f.Button(), Qt::LeftButton);
    const QString heading = f.Label("Label2")->text();
    const QString value = f.Label("Label1")->text();

    f.form.windowHandle()->setWindowStates(Qt::WindowFullScreen);
    const QSize screen = f.form.screen()->size();
    QVERIFY(QTest::qWaitFor([&] { return f.form.size() == screen; }));
    QCoreApplication::processEvents();
    QCOMPARE(f.form.windowState(), Qt::WindowFullScreen);
    // At its own size where the screen is larger, scaled down where it is smaller.
    const qreal scale = qMin(
        1.0, qMin(screen.width() / qreal(ClientSize.width()), screen.height() / qreal(ClientSize.height())));
    const QRect area = f.Label("Label3")->geometry();
    const QRect own = kavrelo::qt_design::ToPixels(kavrelo::qt_design::Label3Rect);
    const QString where = QStringLiteral("question area %1,%2 %3x%4 in %5x%6")
                              .arg(area.x())
                              .arg(area.y())
                              .arg(area.width())
                              .arg(area.height())
                              .arg(screen.width())
                              .arg(screen.height());
    QVERIFY2(qAbs(area.width() - own.width() * scale) <= 2, qPrintable(where));
    const int ownRight = ClientSize.width() - 1 - own.right();
    QVERIFY2(qAbs((area.left() - own.left() * scale) - (screen.width() - area.right() - 1 - ownRight * scale))
                 <= 3,
             qPrintable(where));
    const QImage image = f.Grab();
    QCOMPARE(QColor(image.pixel(1, 1)), kavrelo::qt_design::WindowColour);
    QCOMPARE(QColor(image.pixel(image.width() - 2, image.height() - 2)), kavrelo::qt_design::WindowColour);
    QCOMPARE(f.Label("Label2")->text(), heading);

    f.form.windowHandle()->setWindowStates(Qt::WindowNoState);
    QVERIFY(QTest::qWaitFor([&] { return f.form.size() == ClientSize; }));
    QCOMPARE(f.form.minimumSize(), ClientSize);
    QCOMPARE(f.form.maximumSize(), ClientSize);
    QCOMPARE(f.Label("Label2")->text(), heading);
    QCOMPARE(f.Label("Label1")->text(), value);
}

// Where a window manager keeps a size of its own (a tile, a kiosk's screen),
// the design is centred in it, scaled down to fit where it is smaller, and
// drawn as at its own size: glyphs whole, the radical one shape.
void TestForm1::designIsWholeInAnySizeKept_data()
{
    QTest::addColumn<QSize>("kept");
    QTest::newRow("tile alone") << QSize(1276, 776);
    QTest::newRow("tile beside another") << QSize(636, 776);
    QTest::newRow("narrow tile") << QSize(508, 741);
    QTest::newRow("low") << QSize(1020, 300);
    QTest::newRow("both smaller") << QSize(400, 250);
}

void TestForm1::designIsWholeInAnySizeKept()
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

// Where none of the listed faces is installed, any installed face that covers
// Japanese serves, a fixed-pitch one first for the fixed-pitch elements; with
// none at all the user is told what to install.
void TestForm1::japaneseFaces()
{
    const Faces faces = ExpectedFaces();
    const QStringList fixed = fonts::ChooseFamilies({QStringLiteral("No Such Face")}, fonts::Pitch::Fixed);
    const QStringList proportional =
        fonts::ChooseFamilies({QStringLiteral("No Such Face")}, fonts::Pitch::Proportional);
    const QString message = fonts::MissingJapaneseFontMessage();
    if (faces.fixed.isEmpty()) {
        QVERIFY(fixed.isEmpty());
        QVERIFY(proportional.isEmpty());
        QVERIFY(message.contains(QStringLiteral("no Japanese font")));
        QVERIFY(message.contains(QStringLiteral("fonts-ipafont-gothic")));
        QVERIFY(!message.contains(QLatin1Char('\n')));
        return;
    }
    QCOMPARE(fixed.value(0), faces.fixed);
    QVERIFY(proportional.contains(faces.proportional));
    QVERIFY(message.isEmpty());
}

void TestForm1::elements_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");

    const QColor red(0xFF, 0x00, 0x00);
    const QColor yellow = kavrelo::qt_design::QuestionAreaColour;
    const int centred = Qt::AlignHCenter;
    const int left = Qt::AlignLeft;
    const Faces faces = ExpectedFaces();
    QTest::newRow("Label2") << "Label2" << QRect(8, 8, 409, 89) << red << faces.fixed << 96 << false
                            << centred << "第0問";
    QTest::newRow("Command1") << "Command1" << QRect(424, 8, 281, 89) << QColor() << faces.fixed << 80 << true
                              << centred << "出題";
    QTest::newRow("Label3") << "Label3" << QRect(8, 104, 697, 265) << yellow << faces.fixed << 267 << true
                            << left << " √  ";
    QTest::newRow("Label1") << "Label1" << QRect(296, 144, 353, 217) << yellow << faces.proportional << 240
                            << false << centred << "";
    QTest::newRow("Image1") << "Image1" << QRect(427, 376, 277, 26) << QColor() << QString() << 0 << false
                            << 0 << "";
}

void TestForm1::elements()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QColor, background);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(int, alignment);
    QFETCH(QString, text);

    WindowFixture f;
    QWidget *element = f.Element(qPrintable(name));
    QCOMPARE(element->geometry(), geometry);

    if (auto *label = qobject_cast<QLabel *>(element); label && name != "Image1") {
        QCOMPARE(label->text(), text);
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QVERIFY(label->alignment() & Qt::AlignTop);
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        QVERIFY(!label->wordWrap());
        // Opaque: the background fills the label's whole rectangle.
        const QImage image = element->grab().toImage();
        QCOMPARE(QColor(image.pixel(0, 0)), background);
        QCOMPARE(QColor(image.pixel(image.width() - 1, image.height() - 1)), background);
    }
    if (auto *button = qobject_cast<QPushButton *>(element)) {
        QCOMPARE(button->text(), text);
    }
    if (!family.isEmpty()) {
        const QFont font = element->font();
        QCOMPARE(QFontInfo(font).family(), family);
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(font.bold(), bold);
        const QFontMetrics metrics(font);
        for (const QChar c : QStringLiteral("第問出題√0123456789")) {
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
        }
    }
    if (name == "Image1") {
        const QPixmap banner = static_cast<QLabel *>(element)->pixmap();
        QCOMPARE(banner.size(), QSize(277, 26));
        QVERIFY(!static_cast<QLabel *>(element)->hasScaledContents());
    }
}

// Where elements overlap, the upper one is stacked above the lower.
void TestForm1::drawingOrder()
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

void TestForm1::firstShown()
{
    WindowFixture f;
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第0問"));
    QCOMPARE(f.Label("Label1")->text(), QString());
    QCOMPARE(f.form.Drill().QuestionNumber(), std::int16_t(0));
    const QImage image = f.Grab();
    QVERIFY(!InkBox(image, InnerRect(image, f.Label("Label1")->geometry()),
                    kavrelo::qt_design::QuestionAreaColour)
                 .isValid());
}

void TestForm1::clickAndSpaceAskOneQuestionEach()
{
    WindowFixture f;
    const QSet<QString> values = TableValues();

    QTest::mouseClick(f.Button(), Qt::LeftButton);
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第1問"));
    QVERIFY(values.contains(f.Label("Label1")->text()));

    QTest::keyClick(f.Button(), Qt::Key_Space);
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第2問"));
    QVERIFY(values.contains(f.Label("Label1")->text()));

    for (int i = 3; i <= 12; ++i) {
        QTest::mouseClick(f.Button(), Qt::LeftButton);
    }
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第12問"));
    QCOMPARE(f.form.Drill().QuestionNumber(), std::int16_t(12));
}

void TestForm1::heldSpaceAsksOnce()
{
    WindowFixture f;
    QWidget *button = f.Button();
    const auto send = [button](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(button, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 20; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第1問"));
}

void TestForm1::onlyTheButtonTakesFocus()
{
    WindowFixture f;
    f.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QCOMPARE(QApplication::focusWidget(), f.Button());
    for (QWidget *child : f.form.findChildren<QWidget *>()) {
        if (child != f.Button()) {
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        }
    }
    QTest::keyClick(&f.form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.Button());
}

void TestForm1::counterLimitThroughTheWindow()
{
    WindowFixture f;
    for (int i = 0; i < 32767; ++i) {
        f.Button()->click();
    }
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第32767問"));
    f.Button()->click();
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第32767問"));
    QVERIFY(TableValues().contains(f.Label("Label1")->text()));
}

void TestForm1::radicalIsOneShapeOverTheValue()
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
void TestForm1::barContinuesTheGlyphsTopStroke()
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

void TestForm1::textStaysInsideItsLabel_data()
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
void TestForm1::textStaysInsideItsLabel()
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

void TestForm1::buttonTextIsWhole()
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
void TestForm1::buttonTextIsCentredOnItsInk()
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
    const QString where = QStringLiteral("ink %1,%2 %3x%4 in %5x%6")
                              .arg(ink.x())
                              .arg(ink.y())
                              .arg(ink.width())
                              .arg(ink.height())
                              .arg(image.width())
                              .arg(image.height());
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
void TestForm1::weightsHoldAtEveryScale()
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
    const Element elements[] = {{"Label2", kavrelo::design::HeadingBold},
                                {"Command1", kavrelo::design::ButtonBold},
                                {"Label3", kavrelo::design::RadicalBold},
                                {"Label1", kavrelo::design::ValueBold}};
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

void TestForm1::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("accessibleName");

    QTest::newRow("button") << "Command1" << int(QAccessible::Button) << "出題";
    QTest::newRow("heading") << "Label2" << int(QAccessible::StaticText) << "第0問";
    QTest::newRow("value, empty") << "Label1" << int(QAccessible::StaticText) << "";
    QTest::newRow("radical") << "Label3" << int(QAccessible::StaticText) << "ルート";
    QTest::newRow("banner") << "Image1" << int(QAccessible::Graphic) << "Kavrelo — 平方根の練習ドリル";
}

void TestForm1::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, accessibleName);

    WindowFixture f;
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(f.Element(qPrintable(name)));
    QVERIFY(element);
    QCOMPARE(int(element->role()), role);
    QCOMPARE(element->text(QAccessible::Name), accessibleName);
}

// The labels' new texts become their names, and the focused button describes
// the whole question.
void TestForm1::pressIsAnnounced()
{
    WindowFixture f;
    QTest::keyClick(f.Button(), Qt::Key_Space);
    QCoreApplication::processEvents();

    const QString value = f.Label("Label1")->text();
    QVERIFY(!value.isEmpty());
    QVERIFY(f.Label("Label1")->accessibleName().isEmpty());
    QVERIFY(f.Label("Label2")->accessibleName().isEmpty());
    QCOMPARE(QAccessible::queryAccessibleInterface(f.Label("Label2"))->text(QAccessible::Name), "第1問");
    QCOMPARE(QAccessible::queryAccessibleInterface(f.Label("Label1"))->text(QAccessible::Name), value);
    QCOMPARE(QAccessible::queryAccessibleInterface(f.Button())->text(QAccessible::Name), "出題");
}

// A screen reader finds the window's title on a frame, and the texts'
// language in the program's locale.
void TestForm1::windowIsAFrame()
{
    WindowFixture f;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&f.form);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), "Kavrelo");
    QCOMPARE(QLocale().language(), QLocale::Japanese);
}

// Each question asked, whether by click or key, is told to screen readers
// once, even where the same value comes twice in a row: from Qt 6.8 on as an
// announcement; before, the focused button describes it and a notification
// that no one sees speaks it. Nothing is told on opening.
void TestForm1::questionsAreSpoken()
{
    static QStringList announced;
    announced.clear();
    QAccessible::setActive(true);
    const QAccessible::UpdateHandler previous =
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            if (event->type() == QAccessible::Announcement) {
                announced << static_cast<QAccessibleAnnouncementEvent *>(event)->message();
            }
#else
            Q_UNUSED(event);
#endif
        });
    const auto restore = qScopeGuard([previous] {
        QAccessible::installUpdateHandler(previous);
        QAccessible::setActive(false);
    });

    WindowFixture f;
    QCoreApplication::processEvents();
    const auto notification = [&f]() -> QAccessibleInterface * {
        for (QWidget *child : f.form.findChildren<QWidget *>()) {
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(child);
            if (element != nullptr && element->role() == QAccessible::Notification) {
                return element;
            }
        }
        return nullptr;
    };
    QVERIFY(!notification());
    QVERIFY(announced.isEmpty());

    const auto question = [&f] { return f.Label("Label2")->text() + "、ルート" + f.Label("Label1")->text(); };
    QStringList asked;
    for (int n = 1; n <= 40; ++n) {
        if (n % 2 == 1) {
            QTest::mouseClick(f.Button(), Qt::LeftButton);
        } else {
            QTest::keyClick(f.Button(), Qt::Key_Space);
        }
        QCoreApplication::processEvents();
        QVERIFY(question().startsWith(QStringLiteral("第%1問、ルート").arg(n)));
        asked << question();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QCOMPARE(announced, asked);
#else
        QCOMPARE(QAccessible::queryAccessibleInterface(f.Button())->text(QAccessible::Description),
                 question());
        QVERIFY(notification());
        QVERIFY(notification()->state().invisible);
        QCOMPARE(notification()->text(QAccessible::Name), question());
#endif
    }
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"

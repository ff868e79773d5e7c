// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// The faces the window resolves, and the elements' places, fonts and texts.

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

// Qt Test case: each private slot runs as a test, initTestCase before the rest, and elements once
// for each row that elements_data adds.
class TestFaces : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void japaneseFaces();
    void elements_data();
    void elements();
};

void TestFaces::initTestCase()
{
    // Called once before every other slot, so whatever it sets up holds for all the tests in this
    // case.
    PrepareAsTheProgramDoes();
}

// Where none of the listed faces is installed, any installed face that covers
// Japanese serves, a fixed-pitch one first for the fixed-pitch elements; with
// none at all the user is told what to install.
void TestFaces::japaneseFaces()
{
    const Faces faces = ExpectedFaces();
    // A face name assumed absent forces the fallback path, so the results show what is chosen when
    // none of the listed faces is installed.
    const QStringList fixed = fonts::ChooseFamilies({QStringLiteral("No Such Face")}, fonts::Pitch::Fixed);
    const QStringList proportional =
        fonts::ChooseFamilies({QStringLiteral("No Such Face")}, fonts::Pitch::Proportional);
    const QString message = fonts::MissingJapaneseFontMessage();
    // An empty fixed face from ExpectedFaces marks a system with no face for Japanese: both
    // choices must then be empty, and the message must name what to install and stay on one line.
    if (faces.fixed.isEmpty()) {
        QVERIFY(fixed.isEmpty());
        QVERIFY(proportional.isEmpty());
        QVERIFY(message.contains(QStringLiteral("no Japanese font")));
        QVERIFY(message.contains(QStringLiteral("fonts-ipafont-gothic")));
        QVERIFY(!message.contains(QLatin1Char('\n')));
        return;
    }
    // Otherwise the fixed-pitch choice must put the expected face first, while the proportional
    // list need only contain its face, and no message is given.
    QCOMPARE(fixed.value(0), faces.fixed);
    QVERIFY(proportional.contains(faces.proportional));
    QVERIFY(message.isEmpty());
}

// One row per element: its geometry in logical pixels, its opaque background, font family, pixel
// size, weight, horizontal alignment and text.
void TestFaces::elements_data()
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
    // Alignments are stored as ints so they can be compared with the label's alignment after it is
    // masked to its horizontal part.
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
    // Image1 has an empty family, so the font checks are skipped for it, and its zero size and
    // alignment are never read.
    QTest::newRow("Image1") << "Image1" << QRect(427, 376, 277, 26) << QColor() << QString() << 0 << false
                            << 0 << "";
}

void TestFaces::elements()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QColor, background);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(int, alignment);
    QFETCH(QString, text);

    // Each row gets a fresh window, so the texts are those shown before any question is asked.
    WindowFixture f;
    QWidget *element = f.Element(qPrintable(name));
    QCOMPARE(element->geometry(), geometry);

    // Image1 is a QLabel too but shows a pixmap, so the text, alignment, frame and background
    // checks run only for the text labels.
    if (auto *label = qobject_cast<QLabel *>(element); label && name != "Image1") {
        QCOMPARE(label->text(), text);
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QVERIFY(label->alignment() & Qt::AlignTop);
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        QVERIFY(!label->wordWrap());
        // Opaque: the background fills the label's whole rectangle.
        const QImage image = element->grab().toImage();
        // The top-left and bottom-right pixels of the grab lie at opposite corners, so both must
        // show the background.
        QCOMPARE(QColor(image.pixel(0, 0)), background);
        QCOMPARE(QColor(image.pixel(image.width() - 1, image.height() - 1)), background);
    }
    if (auto *button = qobject_cast<QPushButton *>(element)) {
        QCOMPARE(button->text(), text);
    }
    if (!family.isEmpty()) {
        const QFont font = element->font();
        // QFontInfo reports the family actually resolved rather than the one requested, so a
        // substituted face fails here.
        QCOMPARE(QFontInfo(font).family(), family);
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(font.bold(), bold);
        const QFontMetrics metrics(font);
        // Every character that the heading, the button and the question area can show must have a
        // glyph in this element's face, not only its own text; a failure names the character.
        for (const QChar c : QStringLiteral("第問出題√0123456789")) {
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
        }
    }
    if (name == "Image1") {
        // The banner keeps its own 277x26 size, which equals the element's geometry, and it is not
        // scaled.
        const QPixmap banner = static_cast<QLabel *>(element)->pixmap();
        QCOMPARE(banner.size(), QSize(277, 26));
        QVERIFY(!static_cast<QLabel *>(element)->hasScaledContents());
    }
}

QTEST_MAIN(TestFaces)
#include "tst_faces.moc"

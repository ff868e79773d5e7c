// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// The window and its two events: its size, states and the questions asked by click and key.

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

// Qt Test case for the window as a whole; each slot builds its own WindowFixture, so counters and
// states start fresh in every test.
class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void window();
    void maximizedIsLeft();
    void fullScreenIsKept();
    void firstShown();
    void clickAndSpaceAskOneQuestionEach();
    void heldSpaceAsksOnce();
    void onlyTheButtonTakesFocus();
    void counterLimitThroughTheWindow();
};

void TestForm1::initTestCase()
{
    PrepareAsTheProgramDoes();
}

void TestForm1::window()
{
    WindowFixture f;
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Kavrelo"));
    // Size and both limits are equal, so the window cannot be resized by the user.
    QCOMPARE(f.form.size(), ClientSize);
    QCOMPARE(f.form.minimumSize(), ClientSize);
    QCOMPARE(f.form.maximumSize(), ClientSize);
    const Qt::WindowFlags flags = f.form.windowFlags();
    // CustomizeWindowHint makes the listed hints the only frame controls: close and the system
    // menu are set, and minimize and maximize must be absent.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!f.form.windowIcon().isNull());
    QCOMPARE(f.form.windowIcon().availableSizes().value(0), QSize(32, 32));

    // The design's elements, stacked in its drawing order, bottom first.
    QStringList stacked;
    // children() lists widgets in stacking order, bottom first; unnamed widgets are skipped, so
    // only the named elements are compared, in order, with design::Elements.
    for (QObject *child : f.form.children()) {
        if (child->isWidgetType() && !child->objectName().isEmpty()) {
            stacked.append(child->objectName());
        }
    }
    QStringList designed;
    for (const kavrelo::design::Element &element : kavrelo::design::Elements) {
        designed.append(kavrelo::qt_design::ToQString(element.name));
    }
    QCOMPARE(stacked, designed);

    // The same picture at any scale: the client area in device pixels.
    const QImage image = f.Grab();
    // The grab is in device pixels: at a ratio of 1.5, a width of 101 logical pixels is 151.5
    // device pixels, so 151 and 152 both pass.
    const qreal ratio = image.devicePixelRatio();
    QVERIFY(qAbs(image.width() - ClientSize.width() * ratio) <= 1);
    QVERIFY(qAbs(image.height() - ClientSize.height() * ratio) <= 1);
    QCOMPARE(QColor(image.pixel(2, 2)), kavrelo::qt_design::WindowColour);
    // The second sample is taken near the right edge at logical row 120, scaled to device pixels,
    // where the window colour is expected.
    QCOMPARE(QColor(image.pixel(image.width() - 3, qRound(120 * ratio))), kavrelo::qt_design::WindowColour);
}

// A frame button or shortcut that maximizes the window leaves it in the
// normal state with its own size and limits, showing the same question.
void TestForm1::maximizedIsLeft()
{
    WindowFixture f;
    // A question is asked first, so the later comparisons would catch a heading or value that was
    // reset.
    QTest::mouseClick(f.Button(), Qt::LeftButton);
    const QString heading = f.Label("Label2")->text();
    const QString value = f.Label("Label1")->text();

    // The wait needs two state changes, the maximize and the return to normal, and ends only once
    // the widget reports the normal state.
    QSignalSpy states(f.form.windowHandle(), &QWindow::windowStateChanged);
    f.form.windowHandle()->setWindowStates(Qt::WindowMaximized);
    QVERIFY(
        QTest::qWaitFor([&] { return states.count() >= 2 && f.form.windowState() == Qt::WindowNoState; }));
    // Size gets its own wait, because it may settle after the state has changed.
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

    // Unlike maximize, full screen is kept, so the wait is for the window to reach the screen's
    // size.
    f.form.windowHandle()->setWindowStates(Qt::WindowFullScreen);
    const QSize screen = f.form.screen()->size();
    QVERIFY(QTest::qWaitFor([&] { return f.form.size() == screen; }));
    // Pending events run here, so the layout has settled before any geometry is read.
    QCoreApplication::processEvents();
    QCOMPARE(f.form.windowState(), Qt::WindowFullScreen);
    // At its own size where the screen is larger, scaled down where it is smaller.
    const qreal scale = qMin(
        1.0, qMin(screen.width() / qreal(ClientSize.width()), screen.height() / qreal(ClientSize.height())));
    const QRect area = f.Label("Label3")->geometry();
    const QRect own = kavrelo::qt_design::ToPixels(kavrelo::qt_design::Label3.rect);
    const QString where = Where("question area", area, screen);
    QVERIFY2(qAbs(area.width() - own.width() * scale) <= 2, qPrintable(where));
    // ownRight is the design's own margin on the right; the left margin's excess over its scaled
    // own margin must match the right margin's excess within 3 px, so the question area is
    // centred.
    const int ownRight = ClientSize.width() - 1 - own.right();
    QVERIFY2(qAbs((area.left() - own.left() * scale) - (screen.width() - area.right() - 1 - ownRight * scale))
                 <= 3,
             qPrintable(where));
    const QImage image = f.Grab();
    // Both corners of the full-screen grab must show the window colour around the design.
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

void TestForm1::firstShown()
{
    WindowFixture f;
    // Before any input the heading shows question 0, the value is empty and the drill counter is
    // 0.
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第0問"));
    QCOMPARE(f.Label("Label1")->text(), QString());
    QCOMPARE(f.form.Drill().QuestionNumber(), std::int16_t(0));
    const QImage image = f.Grab();
    // The value label's inner area must give no valid ink box against the question colour, so
    // nothing is drawn there before the first question.
    QVERIFY(!InkBox(image, InnerRect(image, f.Label("Label1")->geometry()),
                    kavrelo::qt_design::QuestionAreaColour)
                 .isValid());
}

void TestForm1::clickAndSpaceAskOneQuestionEach()
{
    WindowFixture f;
    // Each value shown after a question must be one of the table's values.
    const QSet<QString> values = TableValues();

    QTest::mouseClick(f.Button(), Qt::LeftButton);
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第1問"));
    QVERIFY(values.contains(f.Label("Label1")->text()));

    // Space on the focused button asks exactly one more question, like a click.
    QTest::keyClick(f.Button(), Qt::Key_Space);
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第2問"));
    QVERIFY(values.contains(f.Label("Label1")->text()));

    // Ten more clicks, numbered 3 to 12, bring both the heading and the drill counter to 12.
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
    // Events go straight to the button, without needing focus, and carry the autorepeat flag as
    // given.
    const auto send = [button](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(button, &event);
    };
    send(QEvent::KeyPress, false);
    // Twenty autorepeat release and press pairs follow, as a held key produces; only the first
    // press and the last release are not repeats, so one question must be asked in all.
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
    // Once the window is active the button holds focus, every other child has NoFocus, and Tab
    // leaves focus on the button.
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
    // 32767 clicks reach the largest value of the int16 counter; one more click must leave the
    // heading at that number, and the value must still come from the table.
    for (int i = 0; i < 32767; ++i) {
        f.Button()->click();
    }
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第32767問"));
    f.Button()->click();
    QCOMPARE(f.Label("Label2")->text(), QStringLiteral("第32767問"));
    QVERIFY(TableValues().contains(f.Label("Label1")->text()));
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"

// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// What screen readers are told.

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

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void accessibleNames_data();
    void accessibleNames();
    void pressIsAnnounced();
    void windowIsAFrame();
    void questionsAreSpoken();
};

void TestAccessibility::initTestCase()
{
    // initTestCase runs once before all other test functions, so every WindowFixture below is
    // built after this setup.
    PrepareAsTheProgramDoes();
}

void TestAccessibility::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("accessibleName");

    QTest::newRow("button") << "Command1" << int(QAccessible::Button) << "出題";
    QTest::newRow("heading") << "Label2" << int(QAccessible::StaticText) << "第0問";
    // The value label starts with no text, so its accessible name is empty until the first
    // question.
    QTest::newRow("value, empty") << "Label1" << int(QAccessible::StaticText) << "";
    QTest::newRow("radical") << "Label3" << int(QAccessible::StaticText) << "ルート";
    QTest::newRow("banner") << "Image1" << int(QAccessible::Graphic) << "Kavrelo — 平方根の練習ドリル";
}

void TestAccessibility::accessibleNames()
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
void TestAccessibility::pressIsAnnounced()
{
    WindowFixture f;
    QTest::keyClick(f.Button(), Qt::Key_Space);
    // Lets the events caused by the key press be handled before the texts are read.
    QCoreApplication::processEvents();

    const QString value = f.Label("Label1")->text();
    QVERIFY(!value.isEmpty());
    // The accessibleName properties stay empty while the interfaces report the labels' current
    // texts, so a name follows each new text without being set.
    QVERIFY(f.Label("Label1")->accessibleName().isEmpty());
    QVERIFY(f.Label("Label2")->accessibleName().isEmpty());
    QCOMPARE(QAccessible::queryAccessibleInterface(f.Label("Label2"))->text(QAccessible::Name), "第1問");
    QCOMPARE(QAccessible::queryAccessibleInterface(f.Label("Label1"))->text(QAccessible::Name), value);
    QCOMPARE(QAccessible::queryAccessibleInterface(f.Button())->text(QAccessible::Name), "出題");
}

// A screen reader finds the window's title on a frame, and the texts'
// language in the program's locale.
void TestAccessibility::windowIsAFrame()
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
void TestAccessibility::questionsAreSpoken()
{
    // The handler is a lambda with no captures, converted to a plain function pointer, so it can
    // only reach static storage; the list is cleared because static data outlives a single run.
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
    // The guard restores the previous handler and deactivates accessibility on every exit,
    // including an early return from a failed QVERIFY or QCOMPARE.
    const auto restore = qScopeGuard([previous] {
        QAccessible::installUpdateHandler(previous);
        QAccessible::setActive(false);
    });

    WindowFixture f;
    QCoreApplication::processEvents();
    // Searches the form's child widgets for one whose role is Notification, and returns nullptr
    // when none has it.
    const auto notification = [&f]() -> QAccessibleInterface * {
        for (QWidget *child : f.form.findChildren<QWidget *>()) {
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(child);
            if (element != nullptr && element->role() == QAccessible::Notification) {
                return element;
            }
        }
        return nullptr;
    };
    // Nothing is announced on opening and no notification exists yet.
    QVERIFY(!notification());
    QVERIFY(announced.isEmpty());

    // As a teacher reads 第5問 and 72 aloud, in kana: だい5もん、ルート72.
    const auto question = [&f] {
        const QString heading = f.Label("Label2")->text();
        // mid(1, size - 2) drops the first and last characters of the heading, so 第5問 becomes 5.
        return qt_design::ToQString(design::SpokenQuestion((heading.mid(1, heading.size() - 2)).toStdString(),
                                                f.Label("Label1")->text().toStdString()));
    };
    QCOMPARE(QAccessible::queryAccessibleInterface(f.Button())->text(QAccessible::Description), "しゅつだい");
    QStringList asked;
    // Odd presses click and even presses use Space, so both ways of asking are checked across 40
    // questions.
    for (int n = 1; n <= 40; ++n) {
        if (n % 2 == 1) {
            QTest::mouseClick(f.Button(), Qt::LeftButton);
        } else {
            QTest::keyClick(f.Button(), Qt::Key_Space);
        }
        QCoreApplication::processEvents();
        // The number in the spoken text must match the press count, which shows that each press
        // moved the heading on by exactly one.
        QVERIFY(question().startsWith(QStringLiteral("だい%1もん、ルート").arg(n)));
        asked << question();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The whole list is compared after every press, so an announcement that is missed, doubled
        // or dropped for a repeated value fails at that press.
        QCOMPARE(announced, asked);
        QCOMPARE(QAccessible::queryAccessibleInterface(f.Button())->text(QAccessible::Description), "しゅつだい");
#else
        QCOMPARE(QAccessible::queryAccessibleInterface(f.Button())->text(QAccessible::Description),
                 question());
        // Before Qt 6.8, a notification must exist after a press, stay invisible, and carry the
        // same text as the button's description.
        QVERIFY(notification());
        QVERIFY(notification()->state().invisible);
        QCOMPARE(notification()->text(QAccessible::Name), question());
#endif
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

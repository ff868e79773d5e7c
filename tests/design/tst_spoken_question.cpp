// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

// What a screen reader says for a question: the words a teacher says, which
// Debian's Japanese voice (espeak-ng's ja, the one Orca uses there, which
// reads no kanji) reads as Japanese throughout.

#include "design.h"
#include "question_drill.h"
#include "question_table.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <string>

using kavrelo::QuestionTable;
using kavrelo::design::SpokenQuestion;

class TestSpokenQuestion : public QObject {
    Q_OBJECT

private slots:
    void teacherSays_data();
    void teacherSays();
    void voiceReadsJapanese_data();
    void voiceReadsJapanese();
};

void TestSpokenQuestion::teacherSays_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("first question, smallest value") << 1 << 8 << "だい1もん、ルート8";
    QTest::newRow("two digits") << 12 << 72 << "だい12もん、ルート72";
    QTest::newRow("the last number the heading counts to")
        << int(kavrelo::QuestionDrill::MaxQuestionNumber) << 99 << "だい32767もん、ルート99";
}

void TestSpokenQuestion::teacherSays()
{
    QFETCH(int, number);
    QFETCH(int, value);
    QFETCH(QString, spoken);
    QCOMPARE(QString::fromStdString(SpokenQuestion(number, value)), spoken);
}

void TestSpokenQuestion::voiceReadsJapanese_data()
{
    QTest::addColumn<QString>("text");
    for (std::int16_t row = 1; row <= QuestionTable::RowCount; ++row) {
        const int value = QuestionTable::QuestionValue(row);
        QTest::addRow("value %d", value) << QString::fromStdString(SpokenQuestion(row, value));
    }
    QTest::newRow("question 12") << QString::fromStdString(SpokenQuestion(12, 72));
    QTest::newRow("question 32767") << QString::fromStdString(SpokenQuestion(32767, 99));
    QTest::newRow("the button's reading") << QString::fromUtf8(kavrelo::design::ButtonReading.data(),
                                                               qsizetype(kavrelo::design::ButtonReading.size()));
}

// espeak-ng -x prints the phonemes it speaks; "(en)" and the like mark a
// switch to another language for a sign the voice cannot read ("Chinese
// letter" for each kanji).
void TestSpokenQuestion::voiceReadsJapanese()
{
#ifdef Q_OS_WIN
    QSKIP("espeak-ng is Debian's voice");
#endif
    QFETCH(QString, text);
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    QVERIFY2(!espeak.isEmpty(), "espeak-ng is not installed (./test.sh installs it)");
    QProcess process;
    process.start(espeak, {QStringLiteral("-v"), QStringLiteral("ja"), QStringLiteral("-x"), QStringLiteral("-q"), text});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString phonemes = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    QVERIFY2(!phonemes.isEmpty(), qPrintable(text));
    QVERIFY2(!phonemes.contains(QLatin1Char('(')), qPrintable(text + QStringLiteral(": ") + phonemes));
}

QTEST_GUILESS_MAIN(TestSpokenQuestion)
#include "tst_spoken_question.moc"

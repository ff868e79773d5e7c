// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "question_drill.h"

#include <QTest>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

using namespace kavrelo;

namespace {

// One log for both fakes, so that the order of seeding and writing shows.
struct Log {
    // Each fake appends here in call order, for example "seed", then "heading 第1問", then "value
    // 72".
    std::vector<std::string> entries;
};

class RecordingView final : public DrillView {
public:
    explicit RecordingView(Log &log)
        : log_(log)
    {
    }
    void ShowHeading(const std::string &text) override { log_.entries.push_back("heading " + text); }
    void ShowValue(const std::string &text) override { log_.entries.push_back("value " + text); }

private:
    Log &log_;
};

// Yields the scripted numbers in turn, then 0 forever.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(Log &log)
        : log_(log)
    {
    }
    void SeedFromClock() override { log_.entries.push_back("seed"); }
    // Once the script is used up, the 0.0 that comes back lands on row 1 (value 8), so tests that
    // press without a script still get a value written.
    double NextNumber() override
    {
        if (script.empty()) {
            return 0.0;
        }
        const double r = script.front();
        script.pop_front();
        return r;
    }
    std::deque<double> script;

private:
    Log &log_;
};

struct Fixture {
    Log log;
    RecordingView view{log};
    ScriptedRandom random{log};
    // Members are built in declaration order, so the log exists before the fakes take a reference
    // to it, and both fakes exist before the drill is given them.
    QuestionDrill drill{view, random};
};

} // namespace

class TestQuestionDrill : public QObject {
    Q_OBJECT

private slots:
    void startSeedsThenShowsHeadingZeroOnly();
    void firstPress();
    void draws_data();
    void draws();
    void headingGrowsByADigit();
    void sameValueTwiceStillAdvances();
    void counterStopsAtItsLimit();
    void headingText_data();
    void headingText();
};

void TestQuestionDrill::startSeedsThenShowsHeadingZeroOnly()
{
    Fixture f;
    f.drill.Start();
    // Start seeds first and shows the heading after that, but writes no value; both the counter
    // and the row stay at 0 until the first press.
    QCOMPARE(f.log.entries, (std::vector<std::string>{"seed", "heading 第0問"}));
    QCOMPARE(f.drill.QuestionNumber(), std::int16_t(0));
    QCOMPARE(f.drill.CurrentRow(), std::int16_t(0));
}

void TestQuestionDrill::firstPress()
{
    Fixture f;
    f.drill.Start();
    f.log.entries.clear();
    // The expected rows in the draws data fit floor(r × 30) + 1: 0.64 × 30 = 19.2 gives row 20,
    // whose value is 72.
    f.random.script = {0.64};
    f.drill.NextQuestion();
    QCOMPARE(f.log.entries, (std::vector<std::string>{"heading 第1問", "value 72"}));
    QCOMPARE(f.drill.CurrentRow(), std::int16_t(20));
}

void TestQuestionDrill::draws_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");

    // The largest double below 1, the top of the range a well-behaved source returns; it must
    // still give row 30, not row 31.
    const double belowOne = std::nextafter(1.0, 0.0);
    QTest::newRow("0") << 0.0 << 1 << "8";
    // The boundary between rows 1 and 2 sits at 1/30, so the double just under it still gives the
    // first row.
    QTest::newRow("just below 1/30") << std::nextafter(1.0 / 30.0, 0.0) << 1 << "8";
    QTest::newRow("0.5") << 0.5 << 16 << "56";
    QTest::newRow("0.64") << 0.64 << 20 << "72";
    QTest::newRow("largest below 1") << belowOne << 30 << "99";
    QTest::newRow("smallest positive") << std::numeric_limits<double>::denorm_min() << 1 << "8";
    // A faulty source must not reach outside the table.
    QTest::newRow("1 held to the last row") << 1.0 << 30 << "99";
    QTest::newRow("negative held to the first row") << -0.25 << 1 << "8";
    QTest::newRow("NaN held to the first row") << std::numeric_limits<double>::quiet_NaN() << 1 << "8";
    QTest::newRow("infinity held to the last row") << std::numeric_limits<double>::infinity() << 30 << "99";
}

void TestQuestionDrill::draws()
{
    QFETCH(double, r);
    QFETCH(int, row);
    QFETCH(QString, value);

    Fixture f;
    f.drill.Start();
    f.random.script = {r};
    f.drill.NextQuestion();
    QCOMPARE(int(f.drill.CurrentRow()), row);
    QCOMPARE(QString::fromStdString(f.log.entries.back()), "value " + value);
}

void TestQuestionDrill::headingGrowsByADigit()
{
    Fixture f;
    f.drill.Start();
    // After Start and nine presses the heading reads 第9問; each press logs the heading and then the
    // value, so the heading is the second-to-last entry.
    for (int i = 0; i < 9; ++i) {
        f.drill.NextQuestion();
    }
    QCOMPARE(f.log.entries[f.log.entries.size() - 2], std::string("heading 第9問"));
    f.drill.NextQuestion();
    QCOMPARE(f.log.entries[f.log.entries.size() - 2], std::string("heading 第10問"));
}

void TestQuestionDrill::sameValueTwiceStillAdvances()
{
    Fixture f;
    f.drill.Start();
    f.log.entries.clear();
    // 0.5 × 30 = 15 and 0.51 × 30 = 15.3, so both draws fall in row 16 (value 56); the heading
    // still moves on, and the same value is written again.
    f.random.script = {0.5, 0.51};
    f.drill.NextQuestion();
    f.drill.NextQuestion();
    QCOMPARE(f.log.entries,
             (std::vector<std::string>{"heading 第1問", "value 56", "heading 第2問", "value 56"}));
}

void TestQuestionDrill::counterStopsAtItsLimit()
{
    Fixture f;
    f.drill.Start();
    // Start leaves the counter at 0, so 32766 presses bring it to one below MaxQuestionNumber.
    for (int i = 0; i < QuestionDrill::MaxQuestionNumber - 1; ++i) {
        f.drill.NextQuestion();
    }
    QCOMPARE(f.drill.QuestionNumber(), std::int16_t(32766));

    // Three presses at the limit: the counter stays at 32767, the largest int16_t, and each press
    // still logs exactly a heading and a value, with the value taken from that press's draw.
    for (const double r : {0.0, 0.99, 0.5}) {
        f.log.entries.clear();
        f.random.script = {r};
        f.drill.NextQuestion();
        QCOMPARE(f.drill.QuestionNumber(), std::int16_t(32767));
        QCOMPARE(f.log.entries.size(), std::size_t(2));
        QCOMPARE(f.log.entries[0], std::string("heading 第32767問"));
        QCOMPARE(f.log.entries[1], "value " + std::to_string(QuestionTable::QuestionValue(RowForNumber(r))));
    }
}

void TestQuestionDrill::headingText_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << "第0問";
    QTest::newRow("9") << 9 << "第9問";
    QTest::newRow("12") << 12 << "第12問";
    QTest::newRow("limit") << 32767 << "第32767問";
}

void TestQuestionDrill::headingText()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    // Half-width digits: the UTF-8 text equals the expected QString byte for byte.
    QCOMPARE(HeadingText(static_cast<std::int16_t>(n)), text.toStdString());
}

QTEST_APPLESS_MAIN(TestQuestionDrill)
#include "tst_question_drill.moc"

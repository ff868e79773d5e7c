// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "question_table.h"

#include <QTest>

#include <map>
#include <utility>

using kavrelo::QuestionTable;

class TestQuestionTable : public QObject {
    Q_OBJECT

private slots:
    void matchesTheRule();
    void valuesAscend();
    void notableRows_data();
    void notableRows();
};

// Every N up to 99 with a square factor > 1 that is not a perfect square,
// mapped to (largest a with a*a | N, N / (a*a)).
static std::map<int, std::pair<int, int>> questionsByRule()
{
    std::map<int, std::pair<int, int>> questions;
    // Because k rises, a ends as the largest k whose square divides n; for 72, the squares 4, 9
    // and 36 all divide it, so a = 6 and b = 72 / 36 = 2.
    for (int n = 1; n <= 99; ++n) {
        int a = 1;
        for (int k = 2; k * k <= n; ++k) {
            if (n % (k * k) == 0) {
                a = k;
            }
        }
        const int b = n / (a * a);
        // a > 1 drops square-free n such as 10, and b > 1 drops perfect squares such as 36 (a = 6,
        // b = 1).
        if (a > 1 && b > 1) {
            questions[n] = {a, b};
        }
    }
    return questions;
}

void TestQuestionTable::matchesTheRule()
{
    const auto expected = questionsByRule();
    // The rule yields exactly RowCount numbers up to 99, so the table has no missing or extra
    // rows.
    QCOMPARE(expected.size(), std::size_t(QuestionTable::RowCount));

    auto it = expected.begin();
    // std::map iterates its keys in ascending order, so table row k is checked against the k-th
    // smallest qualifying number.
    for (std::int16_t row = 1; row <= QuestionTable::RowCount; ++row, ++it) {
        const auto &stored = QuestionTable::Row(row);
        QCOMPARE(int(QuestionTable::QuestionValue(row)), it->first);
        QCOMPARE(int(stored.Coefficient), it->second.first);
        QCOMPARE(int(stored.Radicand), it->second.second);
    }
}

void TestQuestionTable::valuesAscend()
{
    // Starts at row 2 so that each row is compared with the one before it; strict > also rules out
    // duplicate values.
    for (std::int16_t row = 2; row <= QuestionTable::RowCount; ++row) {
        QVERIFY2(QuestionTable::QuestionValue(row) > QuestionTable::QuestionValue(std::int16_t(row - 1)),
                 qPrintable(QString("row %1").arg(row)));
    }
}

void TestQuestionTable::notableRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("coefficient");
    QTest::addColumn<int>("radicand");
    QTest::addColumn<int>("value");

    QTest::newRow("smallest") << 1 << 2 << 2 << 8;
    QTest::newRow("72 is 6√2, not 2√18 or 3√8") << 20 << 6 << 2 << 72;
    QTest::newRow("96 is 4√6, not 2√24") << 28 << 4 << 6 << 96;
    QTest::newRow("largest coefficient") << 29 << 7 << 2 << 98;
    QTest::newRow("largest") << 30 << 3 << 11 << 99;
}

void TestQuestionTable::notableRows()
{
    QFETCH(int, row);
    QFETCH(int, coefficient);
    QFETCH(int, radicand);
    QFETCH(int, value);

    const auto r = static_cast<std::int16_t>(row);
    QCOMPARE(int(QuestionTable::Row(r).Coefficient), coefficient);
    QCOMPARE(int(QuestionTable::Row(r).Radicand), radicand);
    QCOMPARE(int(QuestionTable::QuestionValue(r)), value);
}

QTEST_APPLESS_MAIN(TestQuestionTable)
#include "tst_question_table.moc"

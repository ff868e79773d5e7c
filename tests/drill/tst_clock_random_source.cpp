// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "clock_random_source.h"

#include <QTest>

#include <array>
#include <chrono>
#include <cstdint>

using namespace kavrelo;

class TestClockRandomSource : public QObject {
    Q_OBJECT

private slots:
    void staysInUnitInterval();
    void clockSeedsDiffer();
    void rowsAreUniform_data();
    void rowsAreUniform();
};

void TestClockRandomSource::staysInUnitInterval()
{
    ClockRandomSource source;
    source.SeedFromClock();
    // A million draws from a clock seed, each of which must lie in the half-open range [0, 1): 0.0
    // is allowed and 1.0 is not.
    for (int i = 0; i < 1'000'000; ++i) {
        const double r = source.NextNumber();
        QVERIFY(r >= 0.0);
        QVERIFY(r < 1.0);
    }
}

void TestClockRandomSource::clockSeedsDiffer()
{
    ClockRandomSource first;
    first.SeedFromClock();
    const auto seededAt = std::chrono::system_clock::now();
    // Spins until system_clock moves past the reading taken right after the first seeding, so the
    // second seeding cannot happen at the same clock reading.
    while (std::chrono::system_clock::now() == seededAt) {
    }
    ClockRandomSource second;
    second.SeedFromClock();

    bool differ = false;
    // One differing pair among four draws is enough, so a single chance match between the two
    // sequences does not fail the test.
    for (int i = 0; i < 4; ++i) {
        differ = differ || first.NextNumber() != second.NextNumber();
    }
    QVERIFY(differ);
}

void TestClockRandomSource::rowsAreUniform_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::newRow("1") << quint64(1);
    QTest::newRow("2026") << quint64(2026);
    QTest::newRow("large") << quint64(0x9e3779b97f4a7c15ULL);
}

// Fixed seeds keep this deterministic; the bound is the chi-square value for
// 29 degrees of freedom at p = 0.001.
void TestClockRandomSource::rowsAreUniform()
{
    QFETCH(quint64, seed);
    constexpr int draws = 300'000;
    constexpr double critical = 58.30;

    ClockRandomSource source;
    source.Seed(seed);
    // One counter per row, indexed by row - 1, because rows run from 1 to RowCount.
    std::array<int, QuestionTable::RowCount> counts{};
    for (int i = 0; i < draws; ++i) {
        const std::int16_t row = RowForNumber(source.NextNumber());
        QVERIFY(row >= 1 && row <= QuestionTable::RowCount);
        ++counts[static_cast<std::size_t>(row - 1)];
    }

    // With 30 rows, expected is 300000 / 30 = 10000 draws a row; a row that counts 10100 adds 100
    // × 100 / 10000 = 1 to the sum, so the bound of 58.30 allows only small deviations across all
    // rows.
    const double expected = double(draws) / QuestionTable::RowCount;
    double chiSquare = 0.0;
    for (const int count : counts) {
        // A row that is never drawn fails at once, whatever the sum comes to.
        QVERIFY(count > 0);
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    QVERIFY2(chiSquare < critical, qPrintable(QString::number(chiSquare)));
}

QTEST_APPLESS_MAIN(TestClockRandomSource)
#include "tst_clock_random_source.moc"

// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#include "ink.h"

#include <QTest>

#include <cmath>
#include <string>
#include <vector>

using namespace kavrelo::ink;

namespace {

// A picture drawn in characters, one per pixel: ' ' none, '.' 8 (too faint
// to be ink), ':' 16 (just ink), 'o' 64, '+' 128, '#' 255; kept as RGBA, as a
// canvas gives it.
class Picture {
public:
    explicit Picture(const QStringList &rows)
        : width_(rows.isEmpty() ? 0 : int(rows.first().size()))
        , height_(int(rows.size()))
    {
        for (const QString &row : rows) {
            for (const QChar c : row) {
                const int coverage = c == '#'   ? 255
                                     : c == '+' ? 128
                                     : c == 'o' ? 64
                                     : c == ':' ? 16
                                     : c == '.' ? 8
                                                : 0;
                pixels_.insert(pixels_.end(), {0, 0, 0, std::uint8_t(coverage)});
            }
        }
    }
    Mask mask() const { return {pixels_.data() + 3, width_, height_, std::ptrdiff_t(width_) * 4, 4}; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace

Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(Edges)
Q_DECLARE_METATYPE(Alignment)

class TestInk : public QObject {
    Q_OBJECT

private slots:
    void inkBox_data();
    void inkBox();
    void rightmostInk();
    void place_data();
    void place();
    void smallerSizeFindsTheLargestThatFits();
    void topStrokeEnd_data();
    void topStrokeEnd();
    void placeRadical_data();
    void placeRadical();
};

void TestInk::inkBox_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<Box>("box");
    QTest::newRow("none") << QStringList{"   ", "   "} << Box{};
    QTest::newRow("too faint") << QStringList{" . ", ".  "} << Box{};
    QTest::newRow("just ink") << QStringList{"   ", " : "} << Box{1, 1, 1, 1};
    QTest::newRow("spread") << QStringList{"  .  ", " #   ", "     ", "   o ", ".    "} << Box{1, 1, 3, 3};
    QTest::newRow("edges") << QStringList{"#  ", "   ", "  #"} << Box{0, 0, 2, 2};
}

void TestInk::inkBox()
{
    QFETCH(QStringList, rows);
    QFETCH(Box, box);
    const Picture picture(rows);
    const Box ink = InkBox(picture.mask());
    QCOMPARE(ink.Empty(), box.Empty());
    if (!box.Empty()) {
        QCOMPARE(ink, box);
    }
}

void TestInk::rightmostInk()
{
    const Picture picture({"  #### ", "  #  . ", " #     ", "#      "});
    const Mask mask = picture.mask();
    QCOMPARE(RightmostInk(mask, 0, 3), 5);
    QCOMPARE(RightmostInk(mask, 1, 2), 2);
    QCOMPARE(RightmostInk(mask, 1, 1, 8), 5);
    QCOMPARE(RightmostInk(mask, 3, 9), 0);
    QCOMPARE(RightmostInk(mask, -5, -1), -1);
    QCOMPARE(RightmostInk(mask, 4, 9), -1);
}

// Device px; a label of 20 × 10 keeps one pixel clear of each edge.
void TestInk::place_data()
{
    QTest::addColumn<Edges>("ink");
    QTest::addColumn<Alignment>("alignment");
    QTest::addColumn<double>("slack");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<double>("scale");
    const auto top = Alignment::Top;
    const auto middle = Alignment::Middle;
    QTest::newRow("inside stays") << Edges{2, 3, 12, 8} << top << 0.0 << true << 0.0 << 0.0 << 1.0;
    QTest::newRow("on the clearance stays") << Edges{1, 1, 19, 9} << top << 0.0 << true << 0.0 << 0.0 << 1.0;
    QTest::newRow("over the left edge") << Edges{-2, 2, 8, 6} << top << 0.0 << true << 3.0 << 0.0 << 1.0;
    QTest::newRow("over right and bottom")
        << Edges{5, 4, 21, 12} << top << 0.0 << true << -2.0 << -3.0 << 1.0;
    QTest::newRow("over the top") << Edges{2, 0, 8, 6} << top << 0.0 << true << 0.0 << 1.0 << 1.0;
    QTest::newRow("too wide") << Edges{0, 2, 36, 6} << top << 0.0 << false << 0.0 << 0.0 << 0.5;
    QTest::newRow("too tall") << Edges{0, -4, 9, 12} << top << 0.0 << false << 0.0 << 0.0 << 0.5;
    QTest::newRow("fits but for the slack")
        << Edges{0, 0, 18, 4} << top << 2.0 << false << 0.0 << 0.0 << 16 / 18.0;
    QTest::newRow("slack left") << Edges{0, 0, 16, 4} << top << 2.0 << true << 1.0 << 1.0 << 1.0;
    QTest::newRow("centred") << Edges{0, 0, 10, 4} << middle << 0.0 << true << 5.0 << 3.0 << 1.0;
    QTest::newRow("centred by halves") << Edges{3, 5, 12, 10} << middle << 0.0 << true << 2.5 << -2.5 << 1.0;
    QTest::newRow("too wide to centre") << Edges{0, 0, 20, 4} << middle << 0.0 << false << 0.0 << 0.0 << 0.9;
}

void TestInk::place()
{
    QFETCH(Edges, ink);
    QFETCH(Alignment, alignment);
    QFETCH(double, slack);
    QFETCH(bool, fits);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(double, scale);
    const Placement placement = Place(ink, 20, 10, alignment, EdgeClearance, slack);
    QCOMPARE(placement.fits, fits);
    if (fits) {
        QCOMPARE(placement.dx, dx);
        QCOMPARE(placement.dy, dy);
    } else {
        QCOMPARE(placement.scale, scale);
    }
}

// Text whose ink is 1.07 times its size, drawn in whole px, in a room 37 px
// wide: the largest size that fits, in whole and half px, in a few tries.
void TestInk::smallerSizeFindsTheLargestThatFits()
{
    for (const double step : {1.0, 0.5}) {
        // Ink quantised to whole px, as drawn.
        const auto ink = [](double size) { return std::ceil(size * 1.07); };
        double size = 60;
        int tries = 0;
        while (ink(size) > 37) {
            size = SmallerSize(size, 37 / ink(size), step);
            ++tries;
        }
        QVERIFY2(ink(size + step) > 37, qPrintable(QString::number(size)));
        QVERIFY2(tries <= 4, qPrintable(QString::number(tries)));
    }
}

void TestInk::topStrokeEnd_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("top");
    QTest::addColumn<QByteArray>("coverage");
    // A bar over a diagonal, with antialiased edges above and below.
    const QStringList radical{
        "          ", "    ooooo.", "   #######", "  #+++++++", " #        ", "#         ",
    };
    QTest::newRow("scale 1") << radical << 1.0 << 7 << 9 << 1 << QByteArray("\x40\xff\x80", 3);
    QTest::newRow("scale 2") << radical << 2.0 << 5 << 9 << 1 << QByteArray("\x40\xff\x80", 3);
    // Shorter than two logical px: measured at its end, not in the
    // diagonal below.
    QTest::newRow("short") << QStringList{"  ##", " #  ", "#   "} << 2.0 << 3 << 3 << 0
                           << QByteArray("\xff", 1);
    QTest::newRow("no stroke") << QStringList{" oo ", "oooo"} << 1.0 << -1 << -1 << 0 << QByteArray();
}

void TestInk::topStrokeEnd()
{
    QFETCH(QStringList, rows);
    QFETCH(double, ratio);
    QFETCH(int, column);
    QFETCH(int, right);
    QFETCH(int, top);
    QFETCH(QByteArray, coverage);
    const Picture picture(rows);
    const StrokeEnd end = TopStrokeEnd(picture.mask(), ratio);
    QCOMPARE(end.column, column);
    QCOMPARE(end.right, right);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(end.coverage.data()), qsizetype(end.coverage.size())),
             coverage);
    if (column >= 0) {
        QCOMPARE(end.top, top);
    }
}

// The glyph's picture at (x, y) in a question area; the value's label from
// column 8 and row 4 down to row 9.
void TestInk::placeRadical_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("mayMoveUp");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("rows_");
    const QStringList glyph{
        "    #######", "    #######", "   #       ", "  #        ", " #         ", "#          ",
    };
    // Its stroke on rows 2 and 3, and its diagonal reaching column 4 in
    // the value's rows: clear of both.
    QTest::newRow("clear") << glyph << 1 << 2 << true << 0 << 0 << 2;
    // Stroke on rows 3 and 4: one row up; then the diagonal's column 7
    // touches the label: one left.
    QTest::newRow("up then left") << glyph << 4 << 3 << true << 1 << 1 << 2;
    const QStringList thick{
        "  ####", "  ####", "  ####", "  ####", " #    ", "#     ",
    };
    // Stroke on rows 2 to 5: up only as far as keeps one px above it, and
    // its lowest row stays under the value's label.
    QTest::newRow("up to the top") << thick << 0 << 2 << true << 1 << 0 << 3;
    QTest::newRow("stays at its height") << thick << 0 << 2 << false << 0 << 0 << 2;
    const QStringList foot{
        "  #####", "  #####", " #     ", " #     ", "#######",
    };
    // Two px into the label, but only one px from the area's left edge.
    QTest::newRow("left to the edge") << foot << 2 << 0 << true << 0 << 1 << 2;
    QTest::newRow("no ink") << QStringList{"   ", "   "} << 0 << 0 << true << 0 << 0 << 0;
}

void TestInk::placeRadical()
{
    QFETCH(QStringList, rows);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, mayMoveUp);
    QFETCH(int, up);
    QFETCH(int, left);
    QFETCH(int, rows_);
    const Picture picture(rows);
    const StrokeEnd stroke = TopStrokeEnd(picture.mask(), 1);
    const RadicalPlacement placement = PlaceRadical(picture.mask(), stroke, {x, y, 8, 4, 9}, mayMoveUp);
    QCOMPARE(placement.up, up);
    QCOMPARE(placement.left, left);
    QCOMPARE(placement.rows, rows_);
}

QTEST_MAIN(TestInk)
#include "tst_ink.moc"

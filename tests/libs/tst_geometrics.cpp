// The geometrics module as the program reaches it: loaded by its loader, called through the pointers.
#include "geometricslib.h"

#include <QCoreApplication>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

// Registering GEOM_RECT and the callable type with the meta-type system lets them be stored as
// QTest data columns, which the table-driven slots below rely on.
Q_DECLARE_METATYPE(GEOM_RECT)
Q_DECLARE_METATYPE(std::function<QString()>)

// In the record's own (global) namespace, where QCOMPARE looks for them.
inline bool operator==(const GEOM_RECT &a, const GEOM_RECT &b)
{
    // All four edges must match; QCOMPARE needs this operator for GEOM_RECT, which has none of its
    // own.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// QCOMPARE calls this only on a mismatch, to print both rectangles; QTest takes ownership of the
// returned buffer and frees it.
inline char *toString(const GEOM_RECT &rect)
{
    return QTest::toString(
        QStringLiteral("(%1, %2, %3, %4)").arg(rect.left).arg(rect.top).arg(rect.right).arg(rect.bottom));
}

namespace {

// Limits of the coordinate and size types, used to push every calculation to the edge of its
// range.
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr uint32_t UInt32Max = std::numeric_limits<uint32_t>::max();
// A quiet NaN makes every ordered comparison false, so it probes whether inside or on-border tests
// treat "not less" as "inside".
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Formats like toString but returns a QString, so a data row can compare the whole rectangle with
// one literal string.
QString Text(const GEOM_RECT &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(rect.left).arg(rect.top).arg(rect.right).arg(rect.bottom);
}

// Whether (x, y) is in the square (0, 0)-(10, 10) turned by 30 degrees, as "in" or "out".
QString InTurnedSquare(double x, double y)
{
    // Inclusive edges 0 and 10 give the rotation the middle (5, 5).
    const GEOM_RECT square{0, 0, 10, 10};
    GEOM_ROTRECT turned{};
    // The result holds four corner points, not an axis-aligned rectangle.
    Geom_RotateRectByMidPoint(&square, 30.0, &turned);
    const GEOM_POINT point{x, y};
    // Returning text lets the NaN rows share the QString-returning column of the hostile-input
    // table.
    return Geom_PtInRotRect(&turned, &point) ? QStringLiteral("in") : QStringLiteral("out");
}

} // namespace

// QtTest runs each private slot as a test, in declaration order, after initTestCase; a slot ending
// in _data fills the rows for the slot of the same name.
class TGeometricsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fitsTallPageIntoWideAreaByHeightCentredHorizontally();
    void fitKeepsProportionsEnlargingOrShrinking_data();
    void fitKeepsProportionsEnlargingOrShrinking();
    void fitWithoutCentringStaysAtTopLeft();
    void fitLeavesEmptyRectangleOrAreaAlone();
    void fittedWidthGivesExactPreviewScale();

    void rectangleOperations_data();
    void rectangleOperations();
    void extremeCoordinatesClampInsteadOfOverflowing();
    void hostileInputsGetSoundAnswers_data();
    void hostileInputsGetSoundAnswers();

    void lineMeasures_data();
    void lineMeasures();
    void rotatesAboutCentreInScreenDirection();
    void pointInRotatedRectangle_data();
    void pointInRotatedRectangle();
    void pointOnRectangleBorder();
    void fitsRotatedRectangleIntoBounds();
    void nullPointersAreIgnored();
    void restoresExtendedPrecisionOfTheX87Unit();
};

void TGeometricsTest::initTestCase()
{
    // The shared library is looked for next to the test executable; every Geom_ call below goes
    // through what this sets up, so it must run first. If initTestCase fails, QtTest runs none of
    // the other slots.
    InitGeometricsLib((QCoreApplication::applicationDirPath() + QStringLiteral("/geometrics.so")).toLocal8Bit());
    QVERIFY(GeometricsLibLoaded());
}

void TGeometricsTest::fitsTallPageIntoWideAreaByHeightCentredHorizontally()
{
    // An A4 page at 96 dpi, larger than a wide preview area.
    GEOM_RECT page{0, 0, 793, 1122};
    // Widths here are inclusive, so the page is 794 x 1123. Its ratio (0.71) is below the area's
    // (2.0), so height limits the fit: height 500, width 794 * 500 / 1123 = 353.5, rounded to 354.
    Geom_FitRectangleIntoArea(1000, 500, &page, 1);
    QCOMPARE(Geom_RectHeight(&page), 500);
    QCOMPARE(page.top, 0);
    QCOMPARE(Geom_RectWidth(&page), 354); // 794 * 500 / 1123 = 353.5 rounded
    // The spare width 1000 - 354 = 646 is split evenly, so left = 323 and right = 323 + 354 - 1 =
    // 676.
    QCOMPARE(page.left, (1000 - 354) / 2);
    // The right margin is 999 - 676 = 323, equal to the left margin.
    QCOMPARE(1000 - 1 - page.right - page.left, 0); // the same margin on both sides
}

void TGeometricsTest::fitKeepsProportionsEnlargingOrShrinking_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<uint>("areaWdt");
    QTest::addColumn<uint>("areaHgt");

    // 100 x 50 into 1000 x 1000: width limits it, giving 1000 x 500 with top = 250.
    QTest::newRow("small wide rectangle enlarged") << 100 << 50 << 1000u << 1000u;
    QTest::newRow("small tall rectangle enlarged") << 30 << 70 << 640u << 480u;
    QTest::newRow("large wide rectangle shrunk") << 4000 << 1000 << 800u << 600u;
    QTest::newRow("same proportions as the area") << 200 << 100 << 400u << 200u;
    QTest::newRow("already the area") << 400 << 300 << 400u << 300u;
    // 300 / 10000 * 1 = 0.03 would round to zero height; the test accepts a side kept at one
    // pixel.
    QTest::newRow("thin line keeps one pixel") << 10000 << 1 << 300u << 300u;
    // Height limits the fit: 70000 x 70000, centred at left (100000 - 70000) / 2 = 15000.
    QTest::newRow("one pixel into a huge area") << 1 << 1 << 100000u << 70000u;
}

void TGeometricsTest::fitKeepsProportionsEnlargingOrShrinking()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(uint, areaWdt);
    QFETCH(uint, areaHgt);

    // The rectangle starts off the origin at (7, 9), so the check below shows that the fit places
    // it by the area alone and does not keep the old corner.
    GEOM_RECT rect{7, 9, 7 + width - 1, 9 + height - 1};
    Geom_FitRectangleIntoArea(areaWdt, areaHgt, &rect, 1);
    // Sizes are widened to qint64 so that comparing them with the unsigned area sizes does no
    // signed/unsigned conversion.
    const qint64 fitWdt = Geom_RectWidth(&rect);
    const qint64 fitHgt = Geom_RectHeight(&rect);
    QVERIFY(fitWdt >= 1 && fitHgt >= 1);
    QVERIFY(fitWdt <= areaWdt && fitHgt <= areaHgt);
    // Proportions are kept, so exactly the limiting side fills the area.
    QVERIFY2(fitWdt == areaWdt || fitHgt == areaHgt, "one side fills the area");
    // Rounded to whole pixels: the other side is off by at most half a pixel.
    if (fitWdt == areaWdt)
        QVERIFY(std::fabs(double(fitHgt) - double(height) * areaWdt / width) <= 0.5 || fitHgt == 1);
    else
        QVERIFY(std::fabs(double(fitWdt) - double(width) * areaHgt / height) <= 0.5 || fitWdt == 1);
    // Centring uses the floor of half the spare space, for example 30 x 70 into 640 x 480 gives
    // 206 x 480 and left = (640 - 206) / 2 = 217.
    QCOMPARE(qint64(rect.left), (qint64(areaWdt) - fitWdt) / 2);
    QCOMPARE(qint64(rect.top), (qint64(areaHgt) - fitHgt) / 2);
}

void TGeometricsTest::fitWithoutCentringStaysAtTopLeft()
{
    // Without centring (last argument 0), a 100 x 50 rectangle fitted into 300 x 300 becomes 300 x
    // 150 at the area origin, not at its old corner (50, 60).
    GEOM_RECT rect{50, 60, 149, 109};
    Geom_FitRectangleIntoArea(300, 300, &rect, 0);
    QCOMPARE(rect, (GEOM_RECT{0, 0, 299, 149}));

    GEOM_RECT bounds{10, 20, 109, 219};
    GEOM_RECT inner{0, 0, 49, 49};
    // Into bounds of 100 x 200 at (10, 20), the 50 x 50 square becomes 100 x 100; centring adds
    // (200 - 100) / 2 = 50 to the top, so the result is 10, 70, 109, 169.
    Geom_FitRectangleIntoRectangle(&bounds, &inner, 1);
    QCOMPARE(inner, (GEOM_RECT{10, 70, 109, 169}));
}

void TGeometricsTest::fitLeavesEmptyRectangleOrAreaAlone()
{
    // Right is less than left, so the rectangle is empty; the test expects it back unchanged
    // rather than normalised or fitted.
    const GEOM_RECT reversed{10, 10, 5, 20};
    GEOM_RECT rect = reversed;
    Geom_FitRectangleIntoArea(100, 100, &rect, 1);
    QCOMPARE(rect, reversed);

    const GEOM_RECT page{0, 0, 99, 199};
    rect = page;
    // A zero-sized area, in either direction, also leaves the rectangle as it was.
    Geom_FitRectangleIntoArea(0, 100, &rect, 1);
    QCOMPARE(rect, page);
    Geom_FitRectangleIntoArea(100, 0, &rect, 1);
    QCOMPARE(rect, page);
}

void TGeometricsTest::fittedWidthGivesExactPreviewScale()
{
    // The preview's fit: a page rectangle (0, 0, w - 1, h - 1) and scale = fitted width / page width.
    GEOM_RECT page{0, 0, 793, 1122};
    QCOMPARE(Geom_RectWidth(&page), 794);
    QCOMPARE(Geom_RectHeight(&page), 1123);
    // 1588 is exactly twice 794, and 2 * 1123 = 2246 still fits in the height, so width limits the
    // fit and the scale is an exact 2.0.
    Geom_FitRectangleIntoArea(1588, 3000, &page, 1);
    QCOMPARE(double(Geom_RectWidth(&page)) / 794.0, 2.0);
}

void TGeometricsTest::rectangleOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<GEOM_RECT>("rect");
    QTest::addColumn<GEOM_RECT>("expected");

    // Each row names an operation from the map in rectangleOperations, which applies it to rect
    // and compares the result with expected.
    QTest::newRow("normalise swaps reversed edges") << "normalize" << GEOM_RECT{9, 8, 1, 2} << GEOM_RECT{1, 2, 9, 8};
    QTest::newRow("move by offsets") << "move" << GEOM_RECT{0, 0, 9, 4} << GEOM_RECT{5, -3, 14, 1};
    QTest::newRow("move to a corner keeps the size") << "moveTo" << GEOM_RECT{3, 3, 12, 7} << GEOM_RECT{100, 200, 109, 204};
    QTest::newRow("inflate widens both sides") << "inflate" << GEOM_RECT{10, 10, 19, 19} << GEOM_RECT{8, 9, 21, 20};
    // A 10 x 20 rectangle in a 100 x 100 area gets left (100 - 10) / 2 = 45 and top (100 - 20) / 2
    // = 40.
    QTest::newRow("centre in area") << "center" << GEOM_RECT{0, 0, 9, 19} << GEOM_RECT{45, 40, 54, 59};
    // When the rectangle is wider than the area, the spare space is negative: (100 - 120) / 2 =
    // -10 on each side.
    QTest::newRow("centre a larger rectangle overhangs evenly") << "center" << GEOM_RECT{0, 0, 119, 99} << GEOM_RECT{-10, 0, 109, 99};
    QTest::newRow("align right and bottom") << "alignRightBottom" << GEOM_RECT{0, 0, 9, 9} << GEOM_RECT{90, 40, 99, 49};
    QTest::newRow("stretch into area ignores proportions") << "stretch" << GEOM_RECT{5, 5, 6, 50} << GEOM_RECT{0, 0, 99, 99};
    // Edges scale as positions and sizes, not as coordinates: left 1 * 2 = 2, width 10 * 2 = 20,
    // so right = 2 + 20 - 1 = 21, not 2 * 10.
    QTest::newRow("scale doubles position and size") << "scale2" << GEOM_RECT{1, 2, 10, 6} << GEOM_RECT{2, 4, 21, 13};
    // The 10 x 4 rectangle becomes 4 x 10 about the same middle (4.5, 1.5), as both rectangles'
    // edges show.
    QTest::newRow("quarter turn about the middle") << "rotate90" << GEOM_RECT{0, 0, 9, 3} << GEOM_RECT{3, -3, 6, 6};
    // The 10 x 20 rectangle moves right by 5 and up by 10, keeping its size, to lie within 0..99.
    QTest::newRow("pushed back inside bounds") << "ensureInside" << GEOM_RECT{-5, 90, 4, 109} << GEOM_RECT{0, 80, 9, 99};
    // At 206 pixels, this one is wider than the bounds, so it is cut to them as well as moved; its
    // height of 16 only moves, to 0..15.
    QTest::newRow("too large for bounds is cut") << "ensureInside" << GEOM_RECT{-5, -5, 200, 10} << GEOM_RECT{0, 0, 99, 15};
    // The middle (5, 2) goes to (50, 20), a shift of (45, 18) on every edge.
    QTest::newRow("middle moved to a point") << "moveByMid" << GEOM_RECT{0, 0, 10, 4} << GEOM_RECT{45, 18, 55, 22};
}

void TGeometricsTest::rectangleOperations()
{
    QFETCH(QString, operation);
    QFETCH(GEOM_RECT, rect);
    QFETCH(GEOM_RECT, expected);

    const GEOM_RECT bounds{0, 0, 99, 99};
    // The map ties each row's name to a lambda; lambdas capturing by reference use bounds, which
    // outlives the map.
    const std::map<QString, std::function<void(GEOM_RECT *)>> operations = {
        {"normalize", [](GEOM_RECT *r) { Geom_NormalizeRect(r); }},
        {"move", [](GEOM_RECT *r) { Geom_MoveRect(r, 5, -3); }},
        {"moveTo", [](GEOM_RECT *r) { Geom_MoveRectTo(r, 100, 200); }},
        {"inflate", [](GEOM_RECT *r) { Geom_InflateRect(r, 2, 1); }},
        {"center", [](GEOM_RECT *r) { Geom_CenterRectangle(100, 100, r); }},
        {"alignRightBottom",
         [&](GEOM_RECT *r) {
             const GEOM_RECT area{0, 0, 99, 49};
             Geom_AlignRectangleIntoRectangle(&area, r, GEOM_ALIGN_RIGHT | GEOM_ALIGN_BOTTOM);
         }},
        {"stretch", [](GEOM_RECT *r) { Geom_StretchRectangleIntoArea(100, 100, r); }},
        {"scale2", [](GEOM_RECT *r) { Geom_ScaleRect(r, 2.0); }},
        {"rotate90",
         [](GEOM_RECT *r) {
             GEOM_POINT mid{};
             Geom_RectMidPoint(r, &mid);
             Geom_RotateRect2(r, &mid, 90.0);
         }},
        {"ensureInside", [&](GEOM_RECT *r) { Geom_RectEnsureNoOutsides(r, &bounds); }},
        {"moveByMid",
         [](GEOM_RECT *r) {
             const GEOM_POINT mid{50, 20};
             Geom_MoveRectByMidPoint(r, &mid);
         }},
    };
    // An unknown name in a row fails here, instead of making at() throw.
    QVERIFY(operations.count(operation));
    operations.at(operation)(&rect);
    QCOMPARE(rect, expected);
}

void TGeometricsTest::extremeCoordinatesClampInsteadOfOverflowing()
{
    // The full range is 2^32 wide, which no int32 holds, so the test expects the width pinned at
    // Int32Max and the area, 2^64, pinned at the int64 maximum.
    const GEOM_RECT widest{Int32Min, Int32Min, Int32Max, Int32Max};
    QCOMPARE(Geom_RectWidth(&widest), Int32Max);
    QCOMPARE(Geom_RectArea(&widest), std::numeric_limits<int64_t>::max());
    // A rectangle six pixels wide touching Int32Max: moving it right must not wrap its right edge
    // to a negative value.
    GEOM_RECT edge{Int32Max - 5, 0, Int32Max, 0};
    Geom_MoveRect(&edge, 100, 0);
    QCOMPARE(edge.right, Int32Max);
    // Inflating by Int32Max on each side would pass both ends of the range; the test expects left
    // to come out as 0 and right to stay pinned.
    Geom_InflateRect(&edge, Int32Max, 0);
    QCOMPARE(edge.left, 0);
    QCOMPARE(edge.right, Int32Max);
    GEOM_RECT page{0, 0, 99, 99};
    // An area of the largest unsigned width limits the fit by its height, so a square page becomes
    // 100 pixels high.
    Geom_FitRectangleIntoArea(std::numeric_limits<uint32_t>::max(), 100, &page, 1);
    QCOMPARE(Geom_RectHeight(&page), 100);
    const GEOM_RECT empty{5, 5, 4, 4};
    // An empty rectangle counts as zero area, not a negative product of its sizes.
    QCOMPARE(Geom_RectArea(&empty), int64_t{0});
}

void TGeometricsTest::hostileInputsGetSoundAnswers_data()
{
    QTest::addColumn<std::function<QString()>>("answer");
    QTest::addColumn<QString>("expected");

    // Sides of 2^32 pixels: the comparison of proportions multiplies two of them.
    const GEOM_RECT whole{Int32Min, Int32Min, Int32Max, Int32Max};
    // Width limits the fit: 2^32 wide stays 2^32, and the height of 1 stays 1, placed at the
    // top-left of the bounds.
    QTest::newRow("2^32 x 1 into the whole range") << std::function<QString()>([whole] {
        GEOM_RECT line{Int32Min, 0, Int32Max, 0};
        Geom_FitRectangleIntoRectangle(&whole, &line, 0);
        return Text(line);
    }) << QStringLiteral("(-2147483648, -2147483648, 2147483647, -2147483648)");
    // Centring adds (2^32 - 1) / 2 = 2147483647 to the top Int32Min, giving -1.
    QTest::newRow("2^32 x 1 into the whole range, centred") << std::function<QString()>([whole] {
        GEOM_RECT line{Int32Min, 0, Int32Max, 0};
        Geom_FitRectangleIntoRectangle(&whole, &line, 1);
        return Text(line);
    }) << QStringLiteral("(-2147483648, -1, 2147483647, -1)");
    // Here height limits the fit, and the column moves to the bounds' left edge.
    QTest::newRow("1 x 2^32 into the whole range") << std::function<QString()>([whole] {
        GEOM_RECT column{7, Int32Min, 7, Int32Max};
        Geom_FitRectangleIntoRectangle(&whole, &column, 0);
        return Text(column);
    }) << QStringLiteral("(-2147483648, -2147483648, -2147483648, 2147483647)");
    // Fitting the full square into 3 x 2 is height-limited: 2 x 2 at the origin.
    QTest::newRow("2^32 x 2^32 into 3 x 2") << std::function<QString()>([whole] {
        const GEOM_RECT small{0, 0, 2, 1};
        GEOM_RECT square = whole;
        Geom_FitRectangleIntoRectangle(&small, &square, 0);
        return Text(square);
    }) << QStringLiteral("(0, 0, 1, 1)");
    // The leading 1 in the text is the returned success flag; the source ratio UInt32Max : 1 keeps
    // the full width and a height of 1.
    QTest::newRow("FitIn, widest sizes") << std::function<QString()>([] {
        uint32_t width = 0;
        uint32_t height = 0;
        const bool fitted = Geom_FitIn(UInt32Max, 1, UInt32Max, UInt32Max, &width, &height);
        return QStringLiteral("%1 %2x%3").arg(fitted).arg(width).arg(height);
    }) << QStringLiteral("1 4294967295x1");
    QTest::newRow("FitIn, tallest sizes") << std::function<QString()>([] {
        uint32_t width = 0;
        uint32_t height = 0;
        const bool fitted = Geom_FitIn(1, UInt32Max, UInt32Max, UInt32Max, &width, &height);
        return QStringLiteral("%1 %2x%3").arg(fitted).arg(width).arg(height);
    }) << QStringLiteral("1 1x4294967295");

    // Every comparison with NaN is false; no side test may read that as "inside".
    QTest::newRow("point in square, middle") << std::function<QString()>([] { return InTurnedSquare(5, 5); })
                                             << QStringLiteral("in");
    // Each NaN or infinite coordinate must give "out".
    QTest::newRow("point in square, x NaN") << std::function<QString()>([] { return InTurnedSquare(NaN, 5); })
                                            << QStringLiteral("out");
    QTest::newRow("point in square, y NaN") << std::function<QString()>([] { return InTurnedSquare(5, NaN); })
                                            << QStringLiteral("out");
    QTest::newRow("point in square, both NaN")
        << std::function<QString()>([] { return InTurnedSquare(NaN, NaN); }) << QStringLiteral("out");
    QTest::newRow("point in square, infinite")
        << std::function<QString()>([] { return InTurnedSquare(std::numeric_limits<double>::infinity(), 5); })
        << QStringLiteral("out");
    QTest::newRow("point in square with a NaN corner") << std::function<QString()>([] {
        GEOM_ROTRECT square{};
        const GEOM_RECT rect{0, 0, 10, 10};
        Geom_RectToRotable(&rect, &square);
        // Corrupting one corner of an unrotated square must make even its middle count as outside.
        square.corners[2].x = NaN;
        const GEOM_POINT middle{5, 5};
        return Geom_PtInRotRect(&square, &middle) ? QStringLiteral("in") : QStringLiteral("out");
    }) << QStringLiteral("out");
    // A NaN point is not within any tolerance of any edge.
    QTest::newRow("point on border, NaN") << std::function<QString()>([] {
        const GEOM_RECT rect{0, 0, 10, 10};
        const GEOM_POINT point{NaN, 0};
        return Geom_IsOnRectBorder(&rect, &point, 1.0) ? QStringLiteral("on") : QStringLiteral("off");
    }) << QStringLiteral("off");
}

void TGeometricsTest::hostileInputsGetSoundAnswers()
{
    // Each row carries its own callable, so the body only runs it and compares its text.
    QFETCH(std::function<QString()>, answer);
    QFETCH(QString, expected);
    QCOMPARE(answer(), expected);
}

void TGeometricsTest::lineMeasures_data()
{
    QTest::addColumn<double>("bx");
    QTest::addColumn<double>("by");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("angle");
    QTest::addColumn<uint>("direction");

    // From (1, 1); y grows downwards, so "down" is a positive angle.
    QTest::newRow("right") << 4.0 << 1.0 << 3.0 << 0.0 << uint(GEOM_DIR_RIGHT);
    // y grows downwards, so a line going down has angle 90, not 270.
    QTest::newRow("down") << 1.0 << 3.0 << 2.0 << 90.0 << uint(GEOM_DIR_DOWN);
    // dx = dy = -3, so the length is sqrt(18) and the angle 225.
    QTest::newRow("left and up") << -2.0 << -2.0 << std::sqrt(18.0) << 225.0 << uint(GEOM_DIR_LEFT | GEOM_DIR_UP);
    // dx = 3, dy = -4: length 5, and the angle is 360 - atan(4 / 3) in degrees, since upward
    // angles come out in the range 270..360, not negative.
    QTest::newRow("up and right, 3-4-5") << 4.0 << -3.0 << 5.0 << 360.0 - 53.13010235415598
                                         << uint(GEOM_DIR_RIGHT | GEOM_DIR_UP);
    // A zero-length line has angle 0 and no direction bits.
    QTest::newRow("no length") << 1.0 << 1.0 << 0.0 << 0.0 << uint(GEOM_DIR_NONE);
}

void TGeometricsTest::lineMeasures()
{
    QFETCH(double, bx);
    QFETCH(double, by);
    QFETCH(double, length);
    QFETCH(double, angle);
    QFETCH(uint, direction);

    const GEOM_LINE line{{1, 1}, {bx, by}};
    QCOMPARE(Geom_LineLength(&line), length);
    // Angles come from trigonometry and may differ in the last bits, so they get a 1e-9 tolerance;
    // the message shows the angle actually returned.
    QVERIFY2(std::fabs(Geom_LineAngle(&line) - angle) < 1e-9, qPrintable(QString::number(Geom_LineAngle(&line))));
    QCOMPARE(Geom_LineDirection(&line), direction);
    GEOM_POINT mid{};
    Geom_LineMidPoint(&line, &mid);
    QCOMPARE(mid.x, (1 + bx) / 2);
    QCOMPARE(mid.y, (1 + by) / 2);
}

void TGeometricsTest::rotatesAboutCentreInScreenDirection()
{
    // Positive degrees turn +x towards +y, which is clockwise on a screen: (3, 1) about (1, 1)
    // goes to (1, 3).
    GEOM_POINT point{3, 1};
    const GEOM_POINT center{1, 1};
    Geom_RotatePoint(&point, &center, 90.0);
    QCOMPARE(point.x, 1.0);
    QCOMPARE(point.y, 3.0);
    // -450 degrees is -90 once a whole turn is removed, which brings the point back to (3, 1).
    Geom_RotatePoint(&point, &center, -450.0);
    QCOMPARE(point.x, 3.0);
    QCOMPARE(point.y, 1.0);

    GEOM_LINE line{{0, 0}, {2, 0}};
    // About its middle (1, 0), end a goes from offset (-1, 0) to (0, -1), which is (1, -1).
    Geom_RotateLineByMidPoint(&line, 90.0);
    QCOMPARE(line.a.x, 1.0);
    QCOMPARE(line.a.y, -1.0);
    QCOMPARE(line.b.y, 1.0);

    const GEOM_RECT rect{0, 0, 4, 2};
    GEOM_ROTRECT turned{};
    Geom_RotateRectByMidPoint(&rect, 30.0, &turned);
    // Rotation keeps the area; this rectangle measures right - left by bottom - top, 4 x 2 = 8,
    // not its inclusive 5 x 3.
    QVERIFY(std::fabs(Geom_RotRectArea(&turned) - 8.0) < 1e-9);
    GEOM_POINT mid{};
    Geom_RotRectMidPoint(&turned, &mid);
    QVERIFY(std::fabs(mid.x - 2.0) < 1e-12 && std::fabs(mid.y - 1.0) < 1e-12);
    QCOMPARE(Geom_RadToDeg(Geom_DegToRad(30.0)), 30.0);
}

void TGeometricsTest::pointInRotatedRectangle_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("inside");

    // A square (0, 0)-(10, 10) turned 45 degrees about its middle: a diamond reaching 5 + 7.07 on each axis.
    QTest::newRow("middle") << 5.0 << 5.0 << true;
    // The top tip lies at 5 - 7.07 = -2.07, so -2 is just inside.
    QTest::newRow("near the top tip") << 5.0 << -2.0 << true;
    // The old corner's direction now points at the middle of an edge, 5 from the centre; (0.5,
    // 0.5) is 4.5 * sqrt(2) = 6.36 away, outside.
    QTest::newRow("old corner, now outside") << 0.5 << 0.5 << false;
    // The right tip is at 12.07, so 12.2 is past it.
    QTest::newRow("beyond the right tip") << 12.2 << 5.0 << false;
    // The middle of an edge, 5 along the diagonal from the centre; the test expects a point on the
    // edge to count as inside.
    QTest::newRow("on an edge") << 5.0 + 5.0 * std::sqrt(2.0) / 2 << 5.0 - 5.0 * std::sqrt(2.0) / 2 << true;
}

void TGeometricsTest::pointInRotatedRectangle()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, inside);

    const GEOM_RECT square{0, 0, 10, 10};
    GEOM_ROTRECT diamond{};
    Geom_RotateRectByMidPoint(&square, 45.0, &diamond);
    const GEOM_POINT point{x, y};
    // The call returns a non-zero value rather than a C++ bool, so it is compared as != 0.
    QCOMPARE(Geom_PtInRotRect(&diamond, &point) != 0, inside);
}

void TGeometricsTest::pointOnRectangleBorder()
{
    const GEOM_RECT rect{0, 0, 10, 10};
    const GEOM_POINT nearTop{5, 0.3};
    const GEOM_POINT middle{5, 5};
    const GEOM_POINT outside{11, 5};
    // 0.3 from the top edge is within the tolerance of 0.5.
    QVERIFY(Geom_IsOnRectBorder(&rect, &nearTop, 0.5));
    QVERIFY(!Geom_IsOnRectBorder(&rect, &middle, 0.5));
    // The point (11, 5) lies 1 outside the right edge, so tolerance applies on the outer side too:
    // out at 0.5, on at 1.0.
    QVERIFY(!Geom_IsOnRectBorder(&rect, &outside, 0.5));
    QVERIFY(Geom_IsOnRectBorder(&rect, &outside, 1.0));
}

void TGeometricsTest::fitsRotatedRectangleIntoBounds()
{
    GEOM_ROTRECT rotated{};
    const GEOM_RECT rect{0, 0, 20, 10};
    Geom_RectToRotable(&rect, &rotated);
    const GEOM_RECT bounds{100, 100, 140, 200};
    // The 20 x 10 rotable rectangle fits 40 x 100 bounds by width, scaled by 2 to 40 x 20;
    // centring puts its top at 100 + (100 - 20) / 2 = 140.
    Geom_FitRotRectIntoBounds(&rotated, &bounds, 1);
    GEOM_RECT enclosing{};
    Geom_RotableToRect(&rotated, &enclosing);
    QCOMPARE(enclosing, (GEOM_RECT{100, 140, 140, 160}));

    uint32_t width = 0;
    uint32_t height = 0;
    // 16 : 9 into 800 x 800 is width-limited: 800 x 800 * 9 / 16 = 450.
    QVERIFY(Geom_FitIn(16, 9, 800, 800, &width, &height));
    QCOMPARE(width, 800u);
    QCOMPARE(height, 450u);
    // A zero source side is refused with false.
    QVERIFY(!Geom_FitIn(0, 9, 800, 800, &width, &height));
    // 50 percent of the 800 x 450 from above halves the height to 225.
    QVERIFY(Geom_ScaleAreaByPerCent(&width, &height, 50.0));
    QCOMPARE(height, 225u);
    // A negative percentage is refused with false.
    QVERIFY(!Geom_ScaleAreaByPerCent(&width, &height, -1.0));
}

void TGeometricsTest::nullPointersAreIgnored()
{
    GEOM_RECT rect{0, 0, 9, 9};
    const GEOM_POINT point{1, 1};
    // Each call below gets a null where it needs a pointer; the test expects no crash and a zero
    // or false result.
    Geom_FitRectangleIntoArea(10, 10, nullptr, 1);
    Geom_FitRectangleIntoRectangle(nullptr, &rect, 1);
    Geom_CenterRectangleIntoRectangle(&rect, nullptr);
    Geom_RotatePoint(nullptr, &point, 10);
    Geom_RotateRect(&rect, nullptr, 10, nullptr);
    Geom_RotableToRect(nullptr, &rect);
    Geom_MoveRectByMidPoint(&rect, nullptr);
    QCOMPARE(Geom_RectWidth(nullptr), 0);
    QCOMPARE(Geom_DiffRectHeight(&rect, nullptr), 0);
    QCOMPARE(Geom_LineLength(nullptr), 0.0);
    QCOMPARE(Geom_PtInRotRect(nullptr, &point), GEOM_BOOL{0});
    QCOMPARE(Geom_RectEnsureNoOutsides(&rect, nullptr), GEOM_BOOL{0});
    QVERIFY(!Geom_FitIn(1, 1, 1, 1, nullptr, nullptr));
    // Every call given &rect also got a null partner, so rect still matching its starting value
    // shows each returned before writing.
    QCOMPARE(rect, (GEOM_RECT{0, 0, 9, 9}));
}

void TGeometricsTest::restoresExtendedPrecisionOfTheX87Unit()
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    // Some components set the x87 unit to double precision; long double arithmetic then loses its
    // extra bits, and the unit conversions work in long double.
    uint16_t control = 0;
    // fnstcw stores the x87 control word; its bits 8 and 9 hold precision control, where binary 10
    // means 53-bit double and 11 means 64-bit extended.
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    // Clears the precision bits and sets them to double, keeping every other bit of the current
    // word.
    const uint16_t doublePrecision = static_cast<uint16_t>((control & ~0x0300u) | 0x0200u);
    __asm__ __volatile__("fldcw %0" : : "m"(doublePrecision));

    // The call is expected to return the word in force before it, whose precision bits must be the
    // double setting made just above.
    const uint32_t previous = Geom_NormalizeDoublePrecisionSet();
    QCOMPARE(previous & 0x0300u, 0x0200u);
    // volatile stops the compiler from folding the sum at compile time, so it runs on the x87
    // unit.
    volatile long double one = 1.0L;
    volatile long double tiny = 0x1p-60L;
    // 2^-60 is below double's 53-bit precision but within extended's 64 bits, so the sum differs
    // from 1 only if extended precision is back.
    QVERIFY(one + tiny != one);
    // Restores the control word as it was before the test, so later code runs with the original
    // precision.
    __asm__ __volatile__("fldcw %0" : : "m"(control));
#else
    // Where there is no x87 unit to check, the test expects the call to return 0.
    QCOMPARE(Geom_NormalizeDoublePrecisionSet(), 0u);
#endif
}

// QTEST_GUILESS_MAIN creates the QCoreApplication that applicationDirPath needs, then runs the
// test slots.
QTEST_GUILESS_MAIN(TGeometricsTest)
#include "tst_geometrics.moc"

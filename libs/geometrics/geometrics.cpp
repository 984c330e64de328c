// The geometrics family library; its entry points are declared in geometrics.h.
#include "geometrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

// The int32 limits held as int64 so that sums of edges and sizes can be compared and clamped
// without overflow.
constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// Saturates instead of wrapping: 3000000000 becomes INT32_MAX.
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp(value, Int32Min, Int32Max));
}

// Rounds half away from zero; NaN becomes 0 and out-of-range values the nearest limit.
int32_t RoundToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // std::round rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Infinities fall into
    // the limit checks below.
    const double rounded = std::round(value);
    if (rounded <= static_cast<double>(Int32Min))
        return static_cast<int32_t>(Int32Min);
    if (rounded >= static_cast<double>(Int32Max))
        return static_cast<int32_t>(Int32Max);
    return static_cast<int32_t>(rounded);
}

// Edges are inclusive, so left == right is one pixel wide. In 64 bits, a rectangle from INT32_MIN
// to INT32_MAX measures 2^32. An inverted rectangle gives zero or less.
int64_t Width64(const GEOM_RECT &rect)
{
    return int64_t{rect.right} - rect.left + 1;
}

int64_t Height64(const GEOM_RECT &rect)
{
    return int64_t{rect.bottom} - rect.top + 1;
}

// Floor of value / 2, also for negative values, so that centring never drifts by the sign.
int64_t HalfDown(int64_t value)
{
    // Plain division truncates toward zero: -3 / 2 is -1, but here -((3 + 1) / 2) gives -2, the
    // floor of -1.5.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Places a rectangle of the given size with its top-left corner at (left, top).
void SetRect(GEOM_RECT &rect, int64_t left, int64_t top, int64_t width, int64_t height)
{
    // Each edge is clamped separately. A rectangle pushed past a limit is cut short rather than
    // moved: left INT32_MAX - 1 with width 10 ends at INT32_MAX, 2 pixels wide.
    rect.left = ClampToInt32(left);
    rect.top = ClampToInt32(top);
    rect.right = ClampToInt32(left + width - 1);
    rect.bottom = ClampToInt32(top + height - 1);
}

// Sin and cos of an angle in degrees, exact at the quarter turns so that rotated pixel rectangles
// stay whole.
void SinCos(double degrees, double &sine, double &cosine)
{
    // fmod keeps the sign of its argument, so -90 gives -90, which becomes 270 with sine -1; 450
    // gives 90 and so is exact.
    const double turn = std::fmod(degrees, 360.0);
    const double normal = turn < 0 ? turn + 360.0 : turn;
    if (normal == 0.0) {
        sine = 0.0;
        cosine = 1.0;
    } else if (normal == 90.0) {
        sine = 1.0;
        cosine = 0.0;
    } else if (normal == 180.0) {
        sine = 0.0;
        cosine = -1.0;
    } else if (normal == 270.0) {
        sine = -1.0;
        cosine = 0.0;
    } else {
        const double radians = degrees * std::numbers::pi / 180.0;
        sine = std::sin(radians);
        cosine = std::cos(radians);
    }
}

// Turns the point by the angle about center. With y growing downward, as Geom_LineDirection treats
// it, a positive angle turns clockwise on screen: (1, 0) about the origin by 90 goes to (0, 1). dx
// and dy are taken before point.x is written, because point.y needs the old values.
void Rotate(GEOM_POINT &point, const GEOM_POINT &center, double sine, double cosine)
{
    const double dx = point.x - center.x;
    const double dy = point.y - center.y;
    point.x = center.x + dx * cosine - dy * sine;
    point.y = center.y + dx * sine + dy * cosine;
}

GEOM_POINT MidPoint(const GEOM_RECT &rect)
{
    // With inclusive edges the centre falls between pixels: {0, 0, 9, 9} gives (4.5, 4.5). Summing
    // as doubles avoids int32 overflow.
    return {(double(rect.left) + double(rect.right)) / 2.0, (double(rect.top) + double(rect.bottom)) / 2.0};
}

GEOM_POINT MidPoint(const GEOM_ROTRECT &rotRect)
{
    GEOM_POINT mid{0.0, 0.0};
    for (const GEOM_POINT &corner : rotRect.corners) {
        // Each corner is divided before it is added, so very large coordinates do not overflow the
        // sum to infinity.
        mid.x += corner.x / 4.0;
        mid.y += corner.y / 4.0;
    }
    return mid;
}

void ToRotable(const GEOM_RECT &rect, GEOM_ROTRECT &rotRect)
{
    // Corners go top-left, top-right, bottom-right, bottom-left at the edge coordinates
    // themselves, so {0, 0, 9, 9} becomes a square of side 9 in corner units, not 10.
    rotRect.corners[0] = {double(rect.left), double(rect.top)};
    rotRect.corners[1] = {double(rect.right), double(rect.top)};
    rotRect.corners[2] = {double(rect.right), double(rect.bottom)};
    rotRect.corners[3] = {double(rect.left), double(rect.bottom)};
}

struct Extent
{
    double minX, minY, maxX, maxY;
};

Extent ExtentOf(const GEOM_ROTRECT &rotRect)
{
    // Starting from the first corner rather than from infinities keeps the extent inside the
    // corners' own range.
    Extent extent{rotRect.corners[0].x, rotRect.corners[0].y, rotRect.corners[0].x, rotRect.corners[0].y};
    for (const GEOM_POINT &corner : rotRect.corners) {
        extent.minX = std::min(extent.minX, corner.x);
        extent.minY = std::min(extent.minY, corner.y);
        extent.maxX = std::max(extent.maxX, corner.x);
        extent.maxY = std::max(extent.maxY, corner.y);
    }
    return extent;
}

// Rounding noise of a rotation must not widen the enclosing rectangle by a whole pixel.
constexpr double EnclosingSlack = 1e-7;

int32_t FloorToInt32(double value)
{
    // The slack pulls values that rotation left just under a whole number back onto it:
    // 2.99999999995 floors to 3, not 2.
    return RoundToInt32(std::floor(value + EnclosingSlack));
}

int32_t CeilToInt32(double value)
{
    return RoundToInt32(std::ceil(value - EnclosingSlack));
}

// side * otherArea / other rounded half up, at least 1 and at most area; exact for any sides up to
// 2^32 (a rectangle from INT32_MIN to INT32_MAX), whose products need more than 64 bits.
uint64_t ScaledSide(uint64_t side, uint64_t otherArea, uint64_t other, uint64_t area)
{
    using Wide = unsigned __int128;
    const Wide scaled = (Wide{side} * otherArea * 2 + other) / (Wide{other} * 2);
    return static_cast<uint64_t>(std::clamp<Wide>(scaled, 1, area));
}

// The largest size of width:height proportions inside the area, sides at least 1; false when a size is 0.
bool FitSize(uint64_t width, uint64_t height, uint64_t areaWdt, uint64_t areaHgt, uint64_t &fitWdt,
             uint64_t &fitHgt)
{
    if (width == 0 || height == 0 || areaWdt == 0 || areaHgt == 0)
        return false;
    using Wide = unsigned __int128;
    // Compares the aspect ratios by cross-multiplying, without division. 200 × 100 into 50 × 50 is
    // wider (10000 ≥ 5000), so the width is 50 and the height is ScaledSide(100, 50, 200, 50) =
    // 10200 / 400 = 25.
    if (Wide{width} * areaHgt >= Wide{height} * areaWdt) {
        fitWdt = areaWdt;
        fitHgt = ScaledSide(height, areaWdt, width, areaHgt);
    } else {
        fitHgt = areaHgt;
        fitWdt = ScaledSide(width, areaHgt, height, areaWdt);
    }
    return true;
}

// Fits rect into the area whose top-left corner is (left, top).
void FitInto(int64_t left, int64_t top, int64_t areaWdt, int64_t areaHgt, GEOM_RECT &rect, bool center)
{
    const int64_t width = Width64(rect);
    const int64_t height = Height64(rect);
    // An empty or inverted rectangle, or an empty area, leaves rect untouched; that is also why
    // FitSize's result needs no check.
    if (width <= 0 || height <= 0 || areaWdt <= 0 || areaHgt <= 0)
        return;
    uint64_t fitWdt = 0;
    uint64_t fitHgt = 0;
    FitSize(uint64_t(width), uint64_t(height), uint64_t(areaWdt), uint64_t(areaHgt), fitWdt, fitHgt);
    if (center) {
        // Centring splits the spare room, with the odd pixel going right or down: 7 spare pixels
        // move the rectangle by 3.
        left += HalfDown(areaWdt - int64_t(fitWdt));
        top += HalfDown(areaHgt - int64_t(fitHgt));
    }
    SetRect(rect, left, top, int64_t(fitWdt), int64_t(fitHgt));
}

// An area side given as uint32_t, limited so that the rectangle covering it has int32_t edges.
int64_t AreaSide(uint32_t side)
{
    // A rectangle starting at 0 can end no further than INT32_MAX, so an area of 0xFFFFFFFF counts
    // as INT32_MAX pixels.
    return std::min<int64_t>(side, Int32Max);
}

bool Finite(const GEOM_POINT &point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Twice the signed area of the triangle origin, a, b; the sign tells which side of the line from
// origin through a the point b lies on.
double Cross(const GEOM_POINT &origin, const GEOM_POINT &a, const GEOM_POINT &b)
{
    return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
}

double SegmentDistance(const GEOM_POINT &point, const GEOM_POINT &a, const GEOM_POINT &b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    // The projection is clamped to the segment, so a point beyond an end is measured to that end.
    // A zero-length segment measures to a.
    if (lengthSquared > 0.0)
        t = std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot(point.x - (a.x + t * dx), point.y - (a.y + t * dy));
}

double ShoelaceArea(const GEOM_ROTRECT &rotRect)
{
    double twice = 0.0;
    for (int i = 0; i < 4; ++i) {
        const GEOM_POINT &a = rotRect.corners[i];
        const GEOM_POINT &b = rotRect.corners[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    // The absolute value makes the area independent of the corners' winding direction.
    return std::fabs(twice) / 2.0;
}

void Normalize(GEOM_RECT &rect)
{
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
}

// Moves [low, high] inside [boundLow, boundHigh], cutting it to the bounds when it is longer.
void KeepInside(int32_t &low, int32_t &high, int32_t boundLow, int32_t boundHigh)
{
    // Lengths are in 64 bits and measured as high − low. [5, 15] into [0, 10] becomes [0, 10], and
    // [-5, 3] becomes [0, 8]. A span longer than the bounds takes the bounds exactly.
    const int64_t length = int64_t{high} - low;
    if (length > int64_t{boundHigh} - boundLow) {
        low = boundLow;
        high = boundHigh;
    } else if (low < boundLow) {
        low = boundLow;
        high = ClampToInt32(boundLow + length);
    } else if (high > boundHigh) {
        high = boundHigh;
        low = ClampToInt32(boundHigh - length);
    }
}

} // namespace

extern "C" {

// Keeps the size and places the rectangle centred in an area that starts at (0, 0). A width of 10
// in an area of 15 starts at 2. A rectangle larger than the area gets a negative start: 20 in 15
// starts at -3.
GEOM_API void GEOM_CALL Geom_CenterRectangle(uint32_t dwAreaWdt, uint32_t dwAreaHgt, GEOM_RECT *lpRec)
{
    if (!lpRec)
        return;
    const int64_t width = Width64(*lpRec);
    const int64_t height = Height64(*lpRec);
    SetRect(*lpRec, HalfDown(AreaSide(dwAreaWdt) - width), HalfDown(AreaSide(dwAreaHgt) - height), width, height);
}

GEOM_API void GEOM_CALL Geom_CenterRectangleIntoRectangle(const GEOM_RECT *lpBounds, GEOM_RECT *lpRec)
{
    if (!lpBounds || !lpRec)
        return;
    const int64_t width = Width64(*lpRec);
    const int64_t height = Height64(*lpRec);
    // Same as Geom_CenterRectangle, but offset by the bounds' top-left corner and sized by the
    // bounds' inclusive width and height.
    SetRect(*lpRec, lpBounds->left + HalfDown(Width64(*lpBounds) - width),
            lpBounds->top + HalfDown(Height64(*lpBounds) - height), width, height);
}

GEOM_API void GEOM_CALL Geom_FitRectangleIntoArea(uint32_t dwAreaWdt, uint32_t dwAreaHgt, GEOM_RECT *lpRec,
                                                  uint8_t bCenter)
{
    if (!lpRec)
        return;
    // Fits the rectangle, keeping its proportions, as large as the area allows; unless centred, it
    // sits at (0, 0).
    FitInto(0, 0, AreaSide(dwAreaWdt), AreaSide(dwAreaHgt), *lpRec, bCenter != 0);
}

GEOM_API void GEOM_CALL Geom_FitRectangleIntoRectangle(const GEOM_RECT *lpBounds, GEOM_RECT *lpRec,
                                                       GEOM_BOOL bCenter)
{
    if (!lpBounds || !lpRec)
        return;
    FitInto(lpBounds->left, lpBounds->top, Width64(*lpBounds), Height64(*lpBounds), *lpRec, bCenter != 0);
}

GEOM_API void GEOM_CALL Geom_StretchRectangleIntoArea(uint32_t dwAreaWdt, uint32_t dwAreaHgt, GEOM_RECT *lpRec)
{
    if (!lpRec || dwAreaWdt == 0 || dwAreaHgt == 0)
        return;
    // The rectangle's previous position and size are discarded. A zero area leaves it untouched.
    SetRect(*lpRec, 0, 0, AreaSide(dwAreaWdt), AreaSide(dwAreaHgt));
}

GEOM_API void GEOM_CALL Geom_StretchRectangleIntoRectangle(const GEOM_RECT *lpBounds, GEOM_RECT *lpRec)
{
    if (!lpBounds || !lpRec)
        return;
    *lpRec = *lpBounds;
}

// Each axis takes the first flag set in the order left, centre, right (or top, centre, bottom);
// with none set, that axis keeps its position. The size is always kept.
GEOM_API void GEOM_CALL Geom_AlignRectangleIntoRectangle(const GEOM_RECT *lpBounds, GEOM_RECT *lpRec,
                                                         uint32_t dwAlign)
{
    if (!lpBounds || !lpRec)
        return;
    const int64_t width = Width64(*lpRec);
    const int64_t height = Height64(*lpRec);
    int64_t left = lpRec->left;
    int64_t top = lpRec->top;
    if (dwAlign & GEOM_ALIGN_LEFT)
        left = lpBounds->left;
    else if (dwAlign & GEOM_ALIGN_HCENTER)
        left = lpBounds->left + HalfDown(Width64(*lpBounds) - width);
    else if (dwAlign & GEOM_ALIGN_RIGHT)
        left = int64_t{lpBounds->right} - width + 1;
    if (dwAlign & GEOM_ALIGN_TOP)
        top = lpBounds->top;
    else if (dwAlign & GEOM_ALIGN_VCENTER)
        top = lpBounds->top + HalfDown(Height64(*lpBounds) - height);
    else if (dwAlign & GEOM_ALIGN_BOTTOM)
        top = int64_t{lpBounds->bottom} - height + 1;
    SetRect(*lpRec, left, top, width, height);
}

GEOM_API void GEOM_CALL Geom_NormalizeRect(GEOM_RECT *lpRect)
{
    if (lpRect)
        Normalize(*lpRect);
}

GEOM_API int32_t GEOM_CALL Geom_RectWidth(const GEOM_RECT *lpRect)
{
    // Inverted rectangles give zero or negative widths: left 5, right 3 gives -1. The full int32
    // span saturates at INT32_MAX.
    return lpRect ? ClampToInt32(Width64(*lpRect)) : 0;
}

GEOM_API int32_t GEOM_CALL Geom_RectHeight(const GEOM_RECT *lpRect)
{
    return lpRect ? ClampToInt32(Height64(*lpRect)) : 0;
}

GEOM_API int32_t GEOM_CALL Geom_DiffRectWidth(const GEOM_RECT *lpRect1, const GEOM_RECT *lpRect2)
{
    return lpRect1 && lpRect2 ? ClampToInt32(Width64(*lpRect1) - Width64(*lpRect2)) : 0;
}

GEOM_API int32_t GEOM_CALL Geom_DiffRectHeight(const GEOM_RECT *lpRect1, const GEOM_RECT *lpRect2)
{
    return lpRect1 && lpRect2 ? ClampToInt32(Height64(*lpRect1) - Height64(*lpRect2)) : 0;
}

GEOM_API double GEOM_CALL Geom_LineLength(const GEOM_LINE *lpLine)
{
    return lpLine ? std::hypot(lpLine->b.x - lpLine->a.x, lpLine->b.y - lpLine->a.y) : 0.0;
}

// Degrees in [0, 360) from the +x axis toward +y. With y growing downward, (0, 0) to (0, 1) is 90.
// A zero-length line gives 0.
GEOM_API double GEOM_CALL Geom_LineAngle(const GEOM_LINE *lpLine)
{
    if (!lpLine)
        return 0.0;
    const double dx = lpLine->b.x - lpLine->a.x;
    const double dy = lpLine->b.y - lpLine->a.y;
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (degrees < 0.0)
        degrees += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360.0; it is folded back to 0.
    return degrees >= 360.0 ? 0.0 : degrees;
}

GEOM_API uint32_t GEOM_CALL Geom_LineDirection(const GEOM_LINE *lpLine)
{
    if (!lpLine)
        return GEOM_DIR_NONE;
    // Flags combine per axis. An axis on which the ends are equal, or compare false because of
    // NaN, adds no flag.
    uint32_t direction = GEOM_DIR_NONE;
    if (lpLine->b.x < lpLine->a.x)
        direction |= GEOM_DIR_LEFT;
    else if (lpLine->b.x > lpLine->a.x)
        direction |= GEOM_DIR_RIGHT;
    if (lpLine->b.y < lpLine->a.y)
        direction |= GEOM_DIR_UP;
    else if (lpLine->b.y > lpLine->a.y)
        direction |= GEOM_DIR_DOWN;
    return direction;
}

GEOM_API void GEOM_CALL Geom_LineMidPoint(const GEOM_LINE *lpLine, GEOM_POINT *lpMidPoint)
{
    if (!lpLine || !lpMidPoint)
        return;
    *lpMidPoint = {(lpLine->a.x + lpLine->b.x) / 2.0, (lpLine->a.y + lpLine->b.y) / 2.0};
}

GEOM_API void GEOM_CALL Geom_RectMidPoint(const GEOM_RECT *lpRect, GEOM_POINT *lpMidPoint)
{
    if (lpRect && lpMidPoint)
        *lpMidPoint = MidPoint(*lpRect);
}

GEOM_API void GEOM_CALL Geom_RotRectMidPoint(const GEOM_ROTRECT *lpRotRect, GEOM_POINT *lpMidPoint)
{
    if (lpRotRect && lpMidPoint)
        *lpMidPoint = MidPoint(*lpRotRect);
}

GEOM_API GEOM_BOOL GEOM_CALL Geom_PtInRotRect(const GEOM_ROTRECT *lpRotRect, const GEOM_POINT *lpPoint)
{
    // Every comparison with NaN is false, which the side tests below would read as "on no side".
    if (!lpRotRect || !lpPoint || !Finite(*lpPoint)
        || !std::all_of(lpRotRect->corners, lpRotRect->corners + 4, Finite))
        return 0;
    // The tolerance grows with the rectangle's size, so the same test works for tiny and huge
    // coordinates.
    const Extent extent = ExtentOf(*lpRotRect);
    const double size = std::max({1.0, extent.maxX - extent.minX, extent.maxY - extent.minY});
    const double tolerance = 1e-9 * size;
    // Flat means an area no larger than 1e-9 × size²; the side test below cannot tell inside from
    // outside for such a shape.
    if (ShoelaceArea(*lpRotRect) <= tolerance * size) {
        // A flat rectangle holds only the points of its edges.
        for (int i = 0; i < 4; ++i)
            if (SegmentDistance(*lpPoint, lpRotRect->corners[i], lpRotRect->corners[(i + 1) % 4]) <= tolerance)
                return 1;
        return 0;
    }
    bool anyPositive = false;
    bool anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const GEOM_POINT &a = lpRotRect->corners[i];
        const GEOM_POINT &b = lpRotRect->corners[(i + 1) % 4];
        // Dividing by the edge length turns the cross product into the point's distance from the
        // edge's line, comparable with tolerance. For the square (0,0), (10,0), (10,10), (0,10),
        // the point (5,5) is 5 to the positive side of the first edge.
        const double cross = Cross(a, b, *lpPoint) / std::max(1.0, std::hypot(b.x - a.x, b.y - a.y));
        if (cross > tolerance)
            anyPositive = true;
        else if (cross < -tolerance)
            anyNegative = true;
    }
    // Inside, or within tolerance of an edge, when no edge has the point on the opposite side,
    // whichever way the corners wind. (15, 5) is +5 from the first edge but −5 from the second, so
    // it is outside.
    return anyPositive && anyNegative ? 0 : 1;
}

GEOM_API void GEOM_CALL Geom_RotatePoint(GEOM_POINT *lpPoint, const GEOM_POINT *lpCenter, double dAngle)
{
    if (!lpPoint || !lpCenter)
        return;
    // The defaults are always overwritten by SinCos; they only give the variables a value first.
    double sine = 0.0;
    double cosine = 1.0;
    SinCos(dAngle, sine, cosine);
    Rotate(*lpPoint, *lpCenter, sine, cosine);
}

GEOM_API void GEOM_CALL Geom_RotateLine(GEOM_LINE *lpLine, const GEOM_POINT *lpCenter, double dAngle)
{
    if (!lpLine || !lpCenter)
        return;
    const GEOM_POINT center = *lpCenter; // the centre may be one of the line's own ends
    double sine = 0.0;
    double cosine = 1.0;
    SinCos(dAngle, sine, cosine);
    Rotate(lpLine->a, center, sine, cosine);
    Rotate(lpLine->b, center, sine, cosine);
}

GEOM_API void GEOM_CALL Geom_RotateRect(const GEOM_RECT *lpRect, const GEOM_POINT *lpCenter, double dAngle,
                                        GEOM_ROTRECT *lpRotRect)
{
    if (!lpRect || !lpCenter || !lpRotRect)
        return;
    // Copied before ToRotable writes the corners, in case lpCenter points at one of them.
    const GEOM_POINT center = *lpCenter;
    double sine = 0.0;
    double cosine = 1.0;
    SinCos(dAngle, sine, cosine);
    ToRotable(*lpRect, *lpRotRect);
    for (GEOM_POINT &corner : lpRotRect->corners)
        Rotate(corner, center, sine, cosine);
}

GEOM_API void GEOM_CALL Geom_RotateLineByMidPoint(GEOM_LINE *lpLine, double dAngle)
{
    if (!lpLine)
        return;
    // The line turns about its own midpoint, which therefore stays where it was.
    GEOM_POINT mid{};
    Geom_LineMidPoint(lpLine, &mid);
    Geom_RotateLine(lpLine, &mid, dAngle);
}

GEOM_API void GEOM_CALL Geom_RotateRectByMidPoint(const GEOM_RECT *lpRect, double dAngle, GEOM_ROTRECT *lpRotRect)
{
    if (!lpRect || !lpRotRect)
        return;
    // The midpoint uses inclusive edges, (4.5, 4.5) for {0, 0, 9, 9}, which is also the centre of
    // the corners ToRotable makes.
    const GEOM_POINT mid = MidPoint(*lpRect);
    Geom_RotateRect(lpRect, &mid, dAngle, lpRotRect);
}

GEOM_API void GEOM_CALL Geom_RectToRotable(const GEOM_RECT *lpRect, GEOM_ROTRECT *lpRotRect)
{
    if (lpRect && lpRotRect)
        ToRotable(*lpRect, *lpRotRect);
}

GEOM_API void GEOM_CALL Geom_RotableToRect(const GEOM_ROTRECT *lpRotRect, GEOM_RECT *lpRect)
{
    if (!lpRotRect || !lpRect)
        return;
    // The smallest whole-number rectangle enclosing the corners; an unrotated rectangle comes back
    // unchanged thanks to the slack.
    const Extent extent = ExtentOf(*lpRotRect);
    lpRect->left = FloorToInt32(extent.minX);
    lpRect->top = FloorToInt32(extent.minY);
    lpRect->right = CeilToInt32(extent.maxX);
    lpRect->bottom = CeilToInt32(extent.maxY);
}

GEOM_API void GEOM_CALL Geom_FitRotRectIntoBounds(GEOM_ROTRECT *lpRotRect, const GEOM_RECT *lpBounds,
                                                  GEOM_BOOL bCenter)
{
    if (!lpRotRect || !lpBounds)
        return;
    // Edge to edge, as Geom_RectToRotable places the corners.
    const double boundsWdt = double(lpBounds->right) - double(lpBounds->left);
    const double boundsHgt = double(lpBounds->bottom) - double(lpBounds->top);
    if (boundsWdt < 0.0 || boundsHgt < 0.0)
        return;
    // Scales uniformly about the midpoint until the limiting axis matches the bounds, enlarging as
    // readily as shrinking, then moves the result into place. An extent of 20 × 10 into bounds 10
    // × 10 gives factor 0.5, so 10 × 5, and centring moves it down 2.5.
    const Extent extent = ExtentOf(*lpRotRect);
    const double width = extent.maxX - extent.minX;
    const double height = extent.maxY - extent.minY;
    double factor = 1.0;
    if (width > 0.0 && height > 0.0)
        factor = std::min(boundsWdt / width, boundsHgt / height);
    else if (width > 0.0)
        factor = boundsWdt / width;
    else if (height > 0.0)
        factor = boundsHgt / height;
    // A tiny positive extent can overflow the quotient to infinity; the rectangle is then neither
    // scaled nor moved.
    if (!std::isfinite(factor))
        return;
    const GEOM_POINT mid = MidPoint(*lpRotRect);
    for (GEOM_POINT &corner : lpRotRect->corners) {
        corner.x = mid.x + (corner.x - mid.x) * factor;
        corner.y = mid.y + (corner.y - mid.y) * factor;
    }
    const Extent fitted = ExtentOf(*lpRotRect);
    double targetLeft = lpBounds->left;
    double targetTop = lpBounds->top;
    if (bCenter) {
        targetLeft += (boundsWdt - (fitted.maxX - fitted.minX)) / 2.0;
        targetTop += (boundsHgt - (fitted.maxY - fitted.minY)) / 2.0;
    }
    Geom_MoveRotRect(lpRotRect, targetLeft - fitted.minX, targetTop - fitted.minY);
}

GEOM_API void GEOM_CALL Geom_DiagonalToRect(const GEOM_LINE *lpDiagonal, GEOM_RECT *lpRect)
{
    if (!lpDiagonal || !lpRect)
        return;
    // Both ends are rounded and the result is then normalised, so a diagonal drawn in either
    // direction gives the same rectangle.
    lpRect->left = RoundToInt32(lpDiagonal->a.x);
    lpRect->top = RoundToInt32(lpDiagonal->a.y);
    lpRect->right = RoundToInt32(lpDiagonal->b.x);
    lpRect->bottom = RoundToInt32(lpDiagonal->b.y);
    Normalize(*lpRect);
}

GEOM_API double GEOM_CALL Geom_RadToDeg(double dRadians)
{
    return dRadians * 180.0 / std::numbers::pi;
}

GEOM_API double GEOM_CALL Geom_DegToRad(double dDegrees)
{
    return dDegrees * std::numbers::pi / 180.0;
}

GEOM_API void GEOM_CALL Geom_RotateRect2(GEOM_RECT *lpRect, const GEOM_POINT *lpCenter, double dAngle)
{
    if (!lpRect || !lpCenter)
        return;
    // The result is the enclosing integer rectangle of the rotated corners, so a turn that is not
    // a multiple of 90 degrees enlarges it.
    GEOM_ROTRECT rotated{};
    Geom_RotateRect(lpRect, lpCenter, dAngle, &rotated);
    Geom_RotableToRect(&rotated, lpRect);
}

GEOM_API GEOM_BOOL GEOM_CALL Geom_IsOnRectBorder(const GEOM_RECT *lpRect, const GEOM_POINT *lpPoint,
                                                 double dTolerance)
{
    if (!lpRect || !lpPoint || std::isnan(dTolerance) || std::isnan(lpPoint->x) || std::isnan(lpPoint->y))
        return 0;
    GEOM_RECT rect = *lpRect;
    Normalize(rect);
    const double x = lpPoint->x;
    const double y = lpPoint->y;
    double distance = 0.0;
    // Inside, the distance is to the nearest edge; outside, it is the Euclidean distance to the
    // rectangle. For {0, 0, 10, 10}, (3, 5) is 3 away and (13, 14) is 5. A negative tolerance
    // counts as 0.
    if (x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom) {
        distance = std::min({x - rect.left, rect.right - x, y - rect.top, rect.bottom - y});
    } else {
        const double dx = std::max({rect.left - x, 0.0, x - rect.right});
        const double dy = std::max({rect.top - y, 0.0, y - rect.bottom});
        distance = std::hypot(dx, dy);
    }
    return distance <= std::max(dTolerance, 0.0) ? 1 : 0;
}

GEOM_API GEOM_BOOL GEOM_CALL Geom_FitIn(uint32_t dwWidth, uint32_t dwHeight, uint32_t dwAreaWdt, uint32_t dwAreaHgt,
                                        uint32_t *lpWidth, uint32_t *lpHeight)
{
    if (!lpWidth || !lpHeight)
        return 0;
    uint64_t width = 0;
    uint64_t height = 0;
    // Both results are at most the area's sides, so the casts to uint32_t below lose nothing.
    if (!FitSize(dwWidth, dwHeight, dwAreaWdt, dwAreaHgt, width, height))
        return 0;
    *lpWidth = static_cast<uint32_t>(width);
    *lpHeight = static_cast<uint32_t>(height);
    return 1;
}

GEOM_API void GEOM_CALL Geom_ScaleRect(GEOM_RECT *lpRect, double dFactor)
{
    if (!lpRect || !(dFactor > 0.0) || !std::isfinite(dFactor))
        return;
    // Both position and size scale. The clamp keeps llround's argument within int64: {2, 2, 11,
    // 11} scaled by 0.5 becomes {1, 1, 5, 5}.
    const int64_t width = std::llround(std::clamp(double(Width64(*lpRect)) * dFactor, -4e18, 4e18));
    const int64_t height = std::llround(std::clamp(double(Height64(*lpRect)) * dFactor, -4e18, 4e18));
    SetRect(*lpRect, RoundToInt32(lpRect->left * dFactor), RoundToInt32(lpRect->top * dFactor), width, height);
}

GEOM_API GEOM_BOOL GEOM_CALL Geom_ScaleAreaByPerCent(uint32_t *lpWidth, uint32_t *lpHeight, double dPerCent)
{
    if (!lpWidth || !lpHeight || !(dPerCent >= 0.0) || !std::isfinite(dPerCent))
        return 0;
    // Rounds half away from zero: 150 percent of 3 is 4.5, which becomes 5. If either result
    // exceeds uint32_t, neither value is changed and 0 is returned.
    const double width = std::round(*lpWidth * dPerCent / 100.0);
    const double height = std::round(*lpHeight * dPerCent / 100.0);
    constexpr double Largest = std::numeric_limits<uint32_t>::max();
    if (width > Largest || height > Largest)
        return 0;
    *lpWidth = static_cast<uint32_t>(width);
    *lpHeight = static_cast<uint32_t>(height);
    return 1;
}

GEOM_API void GEOM_CALL Geom_MoveRect(GEOM_RECT *lpRect, int32_t lDeltaX, int32_t lDeltaY)
{
    if (!lpRect)
        return;
    // Keeps the size; near the int32 limits SetRect's clamping can cut the moved rectangle short.
    SetRect(*lpRect, int64_t{lpRect->left} + lDeltaX, int64_t{lpRect->top} + lDeltaY, Width64(*lpRect),
            Height64(*lpRect));
}

GEOM_API void GEOM_CALL Geom_MovePoint(GEOM_POINT *lpPoint, double dDeltaX, double dDeltaY)
{
    if (!lpPoint)
        return;
    lpPoint->x += dDeltaX;
    lpPoint->y += dDeltaY;
}

GEOM_API void GEOM_CALL Geom_MoveRotRect(GEOM_ROTRECT *lpRotRect, double dDeltaX, double dDeltaY)
{
    if (!lpRotRect)
        return;
    for (GEOM_POINT &corner : lpRotRect->corners)
        Geom_MovePoint(&corner, dDeltaX, dDeltaY);
}

GEOM_API void GEOM_CALL Geom_MoveRectTo(GEOM_RECT *lpRect, int32_t lLeft, int32_t lTop)
{
    if (lpRect)
        SetRect(*lpRect, lLeft, lTop, Width64(*lpRect), Height64(*lpRect));
}

GEOM_API void GEOM_CALL Geom_MoveLine(GEOM_LINE *lpLine, double dDeltaX, double dDeltaY)
{
    if (!lpLine)
        return;
    Geom_MovePoint(&lpLine->a, dDeltaX, dDeltaY);
    Geom_MovePoint(&lpLine->b, dDeltaX, dDeltaY);
}

GEOM_API void GEOM_CALL Geom_MoveRectByMidPoint(GEOM_RECT *lpRect, const GEOM_POINT *lpMidPoint)
{
    if (!lpRect || !lpMidPoint)
        return;
    const int64_t width = Width64(*lpRect);
    const int64_t height = Height64(*lpRect);
    // Places the rectangle so that its inclusive-edge midpoint lands on the point, rounded. A
    // width of 10 at x = 4.5 starts at 0, while x = 5 gives round(0.5) = 1.
    SetRect(*lpRect, RoundToInt32(lpMidPoint->x - double(width - 1) / 2.0),
            RoundToInt32(lpMidPoint->y - double(height - 1) / 2.0), width, height);
}

GEOM_API void GEOM_CALL Geom_MoveRotRectByMidPoint(GEOM_ROTRECT *lpRotRect, const GEOM_POINT *lpMidPoint)
{
    if (!lpRotRect || !lpMidPoint)
        return;
    const GEOM_POINT mid = MidPoint(*lpRotRect);
    Geom_MoveRotRect(lpRotRect, lpMidPoint->x - mid.x, lpMidPoint->y - mid.y);
}

GEOM_API void GEOM_CALL Geom_MoveLineByMidPoint(GEOM_LINE *lpLine, const GEOM_POINT *lpMidPoint)
{
    if (!lpLine || !lpMidPoint)
        return;
    GEOM_POINT mid{};
    Geom_LineMidPoint(lpLine, &mid);
    Geom_MoveLine(lpLine, lpMidPoint->x - mid.x, lpMidPoint->y - mid.y);
}

GEOM_API int64_t GEOM_CALL Geom_RectArea(const GEOM_RECT *lpRect)
{
    if (!lpRect)
        return 0;
    const int64_t width = Width64(*lpRect);
    const int64_t height = Height64(*lpRect);
    // Empty and inverted rectangles have area 0. The full int32 span squared is 2^64, beyond
    // int64, so it saturates at INT64_MAX.
    if (width <= 0 || height <= 0)
        return 0;
    if (width > std::numeric_limits<int64_t>::max() / height)
        return std::numeric_limits<int64_t>::max();
    return width * height;
}

GEOM_API double GEOM_CALL Geom_RotRectArea(const GEOM_ROTRECT *lpRotRect)
{
    return lpRotRect ? ShoelaceArea(*lpRotRect) : 0.0;
}

GEOM_API void GEOM_CALL Geom_InflateRect(GEOM_RECT *lpRect, int32_t lDeltaX, int32_t lDeltaY)
{
    if (!lpRect)
        return;
    // Negative deltas shrink the rectangle and can leave it inverted; each edge saturates at the
    // int32 limits.
    lpRect->left = ClampToInt32(int64_t{lpRect->left} - lDeltaX);
    lpRect->top = ClampToInt32(int64_t{lpRect->top} - lDeltaY);
    lpRect->right = ClampToInt32(int64_t{lpRect->right} + lDeltaX);
    lpRect->bottom = ClampToInt32(int64_t{lpRect->bottom} + lDeltaY);
}

GEOM_API GEOM_BOOL GEOM_CALL Geom_RectEnsureNoOutsides(GEOM_RECT *lpRect, const GEOM_RECT *lpBounds)
{
    if (!lpRect || !lpBounds)
        return 0;
    // Both rectangles are normalised first, so the return value is also 1 when only the edge order
    // changed.
    GEOM_RECT bounds = *lpBounds;
    Normalize(bounds);
    GEOM_RECT rect = *lpRect;
    Normalize(rect);
    // Each axis is handled separately: the rectangle is moved inside, or cut to the bounds when it
    // is longer than they are.
    KeepInside(rect.left, rect.right, bounds.left, bounds.right);
    KeepInside(rect.top, rect.bottom, bounds.top, bounds.bottom);
    const bool changed = rect.left != lpRect->left || rect.top != lpRect->top || rect.right != lpRect->right ||
                         rect.bottom != lpRect->bottom;
    *lpRect = rect;
    return changed ? 1 : 0;
}

GEOM_API uint32_t GEOM_CALL Geom_NormalizeDoublePrecisionSet(void)
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    // Precision control 11 = 64-bit mantissa, rounding control 00 = nearest; exception masks are kept.
    uint16_t previous = 0;
    // Reads the x87 control word and writes it back with the precision and rounding fields set as
    // described above; the previous word is returned to the caller. On other compilers or CPUs
    // nothing changes and 0 is returned.
    __asm__ __volatile__("fnstcw %0" : "=m"(previous));
    const uint16_t normal = static_cast<uint16_t>((previous & ~0x0F00u) | 0x0300u);
    __asm__ __volatile__("fldcw %0" : : "m"(normal));
    return previous;
#else
    return 0;
#endif
}

} // extern "C"

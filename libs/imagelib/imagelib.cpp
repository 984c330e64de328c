// The imagelib family library; its entry points are declared in imagelib.h.
#include "imagelib.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// Largest side, in pixels, accepted by WithinBounds; MaxBytes bounds the area as well. At 4 bytes
// a pixel the largest square that passes is 16384 x 16384, which is exactly 2^30 bytes, because
// the check uses <=.
constexpr qint64 MaxSide = 32768;
constexpr qint64 MaxBytes = qint64{1} << 30;
// Upper limit on the device pixel ratio that CreateBitmap takes from a reference painter. A larger
// ratio is cut down to 8.
constexpr qreal MaxPixelRatio = 8.0;

// Off-screen QImage whose Painter stays begun on it from creation until the entry is erased. Width
// and Height are the logical sizes asked for; Bpp is the depth asked for, not the storage depth.
// Image is declared before Painter, so the painter is destroyed before the image it paints on.
struct TContextBitmap
{
    QImage Image;
    QPainter Painter;
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t Bpp = 0;

    // The destructor body runs before either member is destroyed, so the painter ends while its
    // image is still alive.
    ~TContextBitmap()
    {
        if (Painter.isActive())
            Painter.end();
    }
};

// A picture plus the IL_TYPE_* value it was read as. Changes made through ChangeImage keep Type,
// so a rotated JPEG still reports IL_TYPE_JPEG.
struct TImage
{
    QImage Image;
    uint32_t Type = IL_TYPE_UNKNOWN;
};

// Guards both maps and LastIndex. Every entry point that reads or changes the maps takes it. The
// helpers below take no lock themselves, and std::mutex is not recursive, so they must only be
// called with Lock already held.
std::mutex Lock;
// Bitmaps and Images share one index space. NextIndex skips any index in use in either map, so an
// index names at most one object.
std::map<uint32_t, std::unique_ptr<TContextBitmap>> Bitmaps;
std::map<uint32_t, std::unique_ptr<TImage>> Images;

uint32_t LastIndex = 0;
// Atomic because the quality functions read and write it without taking Lock.
std::atomic<uint8_t> JpegQuality{75};

// Indices are not reused until the 32-bit counter wraps, so a stale handle rarely meets a new object.
uint32_t NextIndex()
{
    // The caller holds Lock. Zero is skipped because 0 is every entry point's failure result.
    // After the counter wraps, indices still in use are skipped too.
    do {
        ++LastIndex;
    } while (LastIndex == 0 || Bitmaps.count(LastIndex) || Images.count(LastIndex));
    return LastIndex;
}

// Runs body and turns anything it throws into the failure result, so no exception crosses the C boundary.
template<typename Result, typename Body>
Result Guarded(Result failure, Body body) noexcept
{
    // Unwinding releases a lock_guard taken inside body before the catch runs, so a failure leaves
    // Lock free.
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

TContextBitmap *FindBitmap(uint32_t index)
{
    // Gives null for an unknown index, including 0. The pointer is only valid while Lock is held
    // and the entry is not erased.
    const auto found = Bitmaps.find(index);
    return found == Bitmaps.end() ? nullptr : found->second.get();
}

TImage *FindImage(uint32_t index)
{
    const auto found = Images.find(index);
    return found == Images.end() ? nullptr : found->second.get();
}

QPainter *ActivePainter(IL_HDC handle)
{
    // Only null and inactive painters are rejected. The handle is cast without any lookup, so it
    // must otherwise point at a live QPainter.
    auto *painter = reinterpret_cast<QPainter *>(handle);
    return painter && painter->isActive() ? painter : nullptr;
}

bool WithinBounds(qint64 width, qint64 height, qint64 bytesPerPixel)
{
    // The side checks come first. Once they pass, the 64-bit product is at most 32768 * 32768 * 4
    // = 2^32, which fits. Example: 20000 x 20000 x 4 is 1.6e9, which exceeds 2^30 and is rejected.
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide &&
           width * height * bytesPerPixel <= MaxBytes;
}

// Whether a rectangle of that size at (left, top) has its far edges inside the int range, where Qt
// keeps them; the sums are taken in 64 bits.
bool FitsInt(qint64 left, qint64 top, qint64 width, qint64 height)
{
    // Example: left 2147483000 with width 1000 sums to 2147484000, past the int maximum, so the
    // call returns false. Negative left and top values pass.
    constexpr qint64 Largest = std::numeric_limits<int>::max();
    return left + width <= Largest && top + height <= Largest;
}

QColor ColorOf(uint32_t color)
{
    // The low byte is red, the next is green, the next is blue; the top byte is ignored and the
    // result is opaque. Example: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

uint32_t ColorRef(int red, int green, int blue)
{
    // Packs channels in the same layout that ColorOf unpacks. Each channel is expected to be in
    // 0..255.
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

// Moves every channel of color percent of the way towards target.
uint32_t MixChannels(uint32_t color, int target, uint8_t percent)
{
    // Each channel moves toward target and never past it, so results stay in 0..255. lround rounds
    // halves away from zero. Example: channel 100, target 255, 50%: 100 + lround(77.5) = 178.
    const int share = percent > 100 ? 100 : percent;
    const auto mix = [&](int channel) {
        return channel + static_cast<int>(std::lround((target - channel) * share / 100.0));
    };
    return ColorRef(mix(color & 0xFF), mix((color >> 8) & 0xFF), mix((color >> 16) & 0xFF));
}

uint32_t TypeOfFormat(const QByteArray &format)
{
    // Matching ignores case and accepts both "jpeg" and "jpg". Any other name, including an empty
    // one, gives IL_TYPE_UNKNOWN.
    const QByteArray name = format.toLower();
    if (name == "bmp")
        return IL_TYPE_BMP;
    if (name == "jpeg" || name == "jpg")
        return IL_TYPE_JPEG;
    if (name == "png")
        return IL_TYPE_PNG;
    if (name == "gif")
        return IL_TYPE_GIF;
    return IL_TYPE_UNKNOWN;
}

// The writer's format name for a type that can be written; null for the others.
const char *WritableFormat(uint32_t type)
{
    // GIF and IL_TYPE_UNKNOWN give null. GIF can therefore be read but not saved or encoded.
    switch (type) {
    case IL_TYPE_BMP: return "bmp";
    case IL_TYPE_JPEG: return "jpeg";
    case IL_TYPE_PNG: return "png";
    default: return nullptr;
    }
}

uint32_t AddImage(QImage image, uint32_t type)
{
    // The caller holds Lock. A null image returns 0 before any index is taken.
    if (image.isNull())
        return 0;
    auto entry = std::make_unique<TImage>();
    entry->Image = std::move(image);
    entry->Type = type;
    const uint32_t index = NextIndex();
    Images.emplace(index, std::move(entry));
    return index;
}

uint32_t ReadImage(QImageReader &reader)
{
    // The format is queried before read(). The decode itself runs inside the caller's Lock. The
    // bounds check uses 1 byte per pixel, so only the side limit and width * height <= 2^30 apply;
    // for example, a picture 40000 pixels wide is refused.
    const uint32_t type = TypeOfFormat(reader.format());
    QImage image = reader.read();
    if (image.isNull() || !WithinBounds(image.width(), image.height(), 1))
        return 0;
    return AddImage(std::move(image), type);
}

QImage::Format BitmapFormat(uint8_t bpp)
{
    // A depth of 24 is stored as 32-bit RGB. Sizes for depths 24 and 32 are therefore checked at 4
    // bytes a pixel.
    switch (bpp) {
    case 16: return QImage::Format_RGB16;
    case 24: return QImage::Format_RGB32;
    case 32: return QImage::Format_ARGB32_Premultiplied;
    default: return QImage::Format_Invalid;
    }
}

uint32_t CreateBitmap(IL_HDC hRefDC, int32_t width, int32_t height, uint8_t bpp)
{
    // The caller holds Lock. The device size is the logical size times the reference ratio,
    // rounded up. Example: 100 x 50 at ratio 1.25 becomes 125 x 63 device pixels, since ceil(62.5)
    // is 63.
    const QImage::Format format = BitmapFormat(bpp);
    if (format == QImage::Format_Invalid || width <= 0 || height <= 0)
        return 0;
    qreal ratio = 1.0;
    if (QPainter *reference = ActivePainter(hRefDC); reference && reference->device())
        ratio = reference->device()->devicePixelRatio();
    // This test also catches NaN, which fails every comparison, as well as ratios below 1.
    if (!(ratio >= 1.0))
        ratio = 1.0;
    ratio = std::min(ratio, MaxPixelRatio);
    const qint64 deviceWidth = qint64(std::ceil(width * ratio));
    const qint64 deviceHeight = qint64(std::ceil(height * ratio));
    if (!WithinBounds(deviceWidth, deviceHeight, bpp == 16 ? 2 : 4))
        return 0;
    auto bitmap = std::make_unique<TContextBitmap>();
    bitmap->Image = QImage(int(deviceWidth), int(deviceHeight), format);
    if (bitmap->Image.isNull())
        return 0;
    // With the ratio set, the painter works in logical units, so (Width, Height) maps to the far
    // device corner. The ratio and the white fill are both applied before the painter begins.
    bitmap->Image.setDevicePixelRatio(ratio);
    bitmap->Image.fill(Qt::white);
    // On failure the unique_ptr frees the bitmap. No index has been taken yet, because NextIndex
    // runs only after every step has succeeded.
    if (!bitmap->Painter.begin(&bitmap->Image))
        return 0;
    bitmap->Width = width;
    bitmap->Height = height;
    bitmap->Bpp = bpp;
    const uint32_t index = NextIndex();
    Bitmaps.emplace(index, std::move(bitmap));
    return index;
}

// Applies change to the image of index when the result is a usable picture.
template<typename Change>
IL_BOOL ChangeImage(uint32_t index, Change change)
{
    // A null result from change is how each transform refuses. It leaves the stored image as it
    // was and returns 0.
    return Guarded<IL_BOOL>(0, [&]() -> IL_BOOL {
        std::lock_guard guard(Lock);
        TImage *entry = FindImage(index);
        if (!entry)
            return 0;
        // as_const keeps change from altering the stored image in place; the stored image is only
        // replaced once a usable result exists.
        QImage changed = change(std::as_const(entry->Image));
        if (changed.isNull())
            return 0;
        entry->Image = std::move(changed);
        return 1;
    });
}

} // namespace

extern "C" {

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_ContextBitmap_Create(IL_HDC hRefDC, int32_t lWidth, int32_t lHeight,
                                                                  uint8_t nBpp)
{
    return Guarded<uint32_t>(0, [&] {
        std::lock_guard guard(Lock);
        return CreateBitmap(hRefDC, lWidth, lHeight, nBpp);
    });
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_ContextBitmap_Destroy(uint32_t uIndex)
{
    // Erasing runs TContextBitmap's destructor, which ends the painter. The IL_HDC and IL_HANDLE
    // handed out for this index must not be used afterwards.
    return Guarded<uint32_t>(0, [&] {
        std::lock_guard guard(Lock);
        // The pixels go back with the bitmap: a caller that draws page after page keeps its bitmap
        // for as long as it needs one, and nothing stays taken after it lets go.
        return Bitmaps.erase(uIndex) ? 1u : 0u;
    });
}

IMAGELIB_API IL_HANDLE IMAGELIB_CALL ImageLib_ContextBitmap_GetHandle(uint32_t uIndex)
{
    std::lock_guard guard(Lock);
    const TContextBitmap *bitmap = FindBitmap(uIndex);
    // The TContextBitmap lives on the heap behind a unique_ptr, so this address stays the same
    // while the map changes, until the entry is erased.
    return bitmap ? reinterpret_cast<IL_HANDLE>(&bitmap->Image) : 0;
}

IMAGELIB_API IL_HDC IMAGELIB_CALL ImageLib_ContextBitmap_GetDC(uint32_t uIndex)
{
    std::lock_guard guard(Lock);
    TContextBitmap *bitmap = FindBitmap(uIndex);
    // Stable for the same reason as GetHandle: the painter lives inside the heap-held entry.
    return bitmap ? reinterpret_cast<IL_HDC>(&bitmap->Painter) : 0;
}

IMAGELIB_API int32_t IMAGELIB_CALL ImageLib_ContextBitmap_GetWidth(uint32_t uIndex)
{
    std::lock_guard guard(Lock);
    const TContextBitmap *bitmap = FindBitmap(uIndex);
    // Logical width as requested. The stored image can be wider by the pixel ratio.
    return bitmap ? bitmap->Width : 0;
}

IMAGELIB_API int32_t IMAGELIB_CALL ImageLib_ContextBitmap_GetHeight(uint32_t uIndex)
{
    std::lock_guard guard(Lock);
    const TContextBitmap *bitmap = FindBitmap(uIndex);
    return bitmap ? bitmap->Height : 0;
}

IMAGELIB_API void IMAGELIB_CALL ImageLib_ContextBitmap_Clear(uint32_t uIndex, uint32_t dwColor)
{
    // Guarded<int> is used only to absorb exceptions; its result is discarded.
    Guarded<int>(0, [&] {
        std::lock_guard guard(Lock);
        TContextBitmap *bitmap = FindBitmap(uIndex);
        if (!bitmap)
            return 0;
        // The caller's transform, clip and mode stay as they were; the fill covers every pixel.
        QPainter &painter = bitmap->Painter;
        painter.save();
        painter.resetTransform();
        painter.setClipping(false);
        painter.setOpacity(1.0);
        // Source mode writes the colour as it is instead of blending, so the fill replaces
        // translucent pixels on 32-bit bitmaps too.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The logical rectangle, device size divided by the pixel ratio, covers every device
        // pixel. Example: 63 / 1.25 = 50.4 units.
        painter.fillRect(QRectF(QPointF(0, 0), bitmap->Image.deviceIndependentSize()), ColorOf(dwColor));
        painter.restore();
        return 1;
    });
}

IMAGELIB_API uint8_t IMAGELIB_CALL ImageLib_ContextBitmap_GetBpp(uint32_t uIndex)
{
    std::lock_guard guard(Lock);
    const TContextBitmap *bitmap = FindBitmap(uIndex);
    // Gives the requested 24 even though the storage is 32-bit.
    return bitmap ? bitmap->Bpp : 0;
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_ContextBitmap_Draw(uint32_t uIndex, IL_HDC hDC, int32_t lLeft,
                                                               int32_t lTop)
{
    return Guarded<IL_BOOL>(0, [&]() -> IL_BOOL {
        std::lock_guard guard(Lock);
        TContextBitmap *bitmap = FindBitmap(uIndex);
        QPainter *target = ActivePainter(hDC);
        // Drawing the bitmap through its own painter would paint the image onto itself, so that
        // case is refused.
        if (!bitmap || !target || target == &bitmap->Painter ||
            !FitsInt(lLeft, lTop, bitmap->Width, bitmap->Height))
            return 0;
        // The image's pixel ratio makes it cover Width x Height logical units on the target.
        target->drawImage(QPointF(lLeft, lTop), bitmap->Image);
        return 1;
    });
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_CreateFromFile(const char *lpFileName)
{
    if (!lpFileName)
        return 0;
    return Guarded<uint32_t>(0, [&] {
        QImageReader reader(QString::fromUtf8(lpFileName));
        std::lock_guard guard(Lock);
        return ReadImage(reader);
    });
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_CreateFromBuffer(const void *lpBuffer, uint32_t dwSize)
{
    // The upper limit exists because fromRawData takes an int length. Example: 0x80000000 bytes is
    // refused.
    if (!lpBuffer || dwSize == 0 || dwSize > uint32_t(std::numeric_limits<int>::max()))
        return 0;
    return Guarded<uint32_t>(0, [&] {
        // Read during this call only, so the caller's bytes need not be copied first.
        QByteArray bytes = QByteArray::fromRawData(static_cast<const char *>(lpBuffer), int(dwSize));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        std::lock_guard guard(Lock);
        return ReadImage(reader);
    });
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_CreateFromHBITMAP(IL_HANDLE)
{
    return 0;
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_CreateFromHICON(IL_HANDLE)
{
    return 0;
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_CreateFromHANDLE(IL_HANDLE)
{
    return 0;
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_CreateFromImage(IL_HANDLE hImage)
{
    // The handle is cast to a QImage without any lookup; only null and empty images are refused.
    const auto *source = reinterpret_cast<const QImage *>(hImage);
    if (!source || source->isNull())
        return 0;
    return Guarded<uint32_t>(0, [&] {
        std::lock_guard guard(Lock);
        // A deep copy: the source may be a context bitmap that is still being drawn on.
        return AddImage(source->copy(), IL_TYPE_UNKNOWN);
    });
}

IMAGELIB_API IL_HANDLE IMAGELIB_CALL ImageLib_CopyToHandle(uint32_t)
{
    return 0;
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_MakeBitmap(uint32_t uImage, IL_HDC hRefDC)
{
    return Guarded<uint32_t>(0, [&]() -> uint32_t {
        std::lock_guard guard(Lock);
        const TImage *entry = FindImage(uImage);
        if (!entry)
            return 0;
        // The image's pixel size becomes the bitmap's logical size. CreateBitmap takes no lock of
        // its own, which is why it can run here under the Lock already held.
        const uint32_t index = CreateBitmap(hRefDC, entry->Image.width(), entry->Image.height(), 32);
        if (index == 0)
            return 0;
        // This cannot be null: the index was just inserted and Lock has been held throughout.
        QPainter &painter = FindBitmap(index)->Painter;
        painter.save();
        // Source mode copies alpha as it is instead of blending over the white fill, so
        // transparent parts stay transparent.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(0, 0, entry->Image.width(), entry->Image.height()), entry->Image);
        painter.restore();
        return index;
    });
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_GrayScale(uint32_t uImage)
{
    return ChangeImage(uImage, [](const QImage &image) {
        // Conversion makes every pixel one QRgb, so indexed and 1-bit images become 24 or 32 bits.
        // qGray weighs the channels differently from ImageLib_GrayColor: pure red gives 87 here
        // but 76 there.
        QImage gray = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < gray.height(); ++y) {
            // gray may share data with the stored image. The non-const scanLine detaches it first,
            // so the stored image stays untouched until it is replaced.
            auto *line = reinterpret_cast<QRgb *>(gray.scanLine(y));
            for (int x = 0; x < gray.width(); ++x) {
                const int level = qGray(line[x]);
                line[x] = qRgba(level, level, level, qAlpha(line[x]));
            }
        }
        return gray;
    });
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_Flip(uint32_t uImage)
{
    // Mirroring on the vertical axis turns rows upside down.
    return ChangeImage(uImage, [](const QImage &image) { return image.mirrored(false, true); });
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_Mirror(uint32_t uImage)
{
    return ChangeImage(uImage, [](const QImage &image) { return image.mirrored(true, false); });
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_RotateLeft(uint32_t uImage)
{
    // With y pointing down, a negative angle turns the picture counter-clockwise; width and height
    // swap.
    return ChangeImage(uImage, [](const QImage &image) { return image.transformed(QTransform().rotate(-90)); });
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_RotateRight(uint32_t uImage)
{
    return ChangeImage(uImage, [](const QImage &image) { return image.transformed(QTransform().rotate(90)); });
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_Crop(uint32_t uImage, int32_t lLeft, int32_t lTop, int32_t lWidth,
                                                 int32_t lHeight)
{
    return ChangeImage(uImage, [&](const QImage &image) {
        // Example: for a 100 x 80 image, the rectangle (-10, 20, 50, 100) clips to left 0, top 20,
        // right 40, bottom 80, which copies 40 x 60 pixels.
        if (lWidth <= 0 || lHeight <= 0)
            return QImage();
        // In 64 bits: left + width may pass the int range.
        const qint64 left = std::max<qint64>(lLeft, 0);
        const qint64 top = std::max<qint64>(lTop, 0);
        const qint64 right = std::min<qint64>(qint64{lLeft} + lWidth, image.width());
        const qint64 bottom = std::min<qint64>(qint64{lTop} + lHeight, image.height());
        if (left >= right || top >= bottom)
            return QImage();
        // All four values lie within the image's sides here, so they fit in int.
        return image.copy(int(left), int(top), int(right - left), int(bottom - top));
    });
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_Save(uint32_t uImage, const char *lpFileName, uint32_t dwType)
{
    if (!lpFileName)
        return 0;
    return Guarded<IL_BOOL>(0, [&]() -> IL_BOOL {
        const QString fileName = QString::fromUtf8(lpFileName);
        uint32_t type = dwType;
        // The suffix is matched without its dot. An explicit dwType overrides the name: saving
        // "a.png" as IL_TYPE_JPEG writes JPEG data.
        if (type == IL_TYPE_UNKNOWN)
            type = TypeOfFormat(QFileInfo(fileName).suffix().toLatin1());
        const char *format = WritableFormat(type);
        if (!format)
            return 0;
        // Lock is taken only after the format is resolved; the file is written while it is held.
        std::lock_guard guard(Lock);
        const TImage *entry = FindImage(uImage);
        if (!entry)
            return 0;
        QImageWriter writer(fileName, format);
        if (type == IL_TYPE_JPEG)
            writer.setQuality(JpegQuality);
        return writer.write(entry->Image) ? 1 : 0;
    });
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_Create(int32_t lWidth, int32_t lHeight, uint8_t nBpp)
{
    // Both checks run before any allocation. A 24-bit image is stored as 32-bit RGB, hence 4 bytes
    // a pixel.
    if ((nBpp != 24 && nBpp != 32) || !WithinBounds(lWidth, lHeight, 4))
        return 0;
    return Guarded<uint32_t>(0, [&]() -> uint32_t {
        QImage image(lWidth, lHeight, nBpp == 24 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        if (image.isNull())
            return 0;
        image.fill(nBpp == 24 ? QColor(Qt::white) : QColor(Qt::transparent));
        std::lock_guard guard(Lock);
        return AddImage(std::move(image), IL_TYPE_UNKNOWN);
    });
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_Destroy(uint32_t uImage)
{
    return Guarded<uint32_t>(0, [&] {
        std::lock_guard guard(Lock);
        // Keys are unique, so erase returns 0 or 1.
        return uint32_t(Images.erase(uImage));
    });
}

IMAGELIB_API int32_t IMAGELIB_CALL ImageLib_GetWidth(uint32_t uImage)
{
    std::lock_guard guard(Lock);
    const TImage *entry = FindImage(uImage);
    // The current size, which rotation, cropping and resampling change.
    return entry ? entry->Image.width() : 0;
}

IMAGELIB_API int32_t IMAGELIB_CALL ImageLib_GetHeight(uint32_t uImage)
{
    std::lock_guard guard(Lock);
    const TImage *entry = FindImage(uImage);
    return entry ? entry->Image.height() : 0;
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_Draw(uint32_t uImage, IL_HDC hDC, int32_t lLeft, int32_t lTop)
{
    return Guarded<IL_BOOL>(0, [&]() -> IL_BOOL {
        std::lock_guard guard(Lock);
        const TImage *entry = FindImage(uImage);
        QPainter *target = ActivePainter(hDC);
        if (!entry || !target || !FitsInt(lLeft, lTop, entry->Image.width(), entry->Image.height()))
            return 0;
        target->drawImage(QPoint(lLeft, lTop), entry->Image);
        return 1;
    });
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_Draw2(uint32_t uImage, IL_HDC hDC, int32_t lLeft, int32_t lTop,
                                                  int32_t lWidth, int32_t lHeight)
{
    return Guarded<IL_BOOL>(0, [&]() -> IL_BOOL {
        std::lock_guard guard(Lock);
        const TImage *entry = FindImage(uImage);
        QPainter *target = ActivePainter(hDC);
        // The bounds are checked on the target rectangle, not on the image.
        if (!entry || !target || lWidth <= 0 || lHeight <= 0 || !FitsInt(lLeft, lTop, lWidth, lHeight))
            return 0;
        // save and restore keep the smooth hint from staying set on the caller's painter.
        target->save();
        target->setRenderHint(QPainter::SmoothPixmapTransform);
        target->drawImage(QRect(lLeft, lTop, lWidth, lHeight), entry->Image);
        target->restore();
        return 1;
    });
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_Resample(uint32_t uImage, int32_t lWidth, int32_t lHeight)
{
    // Checked before Lock, since the new size does not depend on the image. IgnoreAspectRatio
    // gives exactly lWidth x lHeight; for example, 200 x 100 scaled to 50 x 50 is squashed.
    if (!WithinBounds(lWidth, lHeight, 4))
        return 0;
    return ChangeImage(uImage, [&](const QImage &image) {
        return image.scaled(lWidth, lHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_LightenColor(uint32_t dwColor, uint8_t nPercent)
{
    // Example: black at 50% becomes 0x00808080, since each channel is 0 + lround(127.5) = 128.
    return MixChannels(dwColor, 255, nPercent);
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_DarkenColor(uint32_t dwColor, uint8_t nPercent)
{
    // Example: white at 25% becomes 0x00BFBFBF, since each channel is 255 + lround(-63.75) = 191.
    return MixChannels(dwColor, 0, nPercent);
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_DimColor(uint32_t dwColor, uint8_t nPercent)
{
    // At 100% every colour becomes 0x00808080.
    return MixChannels(dwColor, 128, nPercent);
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_GrayColor(uint32_t dwColor)
{
    const int red = dwColor & 0xFF;
    const int green = (dwColor >> 8) & 0xFF;
    const int blue = (dwColor >> 16) & 0xFF;
    // The weights are per thousand and sum to 1000, so white stays 255; the +500 rounds halves up.
    // Example: pure green gives (149685 + 500) / 1000 = 150.
    const int level = (299 * red + 587 * green + 114 * blue + 500) / 1000;
    return ColorRef(level, level, level);
}

IMAGELIB_API IL_BOOL IMAGELIB_CALL ImageLib_EncodeToBuffer(uint32_t uImage, uint32_t dwType, void **lplpBuffer,
                                                           uint32_t *lpdwSize)
{
    // Unwritable types and null outputs are refused before Lock is taken.
    const char *format = WritableFormat(dwType);
    if (!format || !lplpBuffer || !lpdwSize)
        return 0;
    return Guarded<IL_BOOL>(0, [&]() -> IL_BOOL {
        QByteArray bytes;
        {
            std::lock_guard guard(Lock);
            const TImage *entry = FindImage(uImage);
            if (!entry)
                return 0;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format);
            if (dwType == IL_TYPE_JPEG)
                writer.setQuality(JpegQuality);
            if (!writer.write(entry->Image))
                return 0;
        }
        // Empty output counts as failure, and the size must fit in lpdwSize.
        if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
            return 0;
        // Allocated with std::malloc so that ImageLib_FreeMemory's std::free matches it. The
        // outputs are written only after every step has succeeded.
        void *memory = std::malloc(size_t(bytes.size()));
        if (!memory)
            return 0;
        std::memcpy(memory, bytes.constData(), size_t(bytes.size()));
        *lplpBuffer = memory;
        *lpdwSize = uint32_t(bytes.size());
        return 1;
    });
}

IMAGELIB_API void IMAGELIB_CALL ImageLib_SetJpegQuality(uint8_t nQuality)
{
    JpegQuality = nQuality > 100 ? 100 : nQuality;
}

IMAGELIB_API uint8_t IMAGELIB_CALL ImageLib_GetJpegQuality(void)
{
    return JpegQuality;
}

IMAGELIB_API uint8_t IMAGELIB_CALL ImageLib_GetBpp(uint32_t uImage)
{
    std::lock_guard guard(Lock);
    const TImage *entry = FindImage(uImage);
    if (!entry)
        return 0;
    // A 32-bit pixel without alpha carries 24 bits of colour.
    const int depth = entry->Image.depth();
    // Example: a 24-bit image from ImageLib_Create is stored as Format_RGB32, which has no alpha
    // channel, so it reports 24.
    return uint8_t(depth == 32 && !entry->Image.hasAlphaChannel() ? 24 : depth);
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_GetType(uint32_t uImage)
{
    std::lock_guard guard(Lock);
    const TImage *entry = FindImage(uImage);
    return entry ? entry->Type : uint32_t{IL_TYPE_UNKNOWN};
}

IMAGELIB_API uint32_t IMAGELIB_CALL ImageLib_GetSize(uint32_t uImage)
{
    std::lock_guard guard(Lock);
    const TImage *entry = FindImage(uImage);
    if (!entry)
        return 0;
    // sizeInBytes is bytes per line times height, so row padding is included.
    return uint32_t(std::min<qsizetype>(entry->Image.sizeInBytes(), std::numeric_limits<uint32_t>::max()));
}

IMAGELIB_API void IMAGELIB_CALL ImageLib_FreeMemory(void *lpMemory)
{
    // Meant only for buffers from ImageLib_EncodeToBuffer, which come from std::malloc.
    std::free(lpMemory);
}

} // extern "C"

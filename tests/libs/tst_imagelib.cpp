// The imagelib module as the program reaches it: loaded by its loader, called through the pointers.
#include "imagelibrary.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// The handle is the address of the library's QImage; dereferencing it returns a QImage value that
// Qt shares with the library's picture until one of them is written.
QImage BitmapImage(uint32_t bitmap)
{
    return *reinterpret_cast<const QImage *>(ImageLib_ContextBitmap_GetHandle(bitmap));
}

// The DC handle is the address of the QPainter that is open on the bitmap, so tests can draw on it
// directly.
QPainter *BitmapPainter(uint32_t bitmap)
{
    return reinterpret_cast<QPainter *>(ImageLib_ContextBitmap_GetDC(bitmap));
}

// The library's own picture, not a copy: a copy would share its pixels and keep them from being reused.
const QImage &BitmapPixels(uint32_t bitmap)
{
    // Returning a reference keeps the library's image the only holder of its pixels, so the reuse
    // tests see the library's own buffer.
    return *reinterpret_cast<const QImage *>(ImageLib_ContextBitmap_GetHandle(bitmap));
}

// The expected image has the same size and format, so the colour is converted the same way (for
// example to 16-bit) before the whole-image comparison.
bool FilledWith(const QImage &image, const QColor &color)
{
    QImage expected(image.size(), image.format());
    expected.fill(color);
    return image == expected;
}

// Covers the bitmap in red through a transform and clip that a later bitmap must not inherit.
void Scribble(uint32_t bitmap)
{
    // A scale of 3 and a large clip rectangle make the red fill cover every pixel, and leave state
    // on the painter that a cleared or recreated bitmap must not keep.
    QPainter *painter = BitmapPainter(bitmap);
    painter->setWorldTransform(QTransform::fromScale(3.0, 3.0));
    painter->setClipRect(0, 0, 1000, 1000);
    painter->fillRect(QRect(0, 0, 1000, 1000), Qt::red);
}

// A 3 x 2 picture whose every pixel differs, so that flips and turns show.
QImage Pattern()
{
    // RGB32 matches the format EncodedImage converts to, so the two can be compared directly.
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(0, 0, 255));
    image.setPixel(0, 1, qRgb(10, 10, 10));
    image.setPixel(1, 1, qRgb(128, 128, 128));
    image.setPixel(2, 1, qRgb(250, 250, 250));
    return image;
}

uint32_t PatternImage()
{
    const QImage pattern = Pattern();
    // The library receives the address of a QImage as its handle; pattern is local, so the address
    // is only valid during the call.
    return ImageLib_CreateFromImage(reinterpret_cast<IL_HANDLE>(&pattern));
}

QImage EncodedImage(uint32_t image)
{
    void *buffer = nullptr;
    uint32_t size = 0;
    // A failed encode gives a null QImage, which compares unequal to any expected picture.
    if (!ImageLib_EncodeToBuffer(image, IL_TYPE_PNG, &buffer, &size))
        return {};
    // The buffer belongs to the library, so it is released through ImageLib_FreeMemory once Qt has
    // decoded it.
    QImage decoded = QImage::fromData(QByteArray(static_cast<const char *>(buffer), int(size)), "PNG");
    ImageLib_FreeMemory(buffer);
    // Converted to RGB32 so the comparison does not depend on the format the PNG decoder picks.
    return decoded.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// QtTest runs these slots in order after initTestCase; each _data slot supplies the rows for its
// namesake.
class TImageLibTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void contextBitmapIsDrawnThroughItsOwnPainter();
    void clearFillsEveryPixelWhateverTheTransform_data();
    void clearFillsEveryPixelWhateverTheTransform();
    void invalidBitmapSizesReturnZero_data();
    void invalidBitmapSizesReturnZero();
    void bitmapAdoptsThePixelRatioOfTheReference();
    void unknownHandlesAreIgnored();
    void recreatedBitmapOfTheSameShapeShowsNoOldPixels_data();
    void recreatedBitmapOfTheSameShapeShowsNoOldPixels();
    void bitmapOfAnotherShapeGetsItsOwnSize_data();
    void bitmapOfAnotherShapeGetsItsOwnSize();
    void liveBitmapsAndCopiesNeverSharePixels();

    void imageTurnsAndFlips_data();
    void imageTurnsAndFlips();
    void imageRoundTripsThroughBufferAndFile();
    void cropKeepsTheOverlapOnly();
    void drawingPastTheIntRangeIsRefused_data();
    void drawingPastTheIntRangeIsRefused();
    void platformHandlesAreRefused();
    void colourHelpers_data();
    void colourHelpers();
};

void TImageLibTest::initTestCase()
{
    // If the library is not found next to the executable, initTestCase fails and QtTest skips
    // every other slot.
    InitImageLib((QCoreApplication::applicationDirPath() + QStringLiteral("/imagelib.so")).toLocal8Bit());
    QVERIFY(ImageLibLoaded());
}

void TImageLibTest::contextBitmapIsDrawnThroughItsOwnPainter()
{
    // A null reference DC, 40 x 30 logical pixels, 24 bits per pixel.
    const uint32_t bitmap = ImageLib_ContextBitmap_Create(0, 40, 30, 24);
    QVERIFY(bitmap != 0);
    QCOMPARE(ImageLib_ContextBitmap_GetWidth(bitmap), 40);
    QCOMPARE(ImageLib_ContextBitmap_GetHeight(bitmap), 30);
    QCOMPARE(ImageLib_ContextBitmap_GetBpp(bitmap), uint8_t{24});

    const IL_HDC dc = ImageLib_ContextBitmap_GetDC(bitmap);
    QVERIFY(dc != 0);
    // Asking again returns the same painter; the DC stays the same for the bitmap's life.
    QCOMPARE(ImageLib_ContextBitmap_GetDC(bitmap), dc);
    QPainter *painter = BitmapPainter(bitmap);
    QVERIFY(painter->isActive());

    // As the preview draws: white page, then a world transform scaling what the renderer draws.
    ImageLib_ContextBitmap_Clear(bitmap, 0xFFFFFF);
    painter->setWorldTransform(QTransform::fromScale(2.0, 2.0));
    // Under a scale of 2, the 5 x 5 fill covers device pixels 0..9, which the checks below test at
    // (9, 9) and (10, 10).
    painter->fillRect(QRect(0, 0, 5, 5), Qt::blue);
    // Reset so that drawing through this painter later is not scaled.
    painter->resetTransform();

    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter onTarget(&target);
        QVERIFY(ImageLib_ContextBitmap_Draw(bitmap, reinterpret_cast<IL_HDC>(&onTarget), 0, 0));
        // Drawing the bitmap onto its own painter is refused with false.
        QVERIFY(!ImageLib_ContextBitmap_Draw(bitmap, dc, 0, 0));
    }
    QCOMPARE(QColor(target.pixel(9, 9)), QColor(Qt::blue));
    QCOMPARE(QColor(target.pixel(10, 10)), QColor(Qt::white));
    QCOMPARE(QColor(target.pixel(39, 29)), QColor(Qt::white));

    // The first destroy returns 1; after it the index no longer resolves, and a second destroy
    // returns 0.
    QCOMPARE(ImageLib_ContextBitmap_Destroy(bitmap), 1u);
    QCOMPARE(ImageLib_ContextBitmap_GetDC(bitmap), IL_HDC{0});
    QCOMPARE(ImageLib_ContextBitmap_Destroy(bitmap), 0u);
}

void TImageLibTest::clearFillsEveryPixelWhateverTheTransform_data()
{
    QTest::addColumn<uint>("colorRef");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<int>("bpp");

    // Colours are 0x00BBGGRR.
    QTest::newRow("red, 24 bits") << 0x0000FFu << QColor(255, 0, 0) << 24;
    // 0xFF0000 in BBGGRR order is blue.
    QTest::newRow("blue, 32 bits") << 0xFF0000u << QColor(0, 0, 255) << 32;
    // In 16-bit RGB565, 0x80 keeps 5 bits of red and blue (16 of 31, read back as 0x84) and 6 bits
    // of green (32 of 63, read back as 0x82).
    QTest::newRow("grey, 16 bits") << 0x808080u << QColor(0x84, 0x82, 0x84) << 16;
}

void TImageLibTest::clearFillsEveryPixelWhateverTheTransform()
{
    QFETCH(uint, colorRef);
    QFETCH(QColor, expected);
    QFETCH(int, bpp);

    const uint32_t bitmap = ImageLib_ContextBitmap_Create(0, 16, 8, uint8_t(bpp));
    QVERIFY(bitmap != 0);
    QPainter *painter = BitmapPainter(bitmap);
    // A shrinking transform and a one-pixel clip are set before Clear, which must fill the whole
    // bitmap anyway and leave both settings as they were.
    painter->setWorldTransform(QTransform::fromScale(0.25, 0.25));
    painter->setClipRect(0, 0, 1, 1);
    ImageLib_ContextBitmap_Clear(bitmap, colorRef);
    QCOMPARE(painter->worldTransform(), QTransform::fromScale(0.25, 0.25));
    QVERIFY(painter->hasClipping());

    const QImage image = BitmapImage(bitmap);
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 7), QPoint(15, 7)}) {
        const QColor actual = image.pixelColor(corner);
        // The tolerances cover 16-bit quantisation, steps of 8 for 5-bit red and blue and 4 for
        // 6-bit green; alpha must stay opaque.
        QVERIFY2(qAbs(actual.red() - expected.red()) <= 8 && qAbs(actual.green() - expected.green()) <= 4 &&
                     qAbs(actual.blue() - expected.blue()) <= 8 && actual.alpha() == 255,
                 qPrintable(actual.name(QColor::HexArgb)));
    }
    ImageLib_ContextBitmap_Destroy(bitmap);
}

void TImageLibTest::invalidBitmapSizesReturnZero_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bpp");

    QTest::newRow("zero width") << 0 << 10 << 24;
    QTest::newRow("zero height") << 10 << 0 << 24;
    QTest::newRow("negative width") << -5 << 10 << 24;
    QTest::newRow("side above 32768") << 32769 << 1 << 24;
    QTest::newRow("above 1 GiB") << 32768 << 32768 << 24;
    QTest::newRow("largest int") << 2147483647 << 2147483647 << 32;
    QTest::newRow("depth not offered") << 10 << 10 << 7;
}

void TImageLibTest::invalidBitmapSizesReturnZero()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bpp);

    // Both kinds of object, context bitmaps and images, must refuse the same sizes and depths.
    QCOMPARE(ImageLib_ContextBitmap_Create(0, width, height, uint8_t(bpp)), 0u);
    QCOMPARE(ImageLib_Create(width, height, uint8_t(bpp)), 0u);
}

void TImageLibTest::bitmapAdoptsThePixelRatioOfTheReference()
{
    // A screen-like surface at device pixel ratio 2, serving as the reference DC.
    QImage screen(100, 100, QImage::Format_RGB32);
    screen.setDevicePixelRatio(2.0);
    QPainter reference(&screen);
    const uint32_t bitmap = ImageLib_ContextBitmap_Create(reinterpret_cast<IL_HDC>(&reference), 10, 6, 24);
    // Ending the reference painter straight after creation must not affect the bitmap already
    // made.
    reference.end(); // the reference may go at once
    QVERIFY(bitmap != 0);
    QCOMPARE(ImageLib_ContextBitmap_GetWidth(bitmap), 10);
    const QImage image = BitmapImage(bitmap);
    // 10 x 6 logical pixels at ratio 2 are 20 x 12 device pixels.
    QCOMPARE(image.size(), QSize(20, 12));
    QCOMPARE(image.devicePixelRatio(), 2.0);

    // Drawing in logical pixels covers the device pixels beneath.
    BitmapPainter(bitmap)->fillRect(QRect(0, 0, 10, 6), Qt::red);
    // The logical fill reaches the last device pixel (19, 11).
    QCOMPARE(QColor(BitmapImage(bitmap).pixel(19, 11)), QColor(Qt::red));
    ImageLib_ContextBitmap_Destroy(bitmap);
}

void TImageLibTest::unknownHandlesAreIgnored()
{
    // An index no bitmap or image has, plus 0, must be ignored by every call and give 0 or false.
    const uint32_t unknown = 0x7FFFFFF0u;
    ImageLib_ContextBitmap_Clear(unknown, 0);
    ImageLib_ContextBitmap_Clear(0, 0);
    QCOMPARE(ImageLib_ContextBitmap_GetDC(unknown), IL_HDC{0});
    QCOMPARE(ImageLib_ContextBitmap_GetHandle(0), IL_HANDLE{0});
    QCOMPARE(ImageLib_ContextBitmap_Destroy(unknown), 0u);
    QCOMPARE(ImageLib_GetWidth(unknown), 0);
    QVERIFY(!ImageLib_Flip(unknown));
    QCOMPARE(ImageLib_MakeBitmap(unknown, 0), 0u);

    // An image index is not a bitmap index.
    const uint32_t image = PatternImage();
    // Images and context bitmaps are numbered separately: the image index resolves for
    // ImageLib_GetWidth but not for bitmap calls.
    QCOMPARE(ImageLib_ContextBitmap_GetDC(image), IL_HDC{0});
    QCOMPARE(ImageLib_ContextBitmap_Destroy(image), 0u);
    QCOMPARE(ImageLib_GetWidth(image), 3);
    ImageLib_Destroy(image);
}

void TImageLibTest::recreatedBitmapOfTheSameShapeShowsNoOldPixels_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("24 bits") << 24 << 1.0;
    QTest::newRow("32 bits") << 32 << 1.0;
    QTest::newRow("16 bits") << 16 << 1.0;
    QTest::newRow("24 bits at ratio 2") << 24 << 2.0;
}

void TImageLibTest::recreatedBitmapOfTheSameShapeShowsNoOldPixels()
{
    QFETCH(int, bpp);
    QFETCH(qreal, ratio);

    QImage screen(4, 4, QImage::Format_RGB32);
    screen.setDevicePixelRatio(ratio);
    QPainter reference(&screen);
    const IL_HDC referenceDC = reinterpret_cast<IL_HDC>(&reference);

    // The first bitmap is dirtied with red, a scale and a clip, then freed; the second has the
    // same shape and must start fresh.
    const uint32_t first = ImageLib_ContextBitmap_Create(referenceDC, 64, 48, uint8_t(bpp));
    QVERIFY(first != 0);
    Scribble(first);
    QCOMPARE(ImageLib_ContextBitmap_Destroy(first), 1u);

    const uint32_t second = ImageLib_ContextBitmap_Create(referenceDC, 64, 48, uint8_t(bpp));
    QVERIFY(second != 0);
    // The new bitmap gets an index of its own, and the freed index stays dead.
    QVERIFY(second != first);
    QCOMPARE(ImageLib_ContextBitmap_GetDC(first), IL_HDC{0});
    QCOMPARE(ImageLib_ContextBitmap_Destroy(first), 0u);
    const QImage &pixels = BitmapPixels(second);
    // QSize * ratio gives the device size, for example 128 x 96 at ratio 2.
    QCOMPARE(pixels.size(), QSize(64, 48) * ratio);
    QCOMPARE(pixels.devicePixelRatio(), ratio);
    QCOMPARE(ImageLib_ContextBitmap_GetBpp(second), uint8_t(bpp));
    // The test expects a new bitmap to start white.
    QVERIFY(FilledWith(pixels, Qt::white));

    QPainter *painter = BitmapPainter(second);
    QCOMPARE(ImageLib_ContextBitmap_GetDC(second), IL_HDC(painter));
    QVERIFY(painter->isActive());
    // The painter must not inherit the scale and clip that Scribble left on the first bitmap.
    QVERIFY(painter->worldTransform().isIdentity());
    QVERIFY(!painter->hasClipping());

    Scribble(second);
    // Clear must fill every pixel despite the scale of 3 and the clip that Scribble just set.
    ImageLib_ContextBitmap_Clear(second, 0xFF0000); // blue
    QVERIFY(FilledWith(BitmapPixels(second), Qt::blue));
    ImageLib_ContextBitmap_Destroy(second);
}

void TImageLibTest::bitmapOfAnotherShapeGetsItsOwnSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bpp");
    QTest::addColumn<qreal>("ratio");

    // Each after a freed 64 x 48, 24-bit bitmap at ratio 1.
    QTest::newRow("sides swapped, same byte count") << 48 << 64 << 24 << 1.0;
    QTest::newRow("larger") << 200 << 150 << 24 << 1.0;
    QTest::newRow("smaller") << 8 << 6 << 24 << 1.0;
    QTest::newRow("other depth") << 64 << 48 << 32 << 1.0;
    QTest::newRow("other pixel ratio") << 64 << 48 << 24 << 2.0;
}

void TImageLibTest::bitmapOfAnotherShapeGetsItsOwnSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bpp);
    QFETCH(qreal, ratio);

    // The freed bitmap is the same one for every row, so each row checks a different shape
    // following the same 64 x 48 free.
    const uint32_t first = ImageLib_ContextBitmap_Create(0, 64, 48, 24);
    QVERIFY(first != 0);
    Scribble(first);
    ImageLib_ContextBitmap_Destroy(first);

    QImage screen(4, 4, QImage::Format_RGB32);
    screen.setDevicePixelRatio(ratio);
    QPainter reference(&screen);
    const uint32_t bitmap = ImageLib_ContextBitmap_Create(reinterpret_cast<IL_HDC>(&reference), width, height,
                                                          uint8_t(bpp));
    QVERIFY(bitmap != 0);
    QCOMPARE(ImageLib_ContextBitmap_GetWidth(bitmap), width);
    QCOMPARE(ImageLib_ContextBitmap_GetHeight(bitmap), height);
    QCOMPARE(ImageLib_ContextBitmap_GetBpp(bitmap), uint8_t(bpp));
    const QImage &pixels = BitmapPixels(bitmap);
    QCOMPARE(pixels.size(), QSize(width, height) * ratio);
    QCOMPARE(pixels.devicePixelRatio(), ratio);
    // 24-bit bitmaps are held in 32-bit pixels; the other depths keep their own.
    QCOMPARE(pixels.depth(), bpp == 24 ? 32 : bpp);
    QVERIFY(FilledWith(pixels, Qt::white));

    // The whole new area is drawable, up to its far corner.
    BitmapPainter(bitmap)->fillRect(QRect(0, 0, width, height), Qt::green);
    QVERIFY(FilledWith(BitmapPixels(bitmap), Qt::green));
    ImageLib_ContextBitmap_Destroy(bitmap);
}

void TImageLibTest::liveBitmapsAndCopiesNeverSharePixels()
{
    // A caller's copy of a destroyed bitmap's picture keeps its pixels.
    const uint32_t copied = ImageLib_ContextBitmap_Create(0, 64, 48, 24);
    Scribble(copied);
    // A copy of the library's QImage shares its pixels until either side writes.
    const QImage copy = BitmapPixels(copied);
    ImageLib_ContextBitmap_Destroy(copied);
    const uint32_t afterCopy = ImageLib_ContextBitmap_Create(0, 64, 48, 24);
    QVERIFY(afterCopy != 0);
    // The new bitmap must not draw into the buffer the copy still holds, or the copy would change
    // colour.
    QVERIFY(BitmapPixels(afterCopy).constBits() != copy.constBits());
    QVERIFY(FilledWith(BitmapPixels(afterCopy), Qt::white));
    QVERIFY(FilledWith(copy, Qt::red));
    ImageLib_ContextBitmap_Destroy(afterCopy);

    // Two bitmaps of the same shape made after a destroy: only one can take the freed pixels.
    const uint32_t freed = ImageLib_ContextBitmap_Create(0, 64, 48, 24);
    ImageLib_ContextBitmap_Destroy(freed);
    const uint32_t one = ImageLib_ContextBitmap_Create(0, 64, 48, 24);
    const uint32_t other = ImageLib_ContextBitmap_Create(0, 64, 48, 24);
    QVERIFY(one != 0 && other != 0);
    // Neither new bitmap reuses the freed index, and they never share a painter or pixels.
    QVERIFY(one != other && one != freed && other != freed);
    QVERIFY(ImageLib_ContextBitmap_GetDC(one) != ImageLib_ContextBitmap_GetDC(other));
    QVERIFY(BitmapPixels(one).constBits() != BitmapPixels(other).constBits());
    // 0x0000FF is red and 0xFF0000 blue; each must stay in its own bitmap.
    ImageLib_ContextBitmap_Clear(one, 0x0000FF);
    ImageLib_ContextBitmap_Clear(other, 0xFF0000);
    QVERIFY(FilledWith(BitmapPixels(one), Qt::red));
    QVERIFY(FilledWith(BitmapPixels(other), Qt::blue));
    ImageLib_ContextBitmap_Destroy(one);
    ImageLib_ContextBitmap_Destroy(other);
}

void TImageLibTest::imageTurnsAndFlips_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QImage>("expected");

    const QImage pattern = Pattern();
    // mirrored(false, true) flips vertically, the expected result of ImageLib_Flip; mirrored(true,
    // false) flips horizontally, for ImageLib_Mirror.
    QTest::newRow("flip") << "flip" << pattern.mirrored(false, true);
    QTest::newRow("mirror") << "mirror" << pattern.mirrored(true, false);
    QImage left(2, 3, QImage::Format_RGB32);
    QImage right(2, 3, QImage::Format_RGB32);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            // A left turn sends (x, y) of the 3 x 2 pattern to (y, 2 - x), so the top-right pixel
            // becomes the top-left.
            left.setPixel(y, 2 - x, pattern.pixel(x, y));
            // A right turn sends (x, y) to (1 - y, x), so the bottom-left pixel becomes the
            // top-left.
            right.setPixel(1 - y, x, pattern.pixel(x, y));
        }
    QTest::newRow("rotate left") << "left" << left;
    QTest::newRow("rotate right") << "right" << right;
}

void TImageLibTest::imageTurnsAndFlips()
{
    QFETCH(QString, operation);
    QFETCH(QImage, expected);

    const uint32_t image = PatternImage();
    QVERIFY(image != 0);
    IL_BOOL done = 0;
    // Any name but the first three falls to the last branch, which here is "right".
    if (operation == "flip")
        done = ImageLib_Flip(image);
    else if (operation == "mirror")
        done = ImageLib_Mirror(image);
    else if (operation == "left")
        done = ImageLib_RotateLeft(image);
    else
        done = ImageLib_RotateRight(image);
    QVERIFY(done);
    // The result is read back through a PNG encode, so the comparison covers the library's encoder
    // too.
    QCOMPARE(EncodedImage(image), expected);
    ImageLib_Destroy(image);
}

void TImageLibTest::imageRoundTripsThroughBufferAndFile()
{
    const uint32_t image = PatternImage();
    void *buffer = nullptr;
    uint32_t size = 0;
    QVERIFY(ImageLib_EncodeToBuffer(image, IL_TYPE_BMP, &buffer, &size));
    // The buffer is freed straight after decoding, so the decoded image must not depend on it.
    const uint32_t decoded = ImageLib_CreateFromBuffer(buffer, size);
    ImageLib_FreeMemory(buffer);
    QVERIFY(decoded != 0);
    QCOMPARE(ImageLib_GetType(decoded), uint32_t{IL_TYPE_BMP});
    QCOMPARE(ImageLib_GetBpp(decoded), uint8_t{24});
    QCOMPARE(EncodedImage(decoded), Pattern());
    // 13 bytes of text are not a recognised picture, so no image is created.
    QCOMPARE(ImageLib_CreateFromBuffer("not a picture", 13), 0u);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A name with non-ASCII letters, encoded for the file system, tests that paths pass through
    // the library intact.
    const QByteArray png = QFile::encodeName(folder.filePath(QStringLiteral("obraz żółw.png")));
    // IL_TYPE_UNKNOWN leaves the format to be chosen; the test then expects the saved file to load
    // as PNG, matching the extension.
    QVERIFY(ImageLib_Save(image, png.constData(), IL_TYPE_UNKNOWN));
    const uint32_t loaded = ImageLib_CreateFromFile(png.constData());
    QVERIFY(loaded != 0);
    QCOMPARE(ImageLib_GetType(loaded), uint32_t{IL_TYPE_PNG});
    QCOMPARE(EncodedImage(loaded), Pattern());

    // A larger picture so that the quality shows in the file size.
    QVERIFY(ImageLib_Resample(loaded, 300, 200));
    const QByteArray jpeg = QFile::encodeName(folder.filePath(QStringLiteral("obraz.jpg")));
    ImageLib_SetJpegQuality(100);
    QVERIFY(ImageLib_Save(loaded, jpeg.constData(), IL_TYPE_JPEG));
    const qint64 best = QFileInfo(QString::fromUtf8(jpeg)).size();
    // 200 is out of range; the test expects it stored as 100.
    ImageLib_SetJpegQuality(200);
    QCOMPARE(ImageLib_GetJpegQuality(), uint8_t{100});
    ImageLib_SetJpegQuality(5);
    QVERIFY(ImageLib_Save(loaded, jpeg.constData(), IL_TYPE_JPEG));
    QVERIFY(QFileInfo(QString::fromUtf8(jpeg)).size() < best);
    // The quality is a setting shared by every later save, so it is set back after the test.
    ImageLib_SetJpegQuality(75);

    // Saving as GIF is refused with false.
    QVERIFY(!ImageLib_Save(loaded, folder.filePath(QStringLiteral("x.gif")).toUtf8().constData(), IL_TYPE_GIF));
    QCOMPARE(ImageLib_CreateFromFile(folder.filePath(QStringLiteral("missing.png")).toUtf8().constData()), 0u);
    // Each index is live, so each destroy returns 1.
    for (const uint32_t index : {image, decoded, loaded})
        QCOMPARE(ImageLib_Destroy(index), 1u);
}

void TImageLibTest::cropKeepsTheOverlapOnly()
{
    const uint32_t image = PatternImage();
    // The rectangle spans x 1..100 and y -5..0; its overlap with the 3 x 2 picture is 2 x 1 at (1,
    // 0).
    QVERIFY(ImageLib_Crop(image, 1, -5, 100, 6));
    QCOMPARE(EncodedImage(image), Pattern().copy(1, 0, 2, 1));
    // No overlap at all is refused with false.
    QVERIFY(!ImageLib_Crop(image, 5, 5, 2, 2));
    // The far edge of this rectangle lies past the int range; the crop is refused.
    QVERIFY(!ImageLib_Crop(image, 2147483647, 0, 2147483647, 1));
    // The refused crops leave the image at the 2 pixels of the first crop.
    QCOMPARE(ImageLib_GetWidth(image), 2);
    ImageLib_Destroy(image);
}

void TImageLibTest::drawingPastTheIntRangeIsRefused_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width"); // Draw2 only; the others draw at the picture's own size
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("drawn");

    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    // The pattern is 3 x 2 and the context bitmap 40 x 30.
    QTest::newRow("Draw2 at the origin") << "Draw2" << 0 << 0 << 3 << 2 << true;
    QTest::newRow("Draw2 ending on the last int") << "Draw2" << Max - 3 << 0 << 3 << 2 << true;
    QTest::newRow("Draw2 one past the last int") << "Draw2" << Max - 2 << 0 << 3 << 2 << false;
    QTest::newRow("Draw2 at the last int, widest") << "Draw2" << Max << 0 << Max << 1 << false;
    QTest::newRow("Draw2 below the last int") << "Draw2" << 0 << Max << 1 << 2 << false;
    // Min + Max = -1, so even the widest rectangle starting at Min stays in range and is drawn.
    QTest::newRow("Draw2 from the first int") << "Draw2" << Min << Min << Max << Max << true;
    QTest::newRow("Draw at the origin") << "Draw" << 0 << 0 << 0 << 0 << true;
    // Draw uses the pattern's own 3 x 2 size: Max - 3 + 3 and Max - 2 + 2 both equal Max.
    QTest::newRow("Draw ending on the last int") << "Draw" << Max - 3 << Max - 2 << 0 << 0 << true;
    QTest::newRow("Draw past the last int") << "Draw" << Max - 1 << 0 << 0 << 0 << false;
    QTest::newRow("Draw below the last int") << "Draw" << 0 << Max << 0 << 0 << false;
    QTest::newRow("bitmap Draw at the origin") << "ContextBitmap_Draw" << 0 << 0 << 0 << 0 << true;
    // The context bitmap is 40 x 30, so Max - 20 + 40 is past the range on either axis.
    QTest::newRow("bitmap Draw past the last int") << "ContextBitmap_Draw" << Max - 20 << 0 << 0 << 0 << false;
    QTest::newRow("bitmap Draw below the last int") << "ContextBitmap_Draw" << 0 << Max - 20 << 0 << 0 << false;
}

// The sums left + width and top + height were once taken in int (undefined past its range).
void TImageLibTest::drawingPastTheIntRangeIsRefused()
{
    QFETCH(QString, entry);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, drawn);

    // Both sources are made for every row, whichever entry the row calls.
    const uint32_t image = PatternImage();
    const uint32_t bitmap = ImageLib_ContextBitmap_Create(0, 40, 30, 24);
    QImage target(50, 50, QImage::Format_RGB32);
    target.fill(Qt::black);
    bool result = false;
    {
        // The painter is closed at the end of the block, before the target is read.
        QPainter painter(&target);
        const auto dc = reinterpret_cast<IL_HDC>(&painter);
        if (entry == u"Draw2")
            result = ImageLib_Draw2(image, dc, left, top, width, height);
        else if (entry == u"Draw")
            result = ImageLib_Draw(image, dc, left, top);
        else
            result = ImageLib_ContextBitmap_Draw(bitmap, dc, left, top);
    }
    QCOMPARE(result, drawn);
    // The target starts black, so a draw at the origin must have changed its first pixel.
    if (drawn && left == 0 && top == 0)
        QVERIFY(target.pixel(0, 0) != qRgb(0, 0, 0));
    ImageLib_ContextBitmap_Destroy(bitmap);
    ImageLib_Destroy(image);
}

void TImageLibTest::platformHandlesAreRefused()
{
    // Platform handles such as HBITMAP, HICON and HANDLE are refused with 0, as is a null image.
    QCOMPARE(ImageLib_CreateFromHBITMAP(1), 0u);
    QCOMPARE(ImageLib_CreateFromHICON(1), 0u);
    QCOMPARE(ImageLib_CreateFromHANDLE(1), 0u);
    QCOMPARE(ImageLib_CreateFromImage(0), 0u);
    const uint32_t image = PatternImage();
    // Copying an image out to a platform handle gives 0.
    QCOMPARE(ImageLib_CopyToHandle(image), IL_HANDLE{0});

    // A picture can become a context bitmap that draws like any other.
    const uint32_t bitmap = ImageLib_MakeBitmap(image, 0);
    QVERIFY(bitmap != 0);
    QCOMPARE(BitmapImage(bitmap).pixel(2, 0), qRgb(0, 0, 255));
    ImageLib_ContextBitmap_Destroy(bitmap);
    ImageLib_Destroy(image);
}

void TImageLibTest::colourHelpers_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<uint>("color");
    QTest::addColumn<int>("percent");
    QTest::addColumn<uint>("expected");

    // Colours are 0x00BBGGRR; lightening moves each channel halfway to 255, rounding up: red 128
    // to 192 (C0), green 0 to 128 (80), blue 64 to 160 (A0).
    QTest::newRow("lighten half") << "lighten" << 0x00400080u << 50 << 0x00A080C0u;
    // Percentages above 100 act as 100 and give white.
    QTest::newRow("lighten beyond 100 is white") << "lighten" << 0x00123456u << 255 << 0x00FFFFFFu;
    // Darkening halves each channel: red 128 to 64 and blue 64 to 32.
    QTest::newRow("darken half") << "darken" << 0x00400080u << 50 << 0x00200040u;
    // 0x00FF0000 is pure blue; dimming it fully gives middle grey 0x80.
    QTest::newRow("dim all the way is middle gray") << "dim" << 0x00FF0000u << 100 << 0x00808080u;
    // Green alone maps to a grey of 0x96 (150).
    QTest::newRow("gray of pure green") << "gray" << 0x0000FF00u << 0 << 0x00969696u;
    // A grey stays the same grey.
    QTest::newRow("gray keeps gray") << "gray" << 0x00333333u << 0 << 0x00333333u;
}

void TImageLibTest::colourHelpers()
{
    QFETCH(QString, helper);
    QFETCH(uint, color);
    QFETCH(int, percent);
    QFETCH(uint, expected);

    uint32_t actual = 0;
    // The percent column is ignored for "gray", which takes only the colour.
    if (helper == "lighten")
        actual = ImageLib_LightenColor(color, uint8_t(percent));
    else if (helper == "darken")
        actual = ImageLib_DarkenColor(color, uint8_t(percent));
    else if (helper == "dim")
        actual = ImageLib_DimColor(color, uint8_t(percent));
    else
        actual = ImageLib_GrayColor(color);
    // Both values are compared as hex text, so a failure prints the colours in the same BBGGRR
    // form as the table.
    QCOMPARE(QString::number(actual, 16), QString::number(expected, 16));
}

// QtGui is included, so QTEST_MAIN creates a QGuiApplication for the painting and image code, then
// runs the slots.
QTEST_MAIN(TImageLibTest)
#include "tst_imagelib.moc"

#include "strconvlib.h"

#include "strconv.h"

#include "exception.h"
#include "familylibraries.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <limits>

namespace {

// Every name the library must export, the unused ones included.
#define KALK_STRCONV_ENTRY_POINTS(X) \
    X(StrConv_UTF8ToUnicode) \
    X(StrConv_UnicodeToUTF8) \
    X(StrConv_FilterEntitiesIn) \
    X(StrConv_CharsetToCode) \
    X(StrConv_CodeToCharset) \
    X(StrConv_FindCharset) \
    X(StrConv_AsciiToUnicode) \
    X(StrConv_UnicodeToAscii) \
    X(StrConv_ConvertToUnicode) \
    X(StrConv_ConvertFromUnicode) \
    X(StrConv_CSVEncodeValues) \
    X(StrConv_CSVDecodeValues) \
    X(StrConv_FilterEntitiesOut) \
    X(StrConv_EncodeHttpPost) \
    X(StrConv_Base64Encode) \
    X(StrConv_Base64Decode) \
    X(StrConv_GetBase64EncodeOutputSize) \
    X(StrConv_FreeMemory)

// The library's entry points, named as it exports them; null until InitStrConv succeeds.
KALK_STRCONV_ENTRY_POINTS(KALK_DEFINE_ENTRY_POINT)

void RequireLoaded()
{
    if (!StrConvLoaded())
        throw Exception(FamilyLibraryFileName(TFamilyLibrary::StrConv) + QStringLiteral(" is not loaded"));
}

// The buffer capacity handed to the library; the library takes it as 32 bits.
uint32_t Capacity(qsizetype length, qsizetype unitsPerUnit)
{
    const qsizetype limit = std::numeric_limits<uint32_t>::max();
    if (length > (limit - 1) / unitsPerUnit)
        throw Exception(QStringLiteral("The text is too long to convert"));
    return uint32_t(length * unitsPerUnit + 1);
}

// One conversion of a text of length units into a buffer of length * unitsPerUnit + 1 units, which
// always suffices: call hands the buffer to the entry point, and Result gets the buffer up to its
// first NUL (all of it when the library left none). An empty text needs no library.
template <typename Text, typename Call>
void Convert(qsizetype length, qsizetype unitsPerUnit, Text &Result, Call call)
{
    if (length == 0) {
        Result.clear();
        return;
    }
    RequireLoaded();
    Text buffer(Capacity(length, unitsPerUnit), typename Text::value_type());
    call(buffer.data(), uint32_t(buffer.size()));
    const qsizetype nul = buffer.indexOf(typename Text::value_type());
    if (nul >= 0)
        buffer.truncate(nul);
    Result = buffer;
}

} // namespace

void InitStrConv(const QByteArray &Path)
{
    static constexpr TEntryPoint EntryPoints[] = {KALK_STRCONV_ENTRY_POINTS(KALK_ENTRY_POINT)};
    // A missing name gives the same message as a missing module.
    LoadFamilyLibrary(TFamilyLibrary::StrConv, Path, EntryPoints, QString());
}

bool StrConvLoaded()
{
    return StrConv_UTF8ToUnicode != nullptr;
}

void UTF8ToUnicode(const QByteArray &Source, QString &Result)
{
    Convert(Source.size(), 1, Result, [&](QChar *buffer, uint32_t capacity) {
        char16_t *start = reinterpret_cast<char16_t *>(buffer);
        // Source.constData() is NUL-terminated; an embedded NUL ends the text early.
        StrConv_UTF8ToUnicode(Source.constData(), &start, capacity);
    });
}

QString UTF8ToUnicode_2(const QByteArray &Source)
{
    QString Result;
    UTF8ToUnicode(Source, Result);
    return Result;
}

void UnicodeToUTF8(const QString &Source, QByteArray &Result)
{
    Convert(Source.size(), 6, Result, [&](char *buffer, uint32_t capacity) {
        StrConv_UnicodeToUTF8(reinterpret_cast<const char16_t *>(Source.utf16()), &buffer, capacity);
    });
}

QByteArray UnicodeToUTF8_2(const QString &Source)
{
    QByteArray Result;
    UnicodeToUTF8(Source, Result);
    return Result;
}

void FilterEntitiesIn(const QString &Source, QString &Result, quint8 EntTypes)
{
    Convert(Source.size(), 8, Result, [&](QChar *buffer, uint32_t capacity) {
        char16_t *start = reinterpret_cast<char16_t *>(buffer);
        StrConv_FilterEntitiesIn(reinterpret_cast<const char16_t *>(Source.utf16()), &start, capacity, EntTypes);
    });
}

QString FilterEntitiesIn_2(const QString &Source, quint8 EntTypes)
{
    QString Result;
    FilterEntitiesIn(Source, Result, EntTypes);
    return Result;
}

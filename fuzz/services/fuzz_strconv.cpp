// The three strconv entry points the program calls, at every capacity, and the program's wrappers
// over them. The input: one byte of capacity, one byte of entity flags, then the text, read once as
// UTF-8 bytes and once as UTF-16 units (embedded NULs included, to check where reading stops).
#include "../fuzzcheck.h"
#include "../units/fuzzerfolder.h"

// The module's own header, with the prototypes of its entry points (STRCONV_LIBRARY).
#include "../../libs/strconv/strconv.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// UTF-16 units as they are; QString::fromUtf16 would take a leading U+FFFE as a byte order mark.
QString Units(const std::u16string &units)
{
    return QString(reinterpret_cast<const QChar *>(units.data()), static_cast<qsizetype>(units.size()));
}

// The text up to its first NUL, as an entry point reads it.
template <typename T>
std::basic_string<T> UpToNul(const std::basic_string<T> &text)
{
    return text.substr(0, std::min(text.size(), text.find(T(0))));
}

bool IsLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

bool IsHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

// No unpaired surrogate anywhere.
bool WellFormed16(const std::u16string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
        else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
            return false;
    }
    return true;
}

// The text as the library reads it: each unpaired surrogate as U+FFFD.
std::u16string WithReplacements(const std::u16string &text)
{
    std::u16string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            result += text.substr(i, 2);
            ++i;
        } else {
            result += IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]) ? u'\uFFFD' : text[i];
        }
    }
    return result;
}

// The standard UTF-8 of well-formed UTF-16.
std::string Utf8Of(const std::u16string &text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (IsHighSurrogate(text[i]))
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (cp < 0x80) {
            bytes += char(cp);
        } else if (cp < 0x800) {
            bytes += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        } else if (cp < 0x10000) {
            bytes += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        } else {
            bytes += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
                      char(0x80 | (cp & 0x3F))};
        }
    }
    return bytes;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int need = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC0 && lead < 0xE0) {
            need = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            need = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            need = 3;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (i + need >= text.size())
            return false;
        for (int k = 1; k <= need; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += need + 1;
    }
    return true;
}

// Whether the cut after prefix units of full lies on a character boundary of full.
bool Boundary16(const std::u16string &full, std::size_t prefix)
{
    return prefix == 0 || prefix >= full.size() || !IsLowSurrogate(full[prefix]) || !IsHighSurrogate(full[prefix - 1]);
}

bool Boundary8(const std::string &full, std::size_t prefix)
{
    return prefix >= full.size() || (static_cast<unsigned char>(full[prefix]) & 0xC0) != 0x80;
}

// Entity output is cut between whole references: no '&' after the last ';' of the prefix.
bool BoundaryEntities(const std::u16string &full, std::size_t prefix)
{
    const std::u16string kept = full.substr(0, prefix);
    const std::size_t amp = kept.rfind(u'&');
    return Boundary16(full, prefix) && (amp == std::u16string::npos || kept.find(u';', amp) != std::u16string::npos);
}

// Runs an entry point into a heap buffer of exactly capacity units (so ASan sees any overrun) and
// checks the buffer contract: the caller's variable stays, the result is NUL-terminated, 1 only
// when nothing was cut. Returns what was written and the entry point's result.
template <typename T, typename Call>
std::basic_string<T> Run(std::uint32_t capacity, Call call, std::uint8_t &result)
{
    const std::unique_ptr<T[]> buffer(new T[capacity == 0 ? 1 : capacity]);
    std::memset(buffer.get(), 0x5A, sizeof(T) * (capacity == 0 ? 1 : capacity));
    T *start = buffer.get();
    result = call(&start, capacity);
    Check(start == buffer.get());
    Check(result == 0 || result == 1);
    if (capacity == 0) {
        Check(result == 0);
        Check(buffer[0] == T(0x5A5A5A5A & ((1ULL << (8 * sizeof(T))) - 1)));
        return {};
    }
    std::size_t length = 0;
    while (length < capacity && buffer[length] != T(0))
        ++length;
    Check(length < capacity);
    return std::basic_string<T>(buffer.get(), length);
}

// Runs an entry point with a capacity that always suffices: nothing may be cut.
template <typename T, typename Call>
std::basic_string<T> RunWhole(std::uint32_t capacity, Call call)
{
    std::uint8_t result = 0;
    std::basic_string<T> whole = Run<T>(capacity, call, result);
    Check(result == 1);
    return whole;
}

// The whole result (with a capacity that always suffices) against a result at capacity: the cut
// result is the longest prefix of whole pieces, no piece being longer than maxPiece units.
template <typename T, typename Call, typename BoundaryCheck>
std::basic_string<T> CheckCapacities(std::uint32_t ample, std::uint32_t capacity, std::size_t maxPiece, Call call,
                                     BoundaryCheck boundary)
{
    const std::basic_string<T> full = RunWhole<T>(ample, call);
    Check(full.size() < ample);
    std::uint8_t result = 0;
    const std::basic_string<T> cut = Run<T>(capacity, call, result);
    if (capacity == 0)
        return full;
    Check(full.compare(0, cut.size(), cut) == 0);
    Check(boundary(full, cut.size()));
    if (full.size() <= capacity - 1) {
        Check(result == 1);
        Check(cut == full);
    } else {
        Check(result == 0);
        Check(cut.size() + maxPiece > capacity - 1);
    }
    return full;
}

void CheckEntryPoints(const std::string &bytes, const std::u16string &units, std::uint32_t capacity,
                      std::uint8_t entTypes)
{
    const std::string text8 = UpToNul(bytes);
    const std::u16string text16 = UpToNul(units);

    // UTF-8 to UTF-16: bytes + 1 units suffice; a character is at most 2 units.
    const std::u16string decoded = CheckCapacities<char16_t>(
        static_cast<std::uint32_t>(bytes.size() + 1), capacity, 2,
        [&](char16_t **out, std::uint32_t size) { return StrConv_UTF8ToUnicode(bytes.c_str(), out, size); },
        Boundary16);
    Check(WellFormed16(decoded));
    // Well-formed UTF-8 is decoded as the standard says: encoding the result gives the bytes back.
    const bool validUtf8 = ValidUtf8(text8);
    if (validUtf8)
        Check(Utf8Of(decoded) == text8);

    // UTF-16 to UTF-8: 3 x units + 1 bytes suffice; a character is at most 4 bytes.
    const std::string encoded = CheckCapacities<char>(
        static_cast<std::uint32_t>(3 * units.size() + 1), capacity, 4,
        [&](char **out, std::uint32_t size) { return StrConv_UnicodeToUTF8(units.c_str(), out, size); }, Boundary8);
    // Unpaired surrogates become U+FFFD; the result is always valid UTF-8.
    Check(encoded == Utf8Of(WithReplacements(text16)));
    Check(ValidUtf8(encoded));

    // The round trips: decoding what was encoded gives the text back (unpaired surrogates as U+FFFD).
    const std::u16string back = RunWhole<char16_t>(
        static_cast<std::uint32_t>(encoded.size() + 1),
        [&](char16_t **out, std::uint32_t size) { return StrConv_UTF8ToUnicode(encoded.c_str(), out, size); });
    Check(back == WithReplacements(text16));
    const std::string again = RunWhole<char>(
        static_cast<std::uint32_t>(3 * decoded.size() + 1),
        [&](char **out, std::uint32_t size) { return StrConv_UnicodeToUTF8(decoded.c_str(), out, size); });
    if (validUtf8)
        Check(again == text8);

    // Entities: 8 x units + 1 units suffice; a piece is at most one reference ("&#1114111;").
    for (const std::uint8_t types : {std::uint8_t(0), std::uint8_t(STRCONV_ENT_NUMERIC_NON_ASCII)}) {
        const std::u16string filtered = CheckCapacities<char16_t>(
            static_cast<std::uint32_t>(8 * units.size() + 1), capacity, 10,
            [&](char16_t **out, std::uint32_t size) {
                return StrConv_FilterEntitiesIn(units.c_str(), out, size, types);
            },
            BoundaryEntities);
        for (const char16_t c : filtered) {
            Check(c != u'<' && c != u'>' && c != u'"' && c != u'\'');
            if (types & STRCONV_ENT_NUMERIC_NON_ASCII)
                Check(c <= 0x7E);
        }
        Check(WellFormed16(filtered));
        // Read back as the renderer reads references, the filtered text is the text itself.
        const std::u16string restored = RunWhole<char16_t>(
            static_cast<std::uint32_t>(filtered.size() + 1),
            [&](char16_t **out, std::uint32_t size) { return StrConv_FilterEntitiesOut(filtered.c_str(), out, size); });
        Check(restored == WithReplacements(text16));
    }

    // Unknown entity flags are refused, with the buffer left empty.
    const std::uint8_t unknown = entTypes & ~STRCONV_ENT_NUMERIC_NON_ASCII;
    if (unknown != 0 && capacity > 0) {
        std::uint8_t result = 0;
        const std::u16string refused = Run<char16_t>(
            capacity,
            [&](char16_t **out, std::uint32_t size) {
                return StrConv_FilterEntitiesIn(units.c_str(), out, size, entTypes);
            },
            result);
        Check(result == 0 && refused.empty());
    }
}

// The program's wrappers: the whole text up to its first NUL, nothing after it, never cut.
void CheckWrappers(const std::string &bytes, const std::u16string &units)
{
    const QByteArray source = QByteArray::fromStdString(bytes);
    const QString decoded = UTF8ToUnicode_2(source);
    const std::string text8 = UpToNul(bytes);
    const std::u16string direct = RunWhole<char16_t>(
        static_cast<std::uint32_t>(text8.size() + 1),
        [&](char16_t **out, std::uint32_t size) { return StrConv_UTF8ToUnicode(text8.c_str(), out, size); });
    Check(decoded.toStdU16String() == direct);

    const QString text = Units(units);
    const QByteArray encoded = UnicodeToUTF8_2(text);
    const std::u16string text16 = UpToNul(units);
    const std::string directUtf8 = RunWhole<char>(
        static_cast<std::uint32_t>(3 * text16.size() + 1),
        [&](char **out, std::uint32_t size) { return StrConv_UnicodeToUTF8(text16.c_str(), out, size); });
    Check(encoded.toStdString() == directUtf8);
    Check(encoded.indexOf('\0') < 0);

    // What the document scripts do with every text: escape, then UTF-8.
    const QString filtered = FilterEntitiesIn_2(text, 0);
    const std::u16string directFiltered = RunWhole<char16_t>(
        static_cast<std::uint32_t>(8 * text16.size() + 1),
        [&](char16_t **out, std::uint32_t size) { return StrConv_FilterEntitiesIn(text16.c_str(), out, size, 0); });
    Check(filtered.toStdU16String() == directFiltered);
    const QByteArray markup = UnicodeToUTF8_2(filtered);
    Check(!markup.contains('<') && !markup.contains('>') && !markup.contains('"'));
    Check(UTF8ToUnicode_2(markup) == filtered);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    LoadStrConvBesideFuzzer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Capacities 0 to 255 cover every cut of short texts; longer texts are cut near their end too.
    const std::size_t textSize = size - 2;
    std::uint32_t capacity = data[0];
    if (capacity >= 0xF0 && textSize > 16)
        capacity = static_cast<std::uint32_t>(textSize - (capacity - 0xF0));
    const std::uint8_t entTypes = data[1];
    const std::string bytes(reinterpret_cast<const char *>(data + 2), textSize);
    std::u16string units(textSize / 2, u'\0');
    std::memcpy(units.data(), data + 2, units.size() * sizeof(char16_t));

    CheckEntryPoints(bytes, units, capacity, entTypes);
    CheckWrappers(bytes, units);
    return 0;
}

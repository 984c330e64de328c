// One "OBLICZ" from typed text to the shown result, through the program's own volume table, in a
// few number formats. The input: one byte for the locale, two for the source and destination units,
// then the typed text as UTF-8.
#include "../fuzzcheck.h"
#include "fuzzerfolder.h"

#include "conversioncalculation.h"
#include "exception.h"
#include "numbertext.h"
#include "unitsconverter.h"

#include <QLocale>
#include <QString>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>

using namespace Unitsconverter;

namespace {

std::unique_ptr<TVolumeUnitsConverter> Converter;

// Comma and point decimal separators, with a point, a space and no thousands separator.
const QLocale Locales[] = {
    QLocale(QLocale::Polish, QLocale::Poland),
    QLocale::c(),
    QLocale(QLocale::German, QLocale::Germany),
    QLocale(QLocale::English, QLocale::UnitedStates),
    QLocale(QLocale::French, QLocale::France),
};

bool Normal(double value)
{
    return std::isfinite(value) && std::fabs(value) >= DBL_MIN;
}

// Shown numbers hold digits, the decimal separator, a minus and an exponent letter, nothing else.
void CheckShown(const QString &text, const QLocale &locale)
{
    Check(!text.isEmpty());
    if (text == u"INF" || text == u"-INF" || text == u"NAN")
        return;
    const QString separator = locale.decimalPoint();
    for (const QChar c : text)
        Check(c.isDigit() || QString(c) == separator || c == u'-' || c == u'E');
}

// A shown number reads back as itself (15 significant digits: within a few units in the last place).
void CheckReadsBack(const QString &text, double value)
{
    if (!Normal(value) || std::fabs(value) > 1e300)
        return;
    const double reread = static_cast<double>(ParseNumber(text));
    Check(std::fabs(reread - value) <= 1e-14 * std::fabs(value));
    Check(FormatNumber(reread, -1) == text);
}

// A message quotes at most 40 characters of the typed text, however long the text is.
void CheckMessage(const QString &message)
{
    Check(!message.isEmpty() && message.size() <= 120);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    LoadStrConvBesideFuzzer();
    Converter = std::make_unique<TVolumeUnitsConverter>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const QLocale &locale = Locales[data[0] % std::size(Locales)];
    QLocale::setDefault(locale);
    const int count = Converter->Units->Count();
    // 255 stands for no unit chosen.
    TUnit *src = data[1] == 255 ? nullptr : Converter->Units->Items(data[1] % count);
    TUnit *dst = data[2] == 255 ? nullptr : Converter->Units->Items(data[2] % count);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 3), static_cast<qsizetype>(size - 3));

    TCalculation calculation;
    try {
        calculation = Calculate(*Converter, text, src, dst);
    } catch (const EConvertError &error) {
        CheckMessage(error.Message());
        return 0;
    } catch (const EUnitsConverterRes &error) {
        CheckMessage(error.Message());
        Check(!src || !dst);
        return 0;
    }
    // Anything else escaping is a finding: libFuzzer reports the uncaught exception.

    Check(!std::isnan(calculation.SrcValue));
    CheckShown(calculation.SrcText, locale);
    if (!calculation.Accepted) {
        Check(calculation.SrcValue <= 0);
        Check(calculation.DstText == u"0");
        return 0;
    }
    Check(src && dst);
    Check(calculation.SrcValue > 0 && std::isfinite(calculation.SrcValue));
    Check(calculation.Conversion.SrcUnit == src && calculation.Conversion.DstUnit == dst);
    const double dstValue = static_cast<double>(calculation.Conversion.DstValue);
    // Both values are normal doubles, so every shown digit is true; 0 only from a source unit of size 0.
    Check(Normal(calculation.SrcValue));
    Check(Normal(dstValue) || (dstValue == 0 && src->BaseUnits == 0));
    CheckShown(calculation.DstText, locale);
    CheckReadsBack(calculation.SrcText, calculation.SrcValue);
    CheckReadsBack(calculation.DstText, dstValue);

    // The result is the value times the ratio of the two units' sizes.
    const long double expected = static_cast<long double>(calculation.SrcValue) * src->BaseUnits / dst->BaseUnits;
    if (Normal(dstValue) && Normal(static_cast<double>(expected)))
        Check(std::fabs(dstValue - static_cast<double>(expected)) <= 1e-15 * std::fabs(dstValue));
    Check(UnitsRelationText(*src, *dst).contains(u" = "));
    return 0;
}

#include "conversioncalculation.h"

#include "numbertext.h"

#include <cmath>
#include <limits>

namespace Unitsconverter {

namespace {

// Values are written as doubles (FormatNumber); one beyond that range would be written "INF".
bool FitsDouble(long double value)
{
    return std::isfinite(static_cast<double>(value));
}

} // namespace

QString NonPositiveValueMessage()
{
    return QStringLiteral("Należy podać prawidłową dodatnią wartość źródłową.");
}

QString NoUnitMessage()
{
    return QStringLiteral("Należy wybrać jednostkę źródłową i docelową.");
}

TCalculation Calculate(const TUnitsConverter &converter, const QString &srcText, TUnit *src, TUnit *dst)
{
    TCalculation calculation;
    calculation.SrcValue = ParseNumber(srcText);
    calculation.SrcText = FormatNumber(calculation.SrcValue, -1);
    if (calculation.SrcValue <= 0) {
        calculation.DstText = FormatNumber(0, 0);
        return calculation;
    }
    if (!FitsDouble(calculation.SrcValue))
        throw EConvertError(QStringLiteral("Wartość źródłowa jest zbyt duża."));
    // Below the smallest normal double only a few of the 15 shown digits would be true.
    if (calculation.SrcValue < std::numeric_limits<double>::min())
        throw EConvertError(QStringLiteral("Wartość źródłowa jest zbyt mała."));
    if (!src || !dst)
        throw EUnitsConverterRes(NoUnitMessage());
    // Dividing by a zero unit size would give infinity; the table is at fault, not the user.
    if (dst->BaseUnits == 0)
        throw EUnitsConverterRes(
            QStringLiteral("Nie można przeliczyć na jednostkę \u201E%1\u201D: jej wielkość w tabeli jednostek wynosi 0.")
                .arg(dst->GetDisplayName()));

    calculation.Conversion.SrcUnit = src;
    calculation.Conversion.DstUnit = dst;
    calculation.Conversion.SrcValue = calculation.SrcValue;
    converter.Convert(calculation.Conversion);
    if (!FitsDouble(calculation.Conversion.DstValue))
        throw EConvertError(QStringLiteral("Wynik przeliczenia jest zbyt duży."));
    // A result that is not exactly 0 (a source unit of size 0 gives 0) must be a normal double too.
    if (calculation.Conversion.DstValue != 0
        && std::fabs(calculation.Conversion.DstValue) < std::numeric_limits<double>::min())
        throw EConvertError(QStringLiteral("Wynik przeliczenia jest zbyt mały."));

    calculation.Accepted = true;
    calculation.SrcText = FormatNumber(calculation.Conversion.SrcValue, -1);
    calculation.DstText = FormatNumber(calculation.Conversion.DstValue, -1);
    return calculation;
}

QString UnitsRelationText(const TUnit &src, const TUnit &dst)
{
    const long double factor = dst.BaseUnits == 0 ? 0 : src.BaseUnits / dst.BaseUnits;
    // No factor exists for a destination of size 0 (or one beyond double range): say so, not "INF".
    const QString factorText = dst.BaseUnits == 0 || !FitsDouble(factor) ? QStringLiteral("?")
                                                                         : FormatNumber(factor, -1);
    return QStringLiteral("1 ") + src.GetShortLabel() + QStringLiteral(" = ") + factorText
           + QLatin1Char(' ') + dst.GetShortLabel();
}

} // namespace Unitsconverter

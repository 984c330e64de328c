/*
 * Runs the program without a window. RunCommandLine turns argv into words and ParseArguments
 * checks them into a TArguments. Run then loads the string-conversion library, builds the volume
 * converter, and either lists the units or converts one value. A usage error (EUsage) ends with
 * exit code 2 and the usage text on standard error. Any other std::exception, ECommandLine
 * included, ends with code 1 and its message. A report (markup, PDF or print) is written by the
 * window library's KalkWriteConversionReport, which is looked up only when such an output is asked
 * for.
 */
#include "commandline.h"

#include "appcommons.h"
#include "conversioncalculation.h"
#include "exception.h"
#include "libraryloader.h"
#include "messageexcerpt.h"
#include "unitsconverter.h"
#include "windowlibrary.h"

#include <QStringList>

#include <cstdio>

namespace {

enum class TOutput { Value, Markup, Pdf, Print };

// Positional holds the value, the source unit and the target unit, in that order. PdfFile is
// filled only by --pdf, and Output stays Value unless one report option is given.
struct TArguments
{
    bool Help = false;
    bool Version = false;
    bool List = false;
    TOutput Output = TOutput::Value;
    QString PdfFile;
    QStringList Positional;
};

// A message for the user, ending the run with exit code 1.
class ECommandLine : public Exception
{
public:
    using Exception::Exception;
};

// The arguments do not make a valid call.
class EUsage : public Exception
{
public:
    using Exception::Exception;
};

void Write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

QString UsageText(const QString &program)
{
    return QStringLiteral(
               "Użycie:\n"
               "  %1                          okno kalkulatora\n"
               "  %1 WARTOŚĆ Z DO             przelicza WARTOŚĆ z jednostki Z na jednostkę DO\n"
               "  %1 WARTOŚĆ Z DO --markup    wypisuje dokument raportu (znaczniki)\n"
               "  %1 WARTOŚĆ Z DO --pdf PLIK  zapisuje raport do pliku PDF\n"
               "  %1 WARTOŚĆ Z DO --print     drukuje raport na bieżącej drukarce\n"
               "  %1 --list                   wypisuje jednostki (identyfikator i nazwa)\n"
               "  %1 --help                   wypisuje ten tekst\n"
               "  %1 --version                wypisuje wersję programu\n"
               "Z i DO to identyfikatory jednostek z --list (wielkość liter bez znaczenia).\n"
               "Wartość ujemną podaje się po \"--\", np.: %1 -- -5 l ml\n")
        .arg(program);
}

// A second report option is refused, even the same one twice, because Output is then no longer
// Value.
void SetOutput(TArguments &arguments, TOutput output)
{
    if (arguments.Output != TOutput::Value)
        throw EUsage(QStringLiteral("Można podać tylko jedną z opcji --markup, --pdf, --print."));
    arguments.Output = output;
}

TArguments ParseArguments(const QStringList &words)
{
    TArguments arguments;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // A lone "-" and every word after "--" count as positional, so "-- -5 l ml" gives the
        // value -5 instead of an unknown option.
        if (optionsEnded || !word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            arguments.Positional << word;
        } else if (word == QLatin1String("--")) {
            optionsEnded = true;
        } else if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            arguments.Help = true;
        } else if (word == QLatin1String("--version")) {
            arguments.Version = true;
        } else if (word == QLatin1String("--list")) {
            arguments.List = true;
        } else if (word == QLatin1String("--markup")) {
            SetOutput(arguments, TOutput::Markup);
        } else if (word == QLatin1String("--print")) {
            SetOutput(arguments, TOutput::Print);
        } else if (word == QLatin1String("--pdf")) {
            SetOutput(arguments, TOutput::Pdf);
            // A missing or empty next word is refused. Otherwise the next word is always taken as
            // the file name, even one starting with "-", so "--pdf --print" writes to a file named
            // "--print".
            if (i + 1 >= words.size() || words.at(i + 1).isEmpty())
                throw EUsage(QStringLiteral("Opcja --pdf wymaga nazwy pliku."));
            arguments.PdfFile = words.at(++i);
        } else {
            throw EUsage(QStringLiteral("Nieznana opcja: %1").arg(InputExcerpt(word)));
        }
    }
    // Help and version skip every later check, so "--help 1 2" still prints the help text.
    if (arguments.Help || arguments.Version)
        return arguments;
    if (arguments.List) {
        if (!arguments.Positional.isEmpty() || arguments.Output != TOutput::Value)
            throw EUsage(QStringLiteral("Opcja --list nie przyjmuje innych argumentów."));
        return arguments;
    }
    // For example, "5 l" gives two positionals and is a usage error, reported with exit code 2.
    if (arguments.Positional.size() != 3)
        throw EUsage(QStringLiteral("Należy podać wartość, jednostkę źródłową i jednostkę docelową."));
    return arguments;
}

void LoadLibrary(TFamilyLibrary library)
{
    try {
        InitFamilyLibrary(library, FamilyLibraryPath(library));
    } catch (const std::exception &error) {
        // Rethrown as ECommandLine so the user reads which library failed, and the run ends with
        // code 1.
        throw ECommandLine(LibraryLoadErrorMessage(library, &error));
    }
}

TReportOutput ReportOutput(TOutput output)
{
    switch (output) {
    case TOutput::Markup: return TReportOutput::Markup;
    case TOutput::Pdf: return TReportOutput::Pdf;
    // Value never reaches this point, because Run calls this only when Output is not Value.
    default: return TReportOutput::Print;
    }
}

Unitsconverter::TUnit *FindUnit(const Unitsconverter::TUnitsConverter &converter, const QString &sysId)
{
    Unitsconverter::TUnit *unit = converter.Units->FindBySysId(sysId);
    if (!unit) {
        throw ECommandLine(QStringLiteral("Nieznana jednostka: \"%1\". Listę jednostek wypisuje opcja --list.")
                               .arg(InputExcerpt(sysId)));
    }
    return unit;
}

int Run(const TArguments &arguments)
{
    LoadLibrary(TFamilyLibrary::StrConv);
    Unitsconverter::TVolumeUnitsConverter converter;

    if (arguments.List) {
        for (const Unitsconverter::TUnit *unit : *converter.Units)
            Write(stdout, unit->SysId + QLatin1Char('\t') + unit->GetDisplayName() + QLatin1Char('\n'));
        return 0;
    }

    Unitsconverter::TUnit *src = FindUnit(converter, arguments.Positional.at(1));
    Unitsconverter::TUnit *dst = FindUnit(converter, arguments.Positional.at(2));
    const Unitsconverter::TCalculation calculation =
        Unitsconverter::Calculate(converter, arguments.Positional.at(0), src, dst);
    // A value the calculation does not accept ends the run before anything is written to standard
    // output.
    if (!calculation.Accepted)
        throw ECommandLine(Unitsconverter::NonPositiveValueMessage());

    // With --markup, standard output carries the document alone; every other output prints the
    // converted value first.
    if (arguments.Output != TOutput::Markup)
        Write(stdout, calculation.DstText + QLatin1Char('\n'));
    if (arguments.Output != TOutput::Value) {
        // The window library is looked up only here, so a plain conversion or --list never loads
        // it.
        const auto write = reinterpret_cast<KalkWriteConversionReport_t>(
            WindowLibraryEntry("KalkWriteConversionReport"));
        write(&calculation.Conversion, ReportOutput(arguments.Output), &arguments.PdfFile);
    }
    return 0;
}

} // namespace

int RunCommandLine(int argc, char **argv)
{
    const QString program = QStringLiteral("kalkulator-objetosci");
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);

    TArguments arguments;
    try {
        // If parsing raises EUsage, arguments stays default-constructed and is not used, since the
        // run returns 2.
        arguments = ParseArguments(words);
    } catch (const EUsage &error) {
        Write(stderr, error.Message() + QLatin1Char('\n') + UsageText(program));
        return 2;
    }
    if (arguments.Help) {
        Write(stdout, UsageText(program));
        return 0;
    }
    if (arguments.Version) {
        // The version block's product version, which the build takes from the project's version.
        Write(stdout, program + QLatin1Char(' ') + MyApp()->ProductVersion() + QLatin1Char('\n'));
        return 0;
    }

    try {
        return Run(arguments);
    } catch (const std::exception &error) {
        // Only std::exception is caught here; the message goes to standard error and the exit code
        // becomes 1.
        Write(stderr, ExceptionDisplayText(ExceptionMessage(error)) + QLatin1Char('\n'));
    }
    return 1;
}

// The C name main looks up in the core library when the program is given arguments.
extern "C" int KalkRunCommandLine(int argc, char **argv)
{
    return RunCommandLine(argc, argv);
}

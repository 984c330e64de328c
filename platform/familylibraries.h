#pragma once

#include "exception.h"

#include <QByteArray>
#include <QString>

#include <span>

// The five libraries of the calculator family that start-up loads, in loading order.
enum class TFamilyLibrary { StrConv, DocRender, Geometrics, ImageLib, QuickPDF };

inline constexpr TFamilyLibrary FamilyLibraries[] = {
    TFamilyLibrary::StrConv, TFamilyLibrary::DocRender, TFamilyLibrary::Geometrics,
    TFamilyLibrary::ImageLib, TFamilyLibrary::QuickPDF};

// The library's file name on this platform: "strconv.so" here, "strconv.dll" on Windows.
QString FamilyLibraryFileName(TFamilyLibrary library);

// One entry point of a family library: the name it is exported under and the store of the
// program's pointer to it.
struct TEntryPoint
{
    const char *Name;
    void (*Store)(void *address);
};

// Every loader writes its library's entry points once, as a list X(name) X(name) ...; these turn
// that list into the pointers' declarations, their definitions and the table the loader hands over.
#define KALK_DECLARE_ENTRY_POINT(name) extern name##_t name;
#define KALK_DEFINE_ENTRY_POINT(name) name##_t name = nullptr;
#define KALK_ENTRY_POINT(name) TEntryPoint{#name, [](void *address) { name = reinterpret_cast<name##_t>(address); }},

// A module refused because someone other than root and the user could change it or a folder on
// its way: the loader's message, and the file or folder and why, in Polish, for the user.
class EModuleRefused : public Exception
{
public:
    EModuleRefused(QString message, QString reason) : Exception(std::move(message)), FReason(std::move(reason)) {}
    const QString &Reason() const noexcept { return FReason; }

private:
    QString FReason;
};

// Loads the module at path (absolute) and resolves every entry point of the table. A module that
// cannot be loaded, or whose file TModuleFile refuses, raises Exception("Cannot initialize <file>"),
// an EModuleRefused when others could change it; a missing name unloads it and raises
// Exception("Cannot initialize <file>" + missingSuffix). Only when every name resolved are the
// pointers stored, so a failed load changes none of them. The module stays loaded for the run.
void LoadFamilyLibrary(TFamilyLibrary library, const QByteArray &path, std::span<const TEntryPoint> entryPoints,
                       const QString &missingSuffix);

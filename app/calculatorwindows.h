#pragma once

#include <memory>

class TAboutWnd;
class TCLV290ZELVANO25_VU;
class TLicenceWnd;
class TPrintPreviewWnd;

// The program's long-lived windows: created once, hidden, in start-up order, and handed to the
// windows that open them. Destroyed together, before the application object.
class TCalculatorWindows
{
public:
    // The main window first: its converter loads the unit table and raises on a bad one.
    TCalculatorWindows();
    ~TCalculatorWindows();
    TCalculatorWindows(const TCalculatorWindows &) = delete;
    TCalculatorWindows &operator=(const TCalculatorWindows &) = delete;

    TCLV290ZELVANO25_VU &mainWindow() const { return *FMainWnd; }
    TAboutWnd &aboutWindow() const { return *FAboutWnd; }
    TLicenceWnd &licenceWindow() const { return *FLicenceWnd; }
    TPrintPreviewWnd &previewWindow() const { return *FPrintPreviewWnd; }

private:
    // Declared so that the main window, which borrows the others, goes last.
    std::unique_ptr<TCLV290ZELVANO25_VU> FMainWnd;
    std::unique_ptr<TLicenceWnd> FLicenceWnd;
    std::unique_ptr<TAboutWnd> FAboutWnd;
    std::unique_ptr<TPrintPreviewWnd> FPrintPreviewWnd;
};

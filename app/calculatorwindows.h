#pragma once

#include <memory>

class TAboutWnd;
class TCLV290ZELVANO25_VU;
class TLicenceWnd;
class TPrintPreviewWnd;

// The program's long-lived windows: created once, hidden, and handed to the windows that open them.
// Destroyed together, before the application object.
class TCalculatorWindows
{
public:
    // The main window: its converter loads the unit table and raises on a bad one.
    TCalculatorWindows();
    ~TCalculatorWindows();
    TCalculatorWindows(const TCalculatorWindows &) = delete;
    TCalculatorWindows &operator=(const TCalculatorWindows &) = delete;

    // The about, licence and preview windows, handed to the main window. Start-up makes them once
    // the main window is on screen; the accessors below make them when asked first.
    void createSharedWindows();

    TCLV290ZELVANO25_VU &mainWindow() const { return *FMainWnd; }
    TAboutWnd &aboutWindow();
    TLicenceWnd &licenceWindow();

private:
    // Declared so that the main window, which borrows the others, goes last.
    std::unique_ptr<TCLV290ZELVANO25_VU> FMainWnd;
    std::unique_ptr<TLicenceWnd> FLicenceWnd;
    std::unique_ptr<TAboutWnd> FAboutWnd;
    std::unique_ptr<TPrintPreviewWnd> FPrintPreviewWnd;
};

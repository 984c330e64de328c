#pragma once

#include "baseform.h"
#include "unitsconverter.h"

#include <memory>

class QKeyEvent;
class QShowEvent;
class TAboutWnd;
class TPrintPreviewWnd;

namespace Ui {
class TCLV290ZELVANO25_VU;
}

// The main window: the volume converter, the link to the web version, "?..." and "Zamknij".
class TCLV290ZELVANO25_VU : public TBaseForm
{
    Q_OBJECT

public:
    explicit TCLV290ZELVANO25_VU(QWidget *Owner = nullptr);
    ~TCLV290ZELVANO25_VU() override;

    // The windows "?..." and "Podgląd..." open (borrowed).
    void setSharedWindows(TAboutWnd *about, TPrintPreviewWnd *preview);

    // The window's controls, for tests.
    Ui::TCLV290ZELVANO25_VU *controls() const { return ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

protected slots:
    void FormShow();
    void BHelpClick();
    void BCloseClick();

private:
    void PlaceFrameComponents();

    std::unique_ptr<Ui::TCLV290ZELVANO25_VU> ui;
    TAboutWnd *FAboutWnd = nullptr;
    // Loads and validates the embedded volume table; lives exactly as long as the window.
    Unitsconverter::TVolumeUnitsConverter Converter;
};

#pragma once

#include "baseform.h"

#include <memory>

class TLicenceWnd;

namespace Ui {
class TAboutWnd;
}

// Product title, version, copyright, the publisher's website and the way to the licence text.
class TAboutWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TAboutWnd(QWidget *Owner = nullptr);
    ~TAboutWnd() override;

    // The window's controls, for tests.
    Ui::TAboutWnd *controls() const { return ui.get(); }
    // The window "Licencja..." opens (borrowed); without one the button does nothing.
    void setLicenceWindow(TLicenceWnd *window) { FLicenceWnd = window; }

protected slots:
    void BCloseClick();
    void LWebsiteClick();
    void BLicenceClick();

private:
    std::unique_ptr<Ui::TAboutWnd> ui;
    TLicenceWnd *FLicenceWnd = nullptr;
};

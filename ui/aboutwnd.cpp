#include "aboutwnd.h"
#include "ui_aboutwnd.h"

#include "appcommons.h"
#include "desktop.h"
#include "licencewnd.h"
#include "linklabel.h"

TAboutWnd::TAboutWnd(QWidget *Owner) : TBaseForm(Owner), ui(new Ui::TAboutWnd)
{
    ui->setupUi(this);
    setFixedSize(size());
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/LOGO")));
    connect(ui->LWebsite, &TLinkLabel::clicked, this, &TAboutWnd::LWebsiteClick);
    connect(ui->BClose, &QPushButton::clicked, this, &TAboutWnd::BCloseClick);
    connect(ui->BLicence, &QPushButton::clicked, this, &TAboutWnd::BLicenceClick);

    // Set once: later showings reuse these texts.
    ui->LVersion->setText(MyApp()->ProductName() + QLatin1Char(' ') + MyApp()->FileVersion());
    ui->LCopyright->setText(MyApp()->Copyright());
    ui->LWebsite->setText(MyApp()->PublisherWebsite());
    ui->BLicence->setVisible(true);
    // The window opens on its first stop, "Licencja...", not on the link that Tab also reaches.
    ui->BLicence->setFocus();
    ui->LTitle->setText(QStringLiteral("Zelvano Kalkulatory 2025"));
}

TAboutWnd::~TAboutWnd() = default;

void TAboutWnd::BCloseClick()
{
    reject();
}

void TAboutWnd::LWebsiteClick()
{
    OpenUrl(MyApp()->PublisherWebsite());
    // A visited link stays purple for the rest of the run: the window is never recreated.
    ui->LWebsite->SetVisited();
}

void TAboutWnd::BLicenceClick()
{
    if (FLicenceWnd)
        FLicenceWnd->exec();
}

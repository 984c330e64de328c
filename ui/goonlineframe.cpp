/*
 * Builds the web calculator's address from a fixed base, the runcalc.php page and CalcType, and
 * opens it in the browser when LLink is clicked.
 */
#include "goonlineframe.h"
#include "ui_goonlineframe.h"

#include "desktop.h"
#include "linklabel.h"

namespace {

const char OnlineServiceAddress[] = "https://zelvano.pl/kalkulatory/online/";

} // namespace

TGoOnlineFrame::TGoOnlineFrame(QWidget *parent) : QWidget(parent), ui(new Ui::TGoOnlineFrame)
{
    ui->setupUi(this);
    connect(ui->LLink, &TLinkLabel::clicked, this, &TGoOnlineFrame::LLinkClick);
}

TGoOnlineFrame::~TGoOnlineFrame() = default;

QString TGoOnlineFrame::OnlineAddress() const
{
    // CalcType is read at each click, so it must be set first; with CalcType 3 the address ends in
    // "runcalc.php?id=3".
    return QString::fromLatin1(OnlineServiceAddress) + QStringLiteral("runcalc.php?id=")
        + QString::number(CalcType);
}

void TGoOnlineFrame::LLinkClick()
{
    OpenUrl(OnlineAddress());
}

#pragma once

#include <QDialog>

// Base of every window of the program: it opens centred on the screen, whatever its layout says,
// unless the window itself moved somewhere before it is first shown. A window of fixed size stays
// at its size when the desktop maximizes it anyway.
class TBaseForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBaseForm(QWidget *Owner = nullptr);

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;

private:
    void WindowStateRequested(Qt::WindowState state);
    void RestoreFixedSize();

    bool FShownBefore = false;
    bool FCentreOnShow = true;
    // The fixed size to take again once a maximization the window had to accept is undone.
    QSize FFixedSize;
};

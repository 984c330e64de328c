#pragma once

#include <QLabel>

// A label that looks and acts as a web link: navy (purple once visited), underlined, hand cursor.
// A left click, or Enter or Space while it has the keyboard focus, emits clicked(); Tab reaches it,
// a dotted frame shows the focus, and a screen reader finds it as a link it can press.
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget *parent = nullptr);

    // Purple for the rest of the run.
    void SetVisited();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

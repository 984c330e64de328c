#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <memory>

class TPrintPreviewWnd;
class QResizeEvent;

namespace Ui {
class TPrintResultsFrame;
}

// The strip of print buttons under a result: it holds the result's document and hands it
// to the printing service.
class TPrintResultsFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TPrintResultsFrame(QWidget *parent = nullptr);
    ~TPrintResultsFrame() override;

    // Enables or disables the three buttons together, then the frame itself.
    virtual void SetEnabled(bool Value);
    // Empties the document and disables the buttons.
    virtual void ClearScript();

    // The window "Podgląd..." shows the document in (borrowed); without one the frame makes its own.
    void setPreviewWindow(TPrintPreviewWnd *window) { FPreviewWnd = window; }

    // Markup lines of the current document (UTF-8); empty when there is no result.
    QList<QByteArray> Script;

    // The frame's controls: the embedding frame moves and resizes the buttons.
    Ui::TPrintResultsFrame *controls() const { return ui.get(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

public slots:
    void BPrinterClick();
    void BPreviewClick();
    void BPrintClick();

private:
    // Runs action; an error it raises is shown in the error box, as the application shows every error.
    template<typename Action>
    void ShowingErrors(Action action);
    TPrintPreviewWnd &previewWindow();

    std::unique_ptr<Ui::TPrintResultsFrame> ui;
    TPrintPreviewWnd *FPreviewWnd = nullptr;
    std::unique_ptr<TPrintPreviewWnd> FOwnPreviewWnd;
};

#pragma once

#include "baseform.h"
#include "canvashandle.h"

#include <QString>

#include <cstdint>
#include <memory>

class QPainter;
class QShowEvent;
class QHideEvent;
class QResizeEvent;
class QWheelEvent;
class TPageImage;

namespace Ui {
class TPrintPreviewWnd;
}

// Shows a paginated document page by page with zoom, fit and navigation; the printing
// service hands it a renderer object for the time it is shown modally.
class TPrintPreviewWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TPrintPreviewWnd(QWidget *parent = nullptr);
    ~TPrintPreviewWnd() override;

    virtual void WheelScroll(int Delta);
    // Canvas of the current page picture; stays valid until the next refresh of the view.
    virtual HCANVAS GetPageCanvas();
    virtual int GetPreviewWidth() const;
    virtual int GetPreviewHeight() const;
    virtual double GetMaxScale() const { return 5.0; }
    virtual double GetMinScale() const { return 0.25; }
    virtual void DoSelectScale();
    virtual bool CanScale() const { return true; }
    virtual void SetTitle(const QString &Title);
    virtual void SetPage(int Width, int Height);

    HCANVAS PageCanvas() { return GetPageCanvas(); }
    // Renderer object of the document; meaningful only while the window is shown.
    std::uint32_t RendObj() const { return FRendObj; }
    void SetRendObj(std::uint32_t Value) { FRendObj = Value; }
    QString Title() const { return FTitle; }
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    int CurrentPage() const { return FCurrentPage; }
    double Scale() const { return FScale; }

    // Draws the current page at the current scale. When the memory for it cannot be had, says so and
    // goes back to the last scale that could be drawn.
    void RefreshView();
    void PositionImage();
    void UpdateInterface();

    // The window's controls, for the service and for tests.
    Ui::TPrintPreviewWnd *controls() const { return ui.get(); }
    // The page picture in the scroll box.
    TPageImage *Image() const { return FImage; }

public slots:
    void BFirstClick();
    void BPreviousClick();
    void BNextClick();
    void BLastClick();
    void SBZoomInClick();
    void SBZoomOutClick();
    void SBFitClick();
    void BPrintClick();
    void BCloseClick();
    void BPrinterClick();
    void CBScaleSelect(int Index);
    // Closing in any way but "Drukuj" (Escape, the close box) answers 2.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // scale lowered to the maximum, else raised to the minimum.
    double LimitedScale(double scale) const
    {
        return scale > GetMaxScale() ? GetMaxScale() : scale < GetMinScale() ? GetMinScale() : scale;
    }
    void PlaceImage();
    // Whether the page picture at scale, drawn with density device pixels a pixel, stays within the
    // memory the preview allows itself.
    bool PictureFits(double scale, double density) const;
    // The least density a page is drawn at: one device pixel a pixel, or the screen's own below that.
    double LowestDensity() const;
    // The screen's density when the picture at scale fits with it, else the largest below it that
    // fits, but not below the lowest.
    double PictureDensity(double scale) const;
    // scale when its picture fits at the lowest density, else the largest whole percent below it
    // that fits (0 for none).
    double ScaleInBudget(double scale) const;
    // Shows why the page is missing, in the visible part of the scroll box.
    void ShowPageMessage();
    int PageCount() const;
    void WatchWheel(QWidget *widget);
    // Draws the page into the picture at its density, or at the lowest when the memory for that
    // cannot be had; false when not even that can be had.
    bool DrawPageInMemory();
    // Draws the page into the picture at density; false when the memory for it cannot be had.
    bool DrawPage(double density);
    // The off-screen bitmap of that size, kept from one refresh to the next while the window is open.
    std::uint32_t PageBitmap(int width, int height);
    // Gives back the memory of the page picture and of its bitmap.
    void ReleasePageMemory();

    std::unique_ptr<Ui::TPrintPreviewWnd> ui;
    QWidget *FImageHolder = nullptr;
    TPageImage *FImage = nullptr;
    std::unique_ptr<QPainter> FPagePainter;
    int FMinWidth = 0;
    int FMinHeight = 0;
    bool FFirstActivate = true;
    int FCurrentPage = 0;
    QString FTitle;
    std::uint32_t FRendObj = 0;
    int FPageWidth = 0;
    int FPageHeight = 0;
    double FScale = 1.0;
    bool FScaleSelected = false;
    double FDrawnScale = 0; // the last scale whose page could be drawn; 0 before the first
    std::uint32_t FBitmap = 0;
    int FBitmapWidth = 0;
    int FBitmapHeight = 0;
};

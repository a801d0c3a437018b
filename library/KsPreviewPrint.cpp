// Printing: the job that places the page pictures on the printer's sheets, and its
// progress form.

#include "KsPreview.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "KsProgress.h"

using namespace KsPlatform;

namespace {

// Marks a job of the preview as running for as long as Print runs.
class TJobFlag {
public:
    explicit TJobFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~TJobFlag() { flag_ = false; }
    TJobFlag(const TJobFlag&) = delete;
    TJobFlag& operator=(const TJobFlag&) = delete;

private:
    bool& flag_;
};

bool ProgressCancelled() { return frmProgress && frmProgress->Cancelled; }

// The progress step with the pause that lets the form show it.
void StepWithPause()
{
    if (frmProgress) frmProgress->StepProgress();
    Sleep(30);
}

}  // namespace

void TKsPreview::ShowPrintProgress()
{
    // The instance an earlier job of this preview left behind (aborted, or printed
    // without the box) goes now, so repeated printing does not pile up forms.
    delete progressForm_.data();
    auto* form = new TfrmProgress(this);
    progressForm_ = form;
    frmProgress = form;
    const int32_t pages = PageCount();
    form->StartProgress(pages, collate_ ? CheckedInt32(int64_t(pages) * copies_) : pages);
    if (printProgressBox_) form->Show();
}

void TKsPreview::Print()
{
    // A second job from a handler while this one pumps messages would interleave its
    // sheets with this job's: refused before anything changes.
    if (printingJob_) RaisePrintingInProgress();
    if (copies_ < 1) return;
    TJobFlag running(printingJob_);
    TPrinter* printer = printer_;
    const TPrinterOrientation savedOrientation = printer->Orientation();
    const int32_t savedPage = currentPage_;
    int32_t quarter = 1;
    bool firstPlacement = true;
    int32_t placements = 0;
    bool announced = false;  // printStarted went out

    // The page the host had, rendered again for the printer's own orientation (a job
    // with two pages per sheet rebuilt it for the landscape sheet), without
    // OnPageChange: its number is the one the host already shows.
    const auto restorePage = [&] {
        currentPage_ = savedPage;
        RenderPage(true);
    };

    // Places CurrentMetafile on the sheet; leftHalf chooses the half with two pages
    // per sheet.
    const auto place = [&](bool leftHalf) {
        switch (pagesPerSheet_) {
        case ksOnePage:
            if (!firstPlacement) printer->NewPage();
            // The physical page's corner on the paper's corner.
            printer->Canvas()->Draw(-LeftMargin(), -TopMargin(), currentMetafile_);
            break;
        case ksTwoPages: {
            const int32_t w = printer->PageWidth();
            const int32_t h = printer->PageHeight();
            const int32_t hw = RoundToInt32(Extended(w) * 0.5L);
            if (leftHalf) {
                if (!firstPlacement) printer->NewPage();
                printer->Canvas()->StretchDraw(Rect(0, 0, hw, h), currentMetafile_);
            } else {
                printer->Canvas()->StretchDraw(Rect(hw, 0, w, h), currentMetafile_);
            }
            break;
        }
        case ksFourPages: {
            const int32_t w = printer->PageWidth();
            const int32_t h = printer->PageHeight();
            const int32_t hw = RoundToInt32(Extended(w) * 0.5L);
            const int32_t hh = RoundToInt32(Extended(h) * 0.5L);
            if (quarter == 5) {
                quarter = 1;
                printer->NewPage();
            }
            const TRect quarters[4] = {Rect(0, 0, hw, hh), Rect(hw, 0, w, hh), Rect(0, hh, hw, h), Rect(hw, hh, w, h)};
            printer->Canvas()->StretchDraw(quarters[quarter - 1], currentMetafile_);
            ++quarter;
            break;
        }
        }
    };

    // After each placement: messages (a click on Cancel arrives here), the cancel
    // check, the collated progress step, OnPrintProgress. True when the job was
    // cancelled and has ended.
    const auto afterPlacement = [&](bool progressStep) {
        ++placements;
        Application->ProcessMessages();
        if (ProgressCancelled()) {
            printer->Abort();
            printer->SetOrientation(savedOrientation);
            Fire(OnAbortPrint, this);
            restorePage();
            announced = false;
            emit printFinished(false);
            return true;
        }
        if (progressStep && printProgressBox_) StepWithPause();
        firstPlacement = false;
        Fire(OnPrintProgress, this);
        return false;
    };

    try {
        if (pagesPerSheet_ == ksTwoPages) printer->SetOrientation(poLandscape);
        ShowPrintProgress();
        Fire(BeforePrint, this);
        announced = true;
        emit printStarted();
        printer->BeginDoc();

        if (collate_) {
            for (int32_t copy = 0; copy < copies_; ++copy) {
                if (frmProgress) frmProgress->barProgress->SetPosition(0);
                for (int32_t i = 0; i < PageCount(); ++i) {
                    const int32_t index = reversePrintOrder_ ? PageCount() - 1 - i : i;
                    currentPage_ = index + 1;
                    RenderPage(false);
                    place(i % 2 == 0);
                    if (afterPlacement(true)) return;
                }
            }
        } else {
            const int32_t n = PageCount();
            for (int32_t i = 0; i < n; ++i) {
                const int32_t index = reversePrintOrder_ ? i : n - 1 - i;
                // Each page rebuilt once, so that its copies show what the document
                // holds (a page never visited has no picture yet, and fields go stale).
                currentPage_ = index + 1;
                RenderPage(false);
                for (int32_t copy = 0; copy < copies_; ++copy) {
                    place(placements % 2 == 0);
                    if (afterPlacement(false)) return;
                }
                if (printProgressBox_) StepWithPause();
            }
        }

        Application->ProcessMessages();
        if (ProgressCancelled()) {
            // Cancelled after the last check: the job goes, and no event fires.
            printer->Abort();
            printer->SetOrientation(savedOrientation);
            restorePage();
            announced = false;
            emit printFinished(false);
            return;
        }
        printer->EndDoc();
        printer->SetOrientation(savedOrientation);
        Fire(AfterPrint, this);
        if (printProgressBox_) {
            delete progressForm_.data();
            frmProgress = nullptr;
        }
        restorePage();
        announced = false;
        emit printFinished(true);
    } catch (...) {
        // Nothing half-done: the printer's job goes (nothing reaches the printer), the
        // form hides, and the view is as it was; then the failure goes on unchanged.
        try {
            printer->Abort();
        } catch (...) {
        }
        if (progressForm_) progressForm_->Hide();
        try {
            printer->SetOrientation(savedOrientation);
            restorePage();
        } catch (...) {
        }
        // A listener's failure must not replace the job's own.
        if (announced) {
            try {
                announced = false;
                emit printFinished(false);
            } catch (...) {
            }
        }
        throw;
    }
}

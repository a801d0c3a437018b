// Printing: the job that places the page pictures on the printer's sheets, and its
// progress form.

#include "KsPreview.h"
#include "KsPreview_p.h"
#include "base/GuiThread.h"

#include "base/SysUtils.h"
#include "controls/Forms.h"
#include "KsProgress.h"

#include <QPointer>

#include <vector>

using namespace KsPlatform;

namespace {

// Marks a job of the preview as running for as long as Print runs; a preview destroyed
// meanwhile is not written to.
class TJobFlag {
public:
    TJobFlag(const QPointer<TKsPreview>& preview, bool& flag) : preview_(preview), flag_(flag) { flag_ = true; }
    ~TJobFlag()
    {
        if (preview_) flag_ = false;
    }
    TJobFlag(const TJobFlag&) = delete;
    TJobFlag& operator=(const TJobFlag&) = delete;

private:
    const QPointer<TKsPreview>& preview_;
    bool& flag_;
};

// The progress step with the pause that lets the form show it.
void StepWithPause(TfrmProgress* form)
{
    if (form) form->StepProgress();
    Sleep(30);
}

}  // namespace

void TKsPreviewPrivate::CheckNotPrinting() const
{
    if (printingJob_) RaisePrintingInProgress();
}

void TKsPreview::ShowPrintProgress()
{
    d->CheckNotPrinting();
    d->OpenPrintProgress(CheckedInt32(int64_t(PrintedPages().size())));
}

void TKsPreviewPrivate::OpenPrintProgress(int32_t Pages)
{
    // The instance an earlier job of this preview left behind (aborted, or printed
    // without the box) goes now, so repeated printing does not pile up forms.
    delete progressForm_.data();
    auto* form = new TfrmProgress(q);
    progressForm_ = form;
    frmProgress = form;
    form->StartProgress(Pages, collate_ ? CheckedInt32(int64_t(Pages) * copies_) : Pages);
    if (printProgressBox_) form->Show();
}

void TKsPreview::CancelPrint()
{
    if (!d->printingJob_) return;
    d->cancelRequested_ = true;
    if (auto* form = qobject_cast<TfrmProgress*>(d->progressForm_.data())) form->BitBtn1Click(this);
}

void TKsPreview::Print()
{
    AssertGuiThread("TKsPreview::Print");
    // A second job from a handler while this one pumps messages would interleave its
    // sheets with this job's: refused before anything changes.
    d->CheckNotPrinting();
    if (d->copies_ < 1) return;
    // The job as it starts; the setters refuse while it runs, and the job reads only this.
    const int32_t copies = d->copies_;
    const bool collate = d->collate_;
    const bool reverse = d->reversePrintOrder_;
    const TKsPagesPerSheet perSheet = d->pagesPerSheet_;
    const bool progressBox = d->printProgressBox_;
    // The pages of the print range, chosen once: the loops below run over this list as
    // they would over the whole document.
    const std::vector<int32_t> selection = PrintedPages();
    const int32_t pageCount = CheckedInt32(int64_t(selection.size()));
    // Whatever lets events run (the message pump, a handler, a listener) may destroy the
    // preview; after each, the job checks this before it touches anything of it.
    const QPointer<TKsPreview> alive(this);
    TJobFlag running(alive, d->printingJob_);
    d->cancelRequested_ = false;
    TPrinter* printer = d->printer_;
    // The job starts from this preview's orientation and leaves the printer as it was.
    const TKsPrinterTurn turn(*d);
    const TPrinterOrientation savedOrientation = printer->Orientation();
    const int32_t savedPage = d->currentPage_;
    int32_t quarter = 1;
    bool firstPlacement = true;
    int32_t placements = 0;
    bool announced = false;  // printStarted went out
    bool began = false;      // this call's BeginDoc succeeded and the job is open
    QPointer<TfrmProgress> form;  // this job's own progress form

    // The preview was destroyed while events ran: the printer's job goes (nothing
    // reaches the printer) and its orientation comes back; nothing of the preview is
    // touched, and no event fires.
    const auto gone = [&] {
        if (alive) return false;
        if (began) {
            began = false;
            try {
                printer->Abort();
            } catch (...) {
            }
        }
        try {
            printer->SetOrientation(savedOrientation);
        } catch (...) {
        }
        return true;
    };
    const auto cancelled = [&] { return d->cancelRequested_ || (form && form->Cancelled); };

    // The job draws each page afresh for its sheets and then gives the page back the
    // picture it had before (none for a page never shown): a print keeps nothing of the
    // pages it passes through, and a page's picture is as the job found it. The job's
    // picture of a page stays until the job moves on or ends, since the view may paint
    // the current page while events run after a placement.
    TMetafile kept;        // the picture the passing page had before the job
    int32_t passing = -1;  // the page whose own picture is in kept, or -1
    const auto giveBack = [&] {
        if (passing < 0) return;
        const size_t index = size_t(passing);
        passing = -1;
        if (index < d->pages_.size()) {
            TMetafile* page = d->pages_[index].get();
            page->SwapRecords(kept);
            page->SetWidth(kept.Width());
            page->SetHeight(kept.Height());
        }
        kept.SetRecords({});  // the job's picture of the page goes
    };
    // The page the host had, rendered again for the printer's own orientation (a job
    // with two pages per sheet rebuilt it for the landscape sheet), without
    // OnPageChange: its number is the one the host already shows. A preview first shown
    // during the job gets its first layout pass now, for that sheet.
    const auto restorePage = [&] {
        giveBack();
        d->currentPage_ = savedPage;
        RenderPage(true);
        if (!d->laidOut_ && isVisible()) d->ApplyLayout(d->PlanLayout(d->zoom_, d->gutterWidth_, d->shadowWidth_));
    };
    // The end, told with the view restored; the listeners may use the preview again.
    const auto finish = [&](bool completed) {
        announced = false;
        d->printingJob_ = false;
        emit printFinished(completed);
    };

    // Places CurrentMetafile on the sheet; leftHalf chooses the half with two pages
    // per sheet.
    const auto place = [&](bool leftHalf) {
        switch (perSheet) {
        case ksOnePage:
            if (!firstPlacement) printer->NewPage();
            // The physical page's corner on the paper's corner.
            printer->Canvas()->Draw(-LeftMargin(), -TopMargin(), d->currentMetafile_);
            break;
        case ksTwoPages: {
            const int32_t w = printer->PageWidth();
            const int32_t h = printer->PageHeight();
            const int32_t hw = RoundToInt32(Extended(w) * 0.5L);
            if (leftHalf) {
                if (!firstPlacement) printer->NewPage();
                printer->Canvas()->StretchDraw(Rect(0, 0, hw, h), d->currentMetafile_);
            } else {
                printer->Canvas()->StretchDraw(Rect(hw, 0, w, h), d->currentMetafile_);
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
            printer->Canvas()->StretchDraw(quarters[quarter - 1], d->currentMetafile_);
            ++quarter;
            break;
        }
        }
    };

    // After each placement: messages (a click on Cancel arrives here), the cancel
    // check, the collated progress step, OnPrintProgress. True when the job has ended
    // (cancelled, or the preview destroyed).
    const auto afterPlacement = [&](bool progressStep) {
        ++placements;
        Application->ProcessMessages();
        if (gone()) return true;
        if (cancelled()) {
            printer->Abort();
            began = false;
            printer->SetOrientation(savedOrientation);
            Fire(OnAbortPrint, this);
            if (gone()) return true;
            restorePage();
            finish(false);
            return true;
        }
        if (progressStep && progressBox) StepWithPause(form);
        firstPlacement = false;
        Fire(OnPrintProgress, this);
        return gone();
    };
    // The page at a position of the selection made current and rendered; a report of a part that could not be
    // drawn may let events run.
    const auto render = [&](int32_t position) {
        const int32_t index = selection[size_t(position)] - 1;
        giveBack();
        TMetafile* page = d->pages_[size_t(index)].get();
        kept.SetWidth(page->Width());
        kept.SetHeight(page->Height());
        kept.SwapRecords(*page);
        passing = index;
        d->currentPage_ = index + 1;
        RenderPage(false);
        return gone();
    };

    try {
        if (perSheet == ksTwoPages) printer->SetOrientation(poLandscape);
        d->OpenPrintProgress(pageCount);
        form = qobject_cast<TfrmProgress*>(d->progressForm_.data());
        Fire(BeforePrint, this);
        if (gone()) return;
        announced = true;
        emit printStarted();
        if (gone()) return;
        printer->BeginDoc();
        began = true;

        if (collate) {
            for (int32_t copy = 0; copy < copies; ++copy) {
                if (form) form->barProgress->SetPosition(0);
                for (int32_t i = 0; i < pageCount; ++i) {
                    if (render(reverse ? pageCount - 1 - i : i)) return;
                    place(i % 2 == 0);
                    if (afterPlacement(true)) return;
                }
            }
        } else {
            for (int32_t i = 0; i < pageCount; ++i) {
                // Each page rebuilt once, so that its copies show what the document
                // holds (a page never visited has no picture yet, and fields go stale).
                if (render(reverse ? i : pageCount - 1 - i)) return;
                for (int32_t copy = 0; copy < copies; ++copy) {
                    place(placements % 2 == 0);
                    if (afterPlacement(false)) return;
                }
                if (progressBox) StepWithPause(form);
            }
        }

        Application->ProcessMessages();
        if (gone()) return;
        if (cancelled()) {
            // Cancelled after the last check: the job goes, and no event fires.
            printer->Abort();
            began = false;
            printer->SetOrientation(savedOrientation);
            restorePage();
            finish(false);
            return;
        }
        printer->EndDoc();
        began = false;
        printer->SetOrientation(savedOrientation);
        Fire(AfterPrint, this);
        if (gone()) return;
        if (progressBox) delete form.data();
        restorePage();
        finish(true);
    } catch (...) {
        // Nothing half-done: the printer's job goes if this call began it (nothing
        // reaches the printer; a job of the host or of another preview stays open), the
        // form hides, and the view is as it was; then the failure goes on unchanged.
        if (gone()) throw;
        if (began) {
            began = false;
            try {
                printer->Abort();
            } catch (...) {
            }
        }
        if (form) form->Hide();
        try {
            printer->SetOrientation(savedOrientation);
            restorePage();
        } catch (...) {
        }
        // A listener's failure must not replace the job's own.
        if (announced) {
            try {
                finish(false);
            } catch (...) {
            }
        }
        throw;
    }
}

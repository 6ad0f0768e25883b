// Printer contexts and print jobs.
//
// A printer context is a memory context holding a white 24-bit page bitmap
// of the printable area; our own rasteriser draws on it, and EndPage hands
// the finished page to a QPrinter (a printer of the desktop's printing
// system, or a PDF file) as one image at the context's resolution. The
// text drawn on the page is kept as well and written over the image as
// invisible text in the same font, place and size, so that a PDF's text
// can be searched and copied while the page looks as it was drawn.
#include "platform/printing.h"

#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "../../gdi/text.h"
#include "../qt_bridge.h"
#include "dialog_host.h"

namespace plat {
namespace {

constexpr int kSpError = -1;

// Runs of text kept for one page; beyond this many a page keeps its text
// only as pixels.
constexpr std::size_t kMaxRunsPerPage = 100000;

struct PageText final : gdi::TextRecorder {
  std::vector<gdi::TextRun> runs;
  void Record(gdi::TextRun run) override {
    if (runs.size() < kMaxRunsPerPage) runs.push_back(std::move(run));
  }
};

struct PrintJob {
  PrinterSettings settings;
  std::unique_ptr<QPrinter> printer;
  Dc* dc = nullptr;
  Bitmap* page = nullptr;
  GdiObject* previousBitmap = nullptr;
  unsigned char* bits = nullptr;
  int stride = 0;
  // Pixels: printable area, paper, and the printable area's offset on it.
  int width = 0, height = 0, paperWidth = 0, paperHeight = 0, offsetX = 0, offsetY = 0;
  double printableWidthMm = 0, printableHeightMm = 0;

  PageText text;
  AbortProc abortProc = nullptr;
  QPainter painter;
  std::string outputFile;  // of the running document
  int jobId = 0;
  bool inDocument = false, inPage = false;
  int pagesSent = 0;
};

struct Jobs {
  std::mutex mutex;
  std::map<Dc*, std::unique_ptr<PrintJob>> byDc;
};

Jobs& AllJobs() {
  static Jobs jobs;
  return jobs;
}

// Each context is driven by one thread at a time, so the job itself needs
// no lock once found.
PrintJob* JobOf(Dc* dc) {
  Jobs& jobs = AllJobs();
  std::lock_guard lock(jobs.mutex);
  auto it = jobs.byDc.find(dc);
  return it == jobs.byDc.end() ? nullptr : it->second.get();
}

int Pixels(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

bool GoOn(PrintJob& job) { return !job.abortProc || job.abortProc(job.dc, 0) != 0; }

// The page's text over its image: each run where its glyphs are, in a
// fully transparent pen, so that it is found and selected but not seen.
void WriteText(PrintJob& job) {
  QPainter& p = job.painter;
  p.save();
  p.setPen(QColor(0, 0, 0, 0));
  const QTransform page = QTransform::fromTranslate(job.offsetX, job.offsetY);
  for (const gdi::TextRun& run : job.text.runs) {
    p.setClipping(false);
    if (run.clip) {
      p.setTransform(page);
      p.setClipRect(*run.clip);
    }
    p.setTransform(run.toDevice * page);
    p.setFont(run.font);
    p.drawText(QPointF(0, 0), run.text);
  }
  p.restore();
  job.text.runs.clear();
}

// Ends the document without sending more; a PDF file begun is removed.
void Abandon(PrintJob& job) {
  if (!job.inDocument) return;
  job.printer->abort();
  if (job.painter.isActive()) job.painter.end();
  if (!job.outputFile.empty()) QFile::remove(QString::fromStdString(job.outputFile));
  job.inDocument = job.inPage = false;
}

}  // namespace

// The printing system's plug-in is asked on the GUI thread only.
std::vector<std::string> PrinterNames() {
  std::vector<std::string> names;
  detail::RunOnGuiThread([&] {
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  });
  return names;
}

std::string DefaultPrinterName() {
  std::string name;
  detail::RunOnGuiThread([&] { name = QPrinterInfo::defaultPrinterName().toStdString(); });
  return name;
}

Dc* CreatePrinterDc(const PrinterSettings& settings) {
  if (settings.dpi <= 0 || settings.paperWidthMm <= 0 || settings.paperHeightMm <= 0) return nullptr;
  auto job = std::make_unique<PrintJob>();
  job->settings = settings;
  job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter& printer = *job->printer;
  if (settings.outputFile.empty()) {
    std::string name = settings.printerName.empty() ? DefaultPrinterName() : settings.printerName;
    std::vector<std::string> known = PrinterNames();
    if (name.empty() || std::find(known.begin(), known.end(), name) == known.end()) return nullptr;
    printer.setPrinterName(QString::fromStdString(name));
  } else {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(settings.outputFile));
  }
  printer.setResolution(settings.dpi);
  printer.setFullPage(true);
  printer.setPageSize(QPageSize(QSizeF(settings.paperWidthMm, settings.paperHeightMm),
                                QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
  printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

  // The printable area is the paper less the margins the printer cannot
  // reach (none for a PDF file).
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  QRectF paper = layout.fullRect();
  QMarginsF margins = layout.minimumMargins();
  job->paperWidth = Pixels(paper.width(), settings.dpi);
  job->paperHeight = Pixels(paper.height(), settings.dpi);
  job->printableWidthMm = paper.width() - margins.left() - margins.right();
  job->printableHeightMm = paper.height() - margins.top() - margins.bottom();
  job->offsetX = Pixels(margins.left(), settings.dpi);
  job->offsetY = Pixels(margins.top(), settings.dpi);
  job->width = Pixels(job->printableWidthMm, settings.dpi);
  job->height = Pixels(job->printableHeightMm, settings.dpi);
  if (job->width <= 0 || job->height <= 0) return nullptr;

  BitmapInfoHeader header;
  header.width = job->width;
  header.height = -job->height;  // top-down, as the page is sent
  header.bitCount = 24;
  void* bits = nullptr;
  job->page = CreateDibSection(nullptr, header, &bits);
  if (!job->page) return nullptr;
  job->dc = CreateCompatibleDc(nullptr);
  if (!job->dc) {
    DeleteObject(job->page);
    return nullptr;
  }
  job->bits = static_cast<unsigned char*>(bits);
  job->stride = BitmapStride(job->width, 24);
  std::memset(job->bits, 0xFF, static_cast<size_t>(job->stride) * job->height);
  job->previousBitmap = SelectObject(job->dc, job->page);
  job->dc->textRecorder = &job->text;

  Dc* dc = job->dc;
  Jobs& jobs = AllJobs();
  std::lock_guard lock(jobs.mutex);
  jobs.byDc[dc] = std::move(job);
  return dc;
}

bool DeletePrinterDc(Dc* dc) {
  std::unique_ptr<PrintJob> job;
  {
    Jobs& jobs = AllJobs();
    std::lock_guard lock(jobs.mutex);
    auto it = jobs.byDc.find(dc);
    if (it == jobs.byDc.end()) return false;
    job = std::move(it->second);
    jobs.byDc.erase(it);
  }
  Abandon(*job);
  job->dc->textRecorder = nullptr;
  SelectObject(job->dc, job->previousBitmap);
  DeleteObject(job->page);
  DeleteDc(job->dc);
  return true;
}

bool IsPrinterDc(Dc* dc) { return JobOf(dc) != nullptr; }

int PrinterDeviceCaps(Dc* dc, int index) {
  PrintJob* job = JobOf(dc);
  if (!job) return 0;
  switch (index) {
    case kHorzSize: return static_cast<int>(std::lround(job->printableWidthMm));
    case kVertSize: return static_cast<int>(std::lround(job->printableHeightMm));
    case kHorzRes: return job->width;
    case kVertRes: return job->height;
    case kLogPixelsX:
    case kLogPixelsY: return job->settings.dpi;
    case kPhysicalWidth: return job->paperWidth;
    case kPhysicalHeight: return job->paperHeight;
    case kPhysicalOffsetX: return job->offsetX;
    case kPhysicalOffsetY: return job->offsetY;
    default: return 0;
  }
}

int SetAbortProc(Dc* dc, AbortProc proc) {
  PrintJob* job = JobOf(dc);
  if (!job) return kSpError;
  job->abortProc = proc;
  return 1;
}

int StartDoc(Dc* dc, const DocInfo& info) {
  static std::atomic<int> nextJobId{1};
  PrintJob* job = JobOf(dc);
  if (!job || job->inDocument) return kSpError;
  QPrinter& printer = *job->printer;
  job->outputFile = info.outputFile.empty() ? job->settings.outputFile : info.outputFile;
  if (!info.outputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(info.outputFile));
  }
  printer.setDocName(QString::fromStdString(info.documentName));
  if (!job->painter.begin(&printer)) return kSpError;
  job->inDocument = true;
  job->pagesSent = 0;
  job->jobId = nextJobId++;
  return job->jobId;
}

int StartPage(Dc* dc) {
  PrintJob* job = JobOf(dc);
  if (!job || !job->inDocument || job->inPage) return kSpError;
  if (!GoOn(*job)) {
    Abandon(*job);
    return kSpError;
  }
  std::memset(job->bits, 0xFF, static_cast<size_t>(job->stride) * job->height);
  job->text.runs.clear();
  job->inPage = true;
  return 1;
}

int EndPage(Dc* dc) {
  PrintJob* job = JobOf(dc);
  if (!job || !job->inPage) return kSpError;
  job->inPage = false;
  if (!GoOn(*job)) {
    Abandon(*job);
    return kSpError;
  }
  if (job->pagesSent > 0 && !job->printer->newPage()) return kSpError;
  QImage page(job->bits, job->width, job->height, job->stride, QImage::Format_BGR888);
  job->painter.drawImage(QPoint(job->offsetX, job->offsetY), page);
  WriteText(*job);
  ++job->pagesSent;
  return 1;
}

int EndDoc(Dc* dc) {
  PrintJob* job = JobOf(dc);
  if (!job || !job->inDocument) return kSpError;
  if (job->inPage && EndPage(dc) <= 0) return kSpError;
  job->inDocument = false;
  return job->painter.end() ? job->jobId : kSpError;
}

int AbortDoc(Dc* dc) {
  PrintJob* job = JobOf(dc);
  if (!job || !job->inDocument) return kSpError;
  Abandon(*job);
  return 1;
}

namespace {

// Qt's print dialog puts the output file's path into its field with the
// cursor after the last character, which scrolls a long path so that only
// its end shows. The field is widened to hold the path where the screen has
// room (three quarters of its width), and shows it from its start, whenever
// the dialog writes it.
class OutputPathFromItsStart : public QObject {
 public:
  explicit OutputPathFromItsStart(QLineEdit* field) : QObject(field), field_(field) {
    QObject::connect(field, &QLineEdit::textChanged, this, [this] { Fit(); });
    field->window()->installEventFilter(this);
    Fit();
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) Fit();
    return false;
  }

 private:
  void Fit() {
    if (field_->hasFocus()) return;  // the user is typing
    const QFontMetrics metrics(field_->font());
    const int need = metrics.horizontalAdvance(field_->text()) + 4 * metrics.averageCharWidth();
    const QScreen* screen = field_->screen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : 960;
    field_->setMinimumWidth(std::min(need, room));
    field_->setCursorPosition(0);
  }
  QLineEdit* field_;
};

// The user's choice in Qt's print dialog, on the GUI thread.
bool ShowPrintDialog(PrintDialogRecord& r) {
  bool accepted = false;
  detail::RunOnGuiThread([&] {
    QPrinter printer(QPrinter::HighResolution);
    if (!r.settings.printerName.empty()) printer.setPrinterName(QString::fromStdString(r.settings.printerName));
    if (!r.settings.outputFile.empty()) printer.setOutputFileName(QString::fromStdString(r.settings.outputFile));
    printer.setCopyCount(r.copies);
    QPrintDialog dialog(&printer, detail::DialogParent(r.owner));
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    // The dialog's PDF file is this platform's PDF printer, which stays on
    // offer whatever the flags say: kPdDisablePrintToFile withholds writing
    // a printer's own data to a file, which this dialog never offers. On a
    // desktop without printers it is the only choice there is.
    options.setFlag(QAbstractPrintDialog::PrintToFile, true);
    options.setFlag(QAbstractPrintDialog::PrintSelection, !(r.flags & kPdNoSelection));
    options.setFlag(QAbstractPrintDialog::PrintPageRange, !(r.flags & kPdNoPageNums));
    dialog.setOptions(options);
    if (auto* field = dialog.findChild<QLineEdit*>("filename")) new OutputPathFromItsStart(field);
    detail::NativeModalScope modal(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    accepted = true;
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    r.settings.paperWidthMm = paper.width();
    r.settings.paperHeightMm = paper.height();
    r.settings.landscape = layout.orientation() == QPageLayout::Landscape;
    r.copies = printer.copyCount();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
      r.settings.outputFile = printer.outputFileName().toStdString();
      r.settings.printerName.clear();
    } else {
      r.settings.printerName = printer.printerName().toStdString();
      r.settings.outputFile.clear();
    }
  });
  return accepted;
}

}  // namespace

bool PrintDlg(PrintDialogRecord& r) {
  r.dc = nullptr;
  r.flags &= ~kPdPrintToFile;
  if (r.flags & kPdReturnDefault) {
    r.settings.printerName = DefaultPrinterName();
    if (r.settings.printerName.empty()) return false;
  } else {
    ScriptedRequest request;
    request.owner = r.owner;
    request.flags = r.flags;
    request.fields = {{"printer", r.settings.printerName}, {"outputFile", r.settings.outputFile},
                      {"copies", std::to_string(r.copies)}};
    ScriptedAnswer answer;
    switch (detail::RouteDialog("print", request, &answer)) {
      case detail::DialogRoute::kCancelled: return false;
      case detail::DialogRoute::kShow:
        if (!ShowPrintDialog(r)) return false;
        break;
      case detail::DialogRoute::kAnswered: {
        if (answer.result != 1) return false;
        auto field = [&](const char* name) {
          auto it = answer.fields.find(name);
          return it == answer.fields.end() ? std::string() : it->second;
        };
        r.settings.printerName = field("printer");
        r.settings.outputFile = field("outputFile");
        if (std::string copies = field("copies"); !copies.empty()) r.copies = std::max(1, std::atoi(copies.c_str()));
        break;
      }
    }
  }
  if (!r.settings.outputFile.empty()) r.flags |= kPdPrintToFile;
  if (r.flags & kPdReturnDc) r.dc = CreatePrinterDc(r.settings);
  return true;
}

}  // namespace plat

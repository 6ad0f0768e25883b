// Printing a variables table: one page, its title the product name and the
// table's name, then one line per variable as the variables show outside
// their table (an integer truncated, a real with its digits, a text as is).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/product.h"
#include "common/textconv.h"
#include "platform/gdi.h"
#include "platform/numbers.h"
#include "platform/printing.h"
#include "variables/variables.h"

namespace app {
namespace {

void PrinterError(plat::Window* owner) { App_MessageBox(owner, "Printer error.", "ERROR!", 0); }

// Draws the page; false when the printer refused a step.
bool PrintPage(plat::Dc* printer, const std::vector<std::string>& page) {
  if (plat::StartDoc(printer, plat::DocInfo{page.front(), ""}) <= 0) return false;
  if (plat::StartPage(printer) <= 0) {
    plat::AbortDoc(printer);
    return false;
  }
  const int height = plat::GetDeviceCaps(printer, plat::kVertRes);
  const int width = plat::GetDeviceCaps(printer, plat::kHorzRes);
  // About 60 lines to a page, a tenth of the width as the left margin.
  plat::LogFont logFont;
  logFont.height = -std::max(8, height / 60);
  logFont.weight = 400;
  std::strncpy(logFont.faceName, "Arial", sizeof logFont.faceName - 1);
  plat::Font* font = plat::CreateFontIndirect(logFont);
  plat::GdiObject* old = font ? plat::SelectObject(printer, font) : nullptr;
  plat::TextMetrics metrics;
  plat::GetTextMetrics(printer, &metrics);
  const int step = std::max(1, metrics.height + metrics.externalLeading);
  int y = height / 20;
  for (size_t i = 0; i < page.size(); ++i) {
    plat::TextOut(printer, width / 10, y, page[i].c_str(), static_cast<int>(page[i].size()));
    y += i == 0 ? 2 * step : step;  // a blank line under the title
  }
  if (old) plat::SelectObject(printer, old);
  if (font) plat::DeleteObject(font);
  if (plat::EndPage(printer) <= 0) return false;
  return plat::EndDoc(printer) > 0;
}

void Print(plat::Window* owner, int type) {
  plat::PrintDialogRecord record;
  record.owner = owner;
  record.flags = plat::kPdReturnDc | plat::kPdNoPageNums | plat::kPdNoSelection;
  if (!plat::PrintDlg(record)) return;
  if (!record.dc) return PrinterError(owner);
  const bool printed = PrintPage(record.dc, Variables_PrintedPage(type));
  plat::DeletePrinterDc(record.dc);
  if (!printed) PrinterError(owner);
}

}  // namespace

std::vector<std::string> Variables_PrintedPage(int type) {
  std::vector<std::string> page{
      plat::FormatC("%s - %s", kProductLine, type == 0 ? "Numerical Variables" : "String Variables")};
  for (int number = 1; number <= kVariableCount; ++number) {
    const std::string value = type == 0 ? NumericalVariables_Text(number) : Utf16ToUtf8(StringVariables_Get(number));
    page.push_back(plat::FormatC("%d. %s", number, value.c_str()));
  }
  return page;
}

void Variables_PrintNumericalVariables(plat::Instance, plat::Window* owner) { Print(owner, 0); }
void Variables_PrintStringVariables(plat::Instance, plat::Window* owner) { Print(owner, 1); }

}  // namespace app

// The device's property, format and crossbar pages as our own dialogs,
// built for each device from what its backend lists.
#include <charconv>
#include <vector>

#include "../crossbar.h"
#include "../pages.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace nxrcap {
namespace {

// Builds three modal dialogs from what a device lists and writes the user's choices back to it.
// Each Show function gathers the choices into a context on its stack, lays out a template and
// gives both to Run. PageProc then calls the context's Fill at init and its Apply on OK, so Cancel
// leaves the device as it was. Rows and list entries are matched to the context's vectors by
// position, so those vectors must not change while the dialog is up. A Show function is false only
// when the dialog call answers -1; Cancel gives true.
constexpr int kOk = plat::kIdOk;
constexpr int kCancel = plat::kIdCancel;
// Row k owns slider 1000 + k and box 1100 + k, so row 3 has 1003 and 1103. The ranges stay apart
// while there are at most 100 rows, and the names below make 17.
constexpr int kFirstSlider = 1000;
constexpr int kFirstAutoBox = 1100;
constexpr int kFormatList = 600;
constexpr int kInputList = 700;

// Indexed by property number, the same number that goes to GetRange, Get and Set, so the order
// must not change.
constexpr const char* kProcAmpNames[kProcAmpProperties] = {
    "Brightness", "Contrast", "Hue", "Saturation", "Sharpness",
    "Gamma", "ColorEnable", "WhiteBalance", "BacklightCompensation", "Gain"};
constexpr const char* kCameraNames[kCameraControlProperties] = {"Pan", "Tilt", "Roll", "Zoom",
                                                                "Exposure", "Iris", "Focus"};

std::vector<plat::DialogItem> OkCancel(int y) {
  return {plat::DefaultButton(kOk, "OK", 130, y, 50, 14), plat::PushButton(kCancel, "Cancel", 190, y, 50, 14)};
}

// The template is registered on each call because the property page's layout depends on the
// device. The context loses its type here: proc must be the PageProc of that same context type, as
// nothing checks the cast back.
std::intptr_t Run(const char* name, plat::DialogTemplate t, plat::Window* owner, plat::DlgProc proc, void* context) {
  plat::RegisterDialogTemplate(name, std::move(t));
  return plat::DialogBoxParam(nullptr, name, owner, proc, reinterpret_cast<plat::LParam>(context));
}

// The procedure every page shares: the context arrives with the init message
// and fills the controls; OK applies the choices and ends with 1, Cancel ends
// with 0.
template <class Context>
std::intptr_t PageProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // Stored first so that the lookup below works for the init message too. Messages that arrive
  // earlier find null and are left unhandled.
  if (message == plat::kWmInitDialog) plat::SetWindowLongPtr(dialog, plat::kDwlUser, lParam);
  auto* context = reinterpret_cast<Context*>(plat::GetWindowLongPtr(dialog, plat::kDwlUser));
  if (!context) return 0;
  if (message == plat::kWmInitDialog) {
    context->Fill(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = static_cast<int>(plat::LoWord(wParam));
  if (id == kOk) {
    // Apply reads the controls, so it has to come before the dialog ends.
    context->Apply(dialog);
    plat::EndDialog(dialog, 1);
    return 1;
  }
  if (id == kCancel) {
    plat::EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

// The list's selection when it is one of count entries, else -1.
int ChosenEntry(plat::Window* dialog, int listId, std::size_t count) {
  const auto chosen = plat::SendDlgItemMessage(dialog, listId, plat::kLbGetCurSel, 0, 0);
  return chosen >= 0 && chosen < static_cast<plat::LResult>(count) ? static_cast<int>(chosen) : -1;
}

// ---- properties ------------------------------------------------------------------
struct PropertyRow {
  PropertyGroup group;
  int property;
  PropertyRange range;
  int value;
  int flags;
};
struct PropertyContext {
  VideoDevice* device;
  std::vector<PropertyRow> rows;

  void Fill(plat::Window* dialog) const {
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const PropertyRow& row = rows[k];
      const int slider = kFirstSlider + static_cast<int>(k);
      // Range before position, since a track bar keeps its position within its range.
      plat::SendDlgItemMessage(dialog, slider, plat::kTbmSetRangeMin, 0, row.range.minimum);
      plat::SendDlgItemMessage(dialog, slider, plat::kTbmSetRangeMax, 0, row.range.maximum);
      plat::SendDlgItemMessage(dialog, slider, plat::kTbmSetPos, 1, row.value);
      plat::CheckDlgButton(dialog, kFirstAutoBox + static_cast<int>(k), row.flags == 1 ? 1 : 0);
    }
  }
  void Apply(plat::Window* dialog) const {
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const PropertyRow& row = rows[k];
      const int value = static_cast<int>(
          plat::SendDlgItemMessage(dialog, kFirstSlider + static_cast<int>(k), plat::kTbmGetPos, 0, 0));
      const bool automatic = plat::IsDlgButtonChecked(dialog, kFirstAutoBox + static_cast<int>(k)) == 1;
      // Every row is written, moved or not. Flag 1 means automatic and 2 manual; the V4L2 device
      // drops the slider's value for a property it switches to automatic.
      device->Set(row.group, row.property, value, automatic ? 1 : 2);
    }
  }
};

// ---- format -----------------------------------------------------------------------
struct FormatContext {
  VideoDevice* device;
  std::vector<VideoFormat> formats;
  // Position in formats, not in the device's capability list. It stays 0 when no entry matches,
  // which preselects the first one.
  int current;

  void Fill(plat::Window* dialog) const {
    for (const VideoFormat& f : formats)
      plat::SendDlgItemMessage(dialog, kFormatList, plat::kLbAddString, 0,
                               reinterpret_cast<plat::LParam>(FormatLabel(f).c_str()));
    plat::SendDlgItemMessage(dialog, kFormatList, plat::kLbSetCurSel, static_cast<plat::WParam>(current), 0);
  }
  void Apply(plat::Window* dialog) const {
    const int chosen = ChosenEntry(dialog, kFormatList, formats.size());
    // The list was filled in the order of formats, so its position is the index. Without a
    // selection the format is left alone.
    if (chosen >= 0) device->SetFormat(formats[static_cast<std::size_t>(chosen)]);
  }
};

// ---- crossbar ---------------------------------------------------------------------
struct CrossbarContext {
  Crossbar* crossbar;
  int output;
  std::vector<int> inputs;  // list position -> input pin

  void Fill(plat::Window* dialog) const {
    // When the routed input is unknown this is -1, which equals no listed pin, so nothing is
    // preselected.
    const int routed = crossbar->RoutedInput(output);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      // The result of PinInfo is not checked; if it fails without setting the type, the label is
      // made from type 0.
      int related = -1, type = 0;
      crossbar->PinInfo(true, inputs[k], &related, &type);
      const std::string label = std::to_string(inputs[k]) + ": " + ConnectorTypeName(type);
      plat::SendDlgItemMessage(dialog, kInputList, plat::kLbAddString, 0, reinterpret_cast<plat::LParam>(label.c_str()));
      if (inputs[k] == routed) plat::SendDlgItemMessage(dialog, kInputList, plat::kLbSetCurSel, k, 0);
    }
  }
  void Apply(plat::Window* dialog) const {
    const int chosen = ChosenEntry(dialog, kInputList, inputs.size());
    // Positions and pins can differ because unroutable inputs are not listed: with inputs {0, 2},
    // position 1 routes pin 2.
    if (chosen >= 0) crossbar->Route(output, inputs[static_cast<std::size_t>(chosen)]);
  }
};

plat::DialogTemplate ListTemplate(const std::string& caption, int listId) {
  plat::DialogTemplate t;
  t.caption = caption;
  t.cx = 250;
  t.cy = 130;
  // The list ends at 7 + 96 = 103 and the buttons span 110 to 124, inside the height of 130.
  t.items = {plat::ListBox(listId, 7, 7, 236, 96)};
  for (plat::DialogItem& item : OkCancel(110)) t.items.push_back(item);
  return t;
}

}  // namespace

// A number outside its group gives an empty text. Every group other than kProcAmp is looked up as
// camera control.
std::string PropertyName(PropertyGroup group, int property) {
  if (group == PropertyGroup::kProcAmp)
    return property >= 0 && property < kProcAmpProperties ? kProcAmpNames[property] : "";
  return property >= 0 && property < kCameraControlProperties ? kCameraNames[property] : "";
}

std::string FormatLabel(const VideoFormat& f) {
  std::string text = std::to_string(f.width) + " x " + std::to_string(f.height) + ", " +
                     std::to_string(f.bitCount) + " bit";
  // Intervals count 100 ns units, so 333333 gives 30.00 and 400000 gives 25.00. Zero or less means
  // no known rate: the text leaves it out, and the division is never by zero.
  if (f.frameInterval > 0) {
    char fps[32];
    // The smallest interval, 1, gives "10000000.00", so 32 characters are enough. to_chars writes
    // a point whatever the locale.
    auto end = std::to_chars(fps, fps + sizeof fps, 1e7 / static_cast<double>(f.frameInterval),
                             std::chars_format::fixed, 2).ptr;
    text += ", " + std::string(fps, end) + " fps";
  }
  return text;
}

bool ShowPropertyPage(plat::Window* owner, VideoDevice& device) {
  PropertyContext context{&device, {}};
  for (PropertyGroup g : {PropertyGroup::kProcAmp, PropertyGroup::kCameraControl}) {
    if (!device.HasGroup(g)) continue;
    const int count = g == PropertyGroup::kProcAmp ? kProcAmpProperties : kCameraControlProperties;
    for (int p = 0; p < count; ++p) {
      PropertyRow row{g, p, {}, 0, 2};
      // A property without a range gets no row. One whose value cannot be read is still shown, at
      // its default and as manual.
      if (!device.GetRange(g, p, &row.range)) continue;
      if (!device.Get(g, p, &row.value, &row.flags)) row.value = row.range.defaultValue;
      context.rows.push_back(row);
    }
  }
  plat::DialogTemplate t;
  t.caption = "Video Capture Properties";
  t.cx = 250;
  for (std::size_t k = 0; k < context.rows.size(); ++k) {
    const PropertyRow& row = context.rows[k];
    const int y = 7 + static_cast<int>(k) * 16;
    const int id = static_cast<int>(k);
    t.items.push_back(plat::LeftText(-1, PropertyName(row.group, row.property), 7, y + 2, 80, 10));
    t.items.push_back(plat::TrackBar(kFirstSlider + id, 90, y, 110, 14, plat::kTbsNoTicks));
    // Bit 1 of capsFlags says the property has an automatic mode; without it the row is only a
    // slider.
    if (row.range.capsFlags & 1) t.items.push_back(plat::CheckBox(kFirstAutoBox + id, "Auto", 205, y + 2, 40, 10));
  }
  const int bottom = 7 + static_cast<int>(context.rows.size()) * 16 + 4;
  for (plat::DialogItem& item : OkCancel(bottom)) t.items.push_back(item);
  // Three rows put the buttons at 7 + 48 + 4 = 59 and make the page 80 high, leaving 7 below the
  // 14-high buttons.
  t.cy = bottom + 21;
  return Run("NXRDXVIDCAP_PROPERTIES", std::move(t), owner, PageProc<PropertyContext>, &context) != -1;
}

bool ShowFormatPage(plat::Window* owner, VideoDevice& device) {
  FormatContext context{&device, {}, 0};
  VideoFormat current;
  const bool haveCurrent = device.GetFormat(&current);
  for (const StreamCaps& cap : device.Capabilities()) {
    if (!cap.readable || !cap.isVideo) continue;
    const VideoFormat& f = cap.format;
    // Size and bits alone cannot tell Motion-JPEG from RGB24, both listed with 24 bits, so the
    // fourcc decides unless the device reports 0. If several entries match, the last one is
    // preselected.
    if (haveCurrent && f.width == current.width && f.height == current.height && f.bitCount == current.bitCount &&
        (current.fourcc == 0 || f.fourcc == current.fourcc))
      context.current = static_cast<int>(context.formats.size());
    context.formats.push_back(f);
  }
  return Run("NXRDXVIDCAP_FORMAT", ListTemplate("Video Capture Format", kFormatList), owner,
             PageProc<FormatContext>, &context) != -1;
}

bool ShowCrossbarPage(plat::Window* owner, Crossbar& crossbar, int output) {
  CrossbarContext context{&crossbar, output, {}};
  for (int i = 0; i < crossbar.InputCount(); ++i)
    if (crossbar.CanRoute(output, i)) context.inputs.push_back(i);
  return Run("NXRDXVIDCAP_CROSSBAR", ListTemplate("Video Crossbar", kInputList), owner,
             PageProc<CrossbarContext>, &context) != -1;
}

}  // namespace nxrcap

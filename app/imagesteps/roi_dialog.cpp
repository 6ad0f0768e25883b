#include "imagesteps/roi_dialog.h"

#include <algorithm>
#include <utility>

#include "nxr/color.h"
#include "toolbox/step_module.h"

namespace app {

ROI ProgTbxStep_OrderedRoi(const int* roi) {
  return {std::min(roi[kRoiLeft], roi[kRoiRight]), std::max(roi[kRoiTop], roi[kRoiBottom]),
          std::max(roi[kRoiLeft], roi[kRoiRight]), std::min(roi[kRoiTop], roi[kRoiBottom])};
}

void ProgTbxStep_AddRoiFields(std::vector<plat::DialogItem>& items, int fieldBase, int spinBase, int x, int y) {
  using namespace plat;
  const std::pair<int, const char*> sides[4] = {
      {kRoiLeft, "Left      :"}, {kRoiRight, "Right    :"}, {kRoiBottom, "Bottom :"}, {kRoiTop, "Top      :"}};
  for (int i = 0; i < 4; ++i) {
    const int left = x + 76 * (i % 2), top = y + 18 * (i / 2), side = sides[i].first;
    for (const DialogItem& item : {LeftText(-1, sides[i].second, left, top + 2, 28, 10),
                                   EditBox(fieldBase + side, "", left + 30, top, 32, 12, kEsReadOnly),
                                   UpDown(spinBase + side, left + 62, top, 10, 12)})
      items.push_back(item);
  }
}

void ProgTbxStep_AddChannelButtons(std::vector<plat::DialogItem>& items, int firstId, int x, int y, int columns) {
  static const char* const kNames[] = {"Luminance", "Red", "Green", "Blue", "Intensity", "Hue", "Saturation"};
  for (int i = 0; i < 7; ++i)
    items.push_back(plat::RadioButton(firstId + i, kNames[i], x + 56 * (i % columns), y + 12 * (i / columns), 54, 10,
                                      i == 0 ? plat::kWsGroup : 0));
}

void ProgTbxStep_AddColourValueRows(std::vector<plat::DialogItem>& items, const int (&bases)[3], int x, int y) {
  using namespace plat;
  static const char* const kNames[3] = {"Average:", "Minimum:", "Maximum:"};
  for (int t = 0; t < 3; ++t) {
    const int top = y + 15 * t, base = bases[t];
    for (const DialogItem& item :
         {CheckBox(base, kNames[t], x, top + 1, 60, 10), EditBox(base + 2, "", x + 64, top, 36, 12, kEsReadOnly),
          EditBox(base + 3, "", x + 110, top, 32, 12, kEsNumber), UpDown(base + 5, x + 142, top, 10, 12),
          EditBox(base + 4, "", x + 164, top, 32, 12, kEsNumber), UpDown(base + 6, x + 196, top, 10, 12)})
      items.push_back(item);
  }
}

const ColourValueGetter kColourValueGetters[3] = {
    {NXR_ColorAnalysisGetAverage, "Error getting the Color Analysis average value."},
    {NXR_ColorAnalysisGetMin, "Error getting the Color Analysis minimum value."},
    {NXR_ColorAnalysisGetMax, "Error getting the Color Analysis maximum value."}};

}  // namespace app

// The data-group record and the one table of the running program.
//
// A group keeps a ring of `maximumValues` slots. The `count` values held
// start at slot `ringStart` and wrap to slot 0; while the ring is not full
// `ringStart` is 0 (a removal re-packs the ring to keep it so). Per-value
// arrays whose content flag is off are empty vectors.
//
// Threads: values are added from the GUI thread and the Program Toolbox run
// thread, and the DDE server, remote communication and output conditions
// read groups. Every access to the table and its records holds
// DataPack_TableLock(); the lock is never held across a transfer to Excel
// or a COM port, so a slow peer cannot stall a reader. Groups are only
// freed under the lock, so a reader holding it never sees one go.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"

struct ImageBuffer;

namespace app {

// The result of every data-group operation.
inline constexpr int kDpOk = 0;
inline constexpr int kDpNotInitialized = 2;
inline constexpr int kDpOutOfMemory = 5;
inline constexpr int kDpBadIndex = 6;  // also wrong content, bad filter, value number out of range
inline constexpr int kDpNoTable = 7;
inline constexpr int kDpWindowNotOpen = 8;
inline constexpr int kDpKindMismatch = 10;
inline constexpr int kDpNoValues = 12;

inline constexpr int kKindPassFail = 0, kKindNumerical = 1, kKindStrings = 2;

// The most values one group may keep. Its ring is allocated whole at its
// maximum, some 700 bytes a slot, so the creators refuse a larger one and
// the data-group file reader refuses a file with more values.
inline constexpr int kMaxGroupValues = 1000000;

// Texts held per slot: 79 bytes and the terminator of the stored layout.
inline constexpr size_t kSlotTextBytes = 79;
inline constexpr size_t kNameBytes = 1023;

struct OverlayContext {
  std::u16string file;  // empty: none kept
  float translationX = 0, translationY = 0;
  float referenceX = 0, referenceY = 0;
  float rotation = 0, referenceRotation = 0;
  float stageOffsetX = 0, stageOffsetY = 0;
  int mirrored = 0;
};

// What an add updates without going over the group: the sums of the values
// less `shift` (compensated, so that a long run of adds and evictions
// drifts from a fresh sum by far less than a float's resolution) and the
// slots of the sliding minimum and maximum, each queue in chronological
// order with its extreme at the front. A full recompute rebuilds it;
// `count` is the number of values it describes (-1: none), so an add that
// finds it out of step with the group recomputes in full.
struct RunningStatistics {
  int count = -1;
  double shift = 0;
  double sum = 0, sumError = 0;
  double squares = 0, squaresError = 0;
  std::deque<int> lowest, highest;
};

struct DataGroup {
  std::string name;
  int kind = 0;
  int maximumValues = 0;
  int count = 0;
  int ringStart = 0;

  int hasStrings = 0;
  std::vector<std::string> strings;
  int hasValues = 0;
  std::vector<float> values;
  std::vector<int> unitTypes;
  int hasLimits = 0;
  std::vector<float> lowerLimits, upperLimits;
  int hasPassFail = 0;
  std::vector<int> passFail, reversed;
  int includeLabels = 0;
  std::vector<std::string> labels;
  int includeNominals = 0;
  std::vector<float> nominals;

  // Window state the later windows keep here.
  int tableOpen = 0;
  int tablePlacePending = 1;
  int tableTopRow = 0;
  int numGraphOpen = 0, pfGraphOpen = 0, mapOpen = 0;
  // Where the graph and map windows were last closed; until they have been
  // placed once they open beside the table window.
  int numGraphPlacePending = 1, pfGraphPlacePending = 1, mapPlacePending = 1;
  int numGraphX = 0, numGraphY = 0, pfGraphX = 0, pfGraphY = 0, mapX = 0, mapY = 0;

  int decimals = 3;
  int hasStatistics = 1;
  float minimum = 0, maximum = 0, average = 0, variance = 0, stdDev = 0;
  RunningStatistics running;
  // The median is an order statistic: found when it is read
  // (DataPack_Median), kept until the values change. `sortedValues` is its
  // work area, one slot per value.
  mutable std::vector<float> sortedValues;
  mutable float medianCache = 0;
  mutable int medianKnown = 0;
  float userUpperLimit = 0, userLowerLimit = 0;
  float cp = 0, cpkPlus = 0, cpkMinus = 0;
  int numPass = 0, numFail = 0;
  float passRate = 0, failRate = 0;
  int unsavedData = 0;

  // Automatic output to Excel.
  int autoDde = 0;
  std::u16string ddeWorkbook = u"Book1";
  std::u16string ddeSheet = u"Sheet1";
  std::u16string ddeExcelFile;
  int ddeBaseRow = 1, ddeCurrentRow = 1, ddeColumn = 1;
  int ddeResetRowOnClear = 0;
  int ddeDialogPlacePending = 1;
  int ddeDialogX = 0, ddeDialogY = 0;
  int ddeSyncRows = 0;
  int ddeSyncGroup = 1;
  int ddeRowCarryover = 0;

  int collectImages = 0;
  int imageFromDisplay = 1;
  int statisticsOn = 1;
  std::vector<int> hasImage;
  std::vector<ImageBuffer*> images;
  std::vector<std::array<float, 20>> stagePositions;
  std::vector<std::array<float, 4>> rois;  // left, bottom, right, top in calibrated length

  int mapViewEnabled = 0;
  int graphShowsLimits = 1;
  int reversalEnabled = 0;
  int reasonStringsOn = 0;
  std::vector<std::string> reasonStringList;
  std::vector<std::string> reasons;

  int comOutput = 0;
  int comPort = 1;
  std::string comPrefix;
  int comCrLf = 0;
  int comTrailingComma = 0;

  int keepToolboxButton = 0;
  std::vector<int> toolboxButtons;
  int keepIllumination = 0;
  std::vector<std::array<float, 12>> illumination;
  int keepCoordinateSystem = 0;
  std::vector<int> coordinateSystems;
  int keepOverlay = 0;
  std::vector<OverlayContext> overlays;
  std::vector<plat::LocalTime> timeStamps;  // year 0: no time stamp

  ~DataGroup();
  // Slot of the i-th value in chronological order (0 the oldest).
  int SlotOf(int i) const { return (ringStart + i) % maximumValues; }
  int NewestSlot() const { return ringStart != 0 ? ringStart - 1 : count - 1; }
};

// What the map view keeps of one value: its mark and the four coordinates
// of its place in the map.
struct MapViewValue {
  int marked = 0;
  std::array<float, 4> place{};
};
using MapViewState = std::vector<MapViewValue>;  // one per slot of the group

struct DataGroupTable {
  std::vector<std::unique_ptr<DataGroup>> groups;
  // Beside the groups, position for position, as the map-view operations
  // keep them (map_view_states.cpp).
  std::vector<MapViewState> mapViewStates;
  int count() const { return static_cast<int>(groups.size()); }
};

std::recursive_mutex& DataPack_TableLock();
// The program's table (null before start-up and after shut-down).
DataGroupTable* DataPack_GetTable();

// Cuts a text to at most `limit` bytes without splitting a UTF-8 sequence.
std::string DataPack_CutText(std::string_view text, size_t limit = kSlotTextBytes);

}  // namespace app

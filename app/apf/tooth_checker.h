// Tooth / thread verification: the entities given the tooth / thread test
// form up to two profiles, each with a crest list and a root list. The
// set-up collects each list's entities, finds the two ends of its profile
// and chains the entities end to end; after every entity evaluation a
// hysteresis walk along each chain picks the cross sections where the
// deviation peaks (crests) or bottoms out (roots). The points are drawn,
// judged for the overall result and sent to data groups.
//
// Threads: the set-up and the freeing run on the GUI thread or the thread
// that loads a drawing; they publish a new checker (or none) under a lock
// and never change one already published, so a drawing on the live-video
// or run thread keeps the checker it took for its whole pass. The finding,
// drawing, verdict and output run on the thread that draws the overlay, one
// drawing at a time; only the finding writes the points. Each of them holds
// the entity data it reads for its whole call (`APF_ShareEntityData`).
//
// Entities are held as (type code, record number) and points as (entity,
// cross section) positions, never as addresses: every placement of cross
// sections moves the cross-section generation on (`cross_sections.h`), and
// points found under another generation count as none.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apf/entity_data.h"

namespace app {

// The four lists: profile #1 crests, profile #1 roots, profile #2 crests,
// profile #2 roots. List k is of profile k / 2 + 1; even lists hold crests.
inline constexpr int kToothListCount = 4;
inline constexpr bool ToothListIsCrest(int list) { return list % 2 == 0; }
inline constexpr int ToothListProfile(int list) { return list / 2 + 1; }

// An entity end: its first or its last cross section.
inline constexpr std::int32_t kToothFirstEnd = 1, kToothLastEnd = 2;

struct ToothEntityRef {
  std::int32_t typeCode = 0, number = 0;
};
struct ToothChainEntry {
  std::int32_t entity = 0;                // index into the list's entities
  std::int32_t entryEnd = kToothFirstEnd;  // the end the walk enters it by
};
struct ToothPoint {
  std::int32_t entity = 0;  // index into the list's entities
  std::int32_t section = 0;
};

struct ToothCheckerList {
  std::vector<ToothEntityRef> entities;  // in collection order, at most `capacity`
  std::size_t capacity = 0;
  std::vector<std::uint8_t> visited;  // the chaining's scratch flags
  EntityPoint startPoint, endPoint;
  std::int32_t startEntity = 0, startEnd = kToothFirstEnd;
  std::int32_t endEntity = 0, endEnd = kToothFirstEnd;
  std::vector<ToothChainEntry> chain;  // profile order
  std::int32_t sectionTotal = 0;       // cross sections of the chain: the room for points
  std::vector<ToothPoint> points;      // profile order; never more than sectionTotal
  std::uint64_t pointsGeneration = 0;  // the cross-section generation the points were found in
};

struct ToothChecker {
  std::array<ToothCheckerList, kToothListCount> lists;
  std::int32_t ready = 0;  // built, and at least one list has entities
};

// The checker the last set-up published; null when none is.
std::shared_ptr<ToothChecker> APF_GetToothChecker();

// The set-up's steps on one checker, in their order (the set-up runs them
// on a checker of its own before publishing it).
void APF_CollectToothCheckerEntities(const EntityPassFailData& data, ToothChecker& checker);
void APF_FindToothCheckerProfileEnds(const EntityPassFailData& data, ToothChecker& checker);
void APF_ChainToothCheckerEntities(const EntityPassFailData& data, ToothChecker& checker);

// The crests or roots of one list from its entities' current cross-section
// results, with t = (positive + negative tolerance) x coefficient.
void APF_FindToothListPoints(const EntityPassFailData& data, ToothCheckerList& list, bool crests, float coefficient);

// The cross section a point stands for; null when the points are of an
// older cross-section generation or the place no longer exists.
const EntityCrossSection* APF_ToothPointSection(const EntityPassFailData& data, const ToothCheckerList& list,
                                                const ToothPoint& point);

// ---- labels and the two dialogs (tooth_dialogs.cpp) -------------------------------
// The label parts' codes in ToothCheckerLabelSettings::partOrder.
inline constexpr std::int32_t kToothLabelText = 1, kToothLabelStringVariable = 2, kToothLabelNumericalVariable = 3,
                              kToothLabelPointNumbers = 4;
inline constexpr std::size_t kToothLabelMostChars = kToothLabelRoom - 1;

// The customized label of point `point` (from 1) of a profile's crests (kind
// 1) or roots (kind 0); empty while the label is not customized.
std::u16string APF_ComposeToothCheckerLabel(const ToothCheckerLabelSettings& label, int profile, int kind, int point);
// The label dialog's preview of those settings: placeholders for what is
// known only when a point is sent.
std::u16string APF_PreviewToothCheckerLabel(const ToothCheckerLabelSettings& label);
// A part switched on takes the first free place of the order; switched off
// it leaves, and the parts after it move up.
void APF_AddToothLabelPart(ToothCheckerLabelSettings& label, std::int32_t code);
void APF_RemoveToothLabelPart(ToothCheckerLabelSettings& label, std::int32_t code);

// "Setup Entities: Tooth-Checker Settings": 1 after OK, 0 after Cancel.
int CADAutoPassFail_SetupEntitiesToothCheckerSettingsDialogBox(plat::Window* owner);

}  // namespace app

// A kind's outputs as its settings keep them: the result-variable parts
// are the step-wide ones, the digital signals and the data group the
// kind's own fields, named here by member.
#pragma once

#include <cstdint>
#include <utility>

#include "runtime/output_triggers.h"

namespace app {

// Whether data group `group` (1-based) exists; when it does not, step
// `index` reports "Line #<step> - Invalid data group number<group>" as a
// step error, so that a value sent there never vanishes unsaid.
bool ProgTbxStep_DataGroupExists(int index, int group);

template <class Settings>
struct KindOutputMembers {
  std::int32_t Settings::*passAction;
  std::int32_t Settings::*passChannel;
  std::int32_t Settings::*passDurationMs;
  std::int32_t Settings::*failAction;
  std::int32_t Settings::*failChannel;
  std::int32_t Settings::*failDurationMs;
  std::int32_t Settings::*sendToDataGroup;
  std::int32_t Settings::*dataGroup;
  std::int32_t Settings::*whichResults;
};

template <class Settings>
OutputTriggerSettings ProgTbxStep_ReadOutputs(const OutputTriggerSettings& shared, const Settings& s,
                                              const KindOutputMembers<Settings>& m) {
  OutputTriggerSettings o = shared;
  o.onPass.outputAction = s.*m.passAction, o.onPass.channel = s.*m.passChannel, o.onPass.durationMs = s.*m.passDurationMs;
  o.onFail.outputAction = s.*m.failAction, o.onFail.channel = s.*m.failChannel, o.onFail.durationMs = s.*m.failDurationMs;
  o.sendToDataGroup = s.*m.sendToDataGroup, o.dataGroup = s.*m.dataGroup, o.whichResults = s.*m.whichResults;
  return o;
}

template <class Settings>
void ProgTbxStep_WriteOutputs(const OutputTriggerSettings& o, OutputTriggerSettings& shared, Settings& s,
                              const KindOutputMembers<Settings>& m) {
  for (auto [from, to] : {std::pair{&o.onPass, &shared.onPass}, std::pair{&o.onFail, &shared.onFail}})
    to->setVariable = from->setVariable, to->variable = from->variable, to->value = from->value;
  s.*m.passAction = o.onPass.outputAction, s.*m.passChannel = o.onPass.channel, s.*m.passDurationMs = o.onPass.durationMs;
  s.*m.failAction = o.onFail.outputAction, s.*m.failChannel = o.onFail.channel, s.*m.failDurationMs = o.onFail.durationMs;
  s.*m.sendToDataGroup = o.sendToDataGroup, s.*m.dataGroup = o.dataGroup, s.*m.whichResults = o.whichResults;
}

// Kinds that keep signals, data-group number and filter in a trigger
// record of their own, the result variables step-wide (their send flags
// live in step-wide fields the caller sets).
inline OutputTriggerSettings ProgTbxStep_MergeOutputs(const OutputTriggerSettings& shared,
                                                      const OutputTriggerSettings& own) {
  OutputTriggerSettings o = own;
  for (auto [from, to] : {std::pair{&shared.onPass, &o.onPass}, std::pair{&shared.onFail, &o.onFail}})
    to->setVariable = from->setVariable, to->variable = from->variable, to->value = from->value;
  return o;
}

inline void ProgTbxStep_SplitOutputs(const OutputTriggerSettings& o, OutputTriggerSettings& shared,
                                     OutputTriggerSettings& own) {
  own = o;
  for (auto [from, to] : {std::pair{&o.onPass, &shared.onPass}, std::pair{&o.onFail, &shared.onFail}})
    to->setVariable = from->setVariable, to->variable = from->variable, to->value = from->value;
}

}  // namespace app

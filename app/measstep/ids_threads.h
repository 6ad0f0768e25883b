// Control ids of the "Threads" page of the "Measurement Settings" sheet.
#pragma once

namespace app {

inline constexpr int kMeasThreads = 20550;  // code 50
inline constexpr int kMeasThreadsParameters = 20551;
inline constexpr int kMeasThreadsEdgeLabel1 = 20552;
inline constexpr int kMeasThreadsEdgeLabel2 = 20553;
inline constexpr int kMeasThreadsEdge = 20554;
inline constexpr int kMeasThreadsEdgeSpin = 20555;
inline constexpr int kMeasThreadsOrientation = 20615;
inline constexpr int kMeasThreadsVertical = 20617;
inline constexpr int kMeasThreadsHorizontal = 20616;
// Column captions; the first is the common tolerance caption, relabelled with the unit.
inline constexpr int kMeasThreadsMinCaption = 20557;
inline constexpr int kMeasThreadsNominalCaption = 20559;
inline constexpr int kMeasThreadsMaxCaption = 20558;
inline constexpr int kMeasThreadsKCaption = 20608;

// The six result rows: check box, Min., Nominal, Max., Output, K.
struct MeasThreadsRowIds {
  int on, minimum, nominal, maximum, output, applyK;
};
inline constexpr MeasThreadsRowIds kMeasThreadsRows[6] = {
    {20560, 20561, 20562, 20563, 20584, 20609}, {20564, 20565, 20566, 20567, 20585, 20610},
    {20568, 20569, 20570, 20571, 20586, 20611}, {20587, 20588, 20589, 20590, 20591, 20612},
    {20592, 20593, 20594, 20595, 20596, 20613}, {20597, 20598, 20599, 20600, 20601, 20614}};

// The six datum choices: check box, number, up-down.
struct MeasThreadsDatumIds {
  int save, number, spin;
};
inline constexpr MeasThreadsDatumIds kMeasThreadsDatums[6] = {{20572, 20573, 20574}, {20575, 20576, 20577},
                                                               {20578, 20579, 20580}, {20581, 20582, 20583},
                                                               {20602, 20603, 20604}, {20605, 20606, 20607}};

}  // namespace app

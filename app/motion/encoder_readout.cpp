// The corrected encoder-board read-out and its geometry files.
#include "motion/encoder_readout.h"

#include <array>
#include <atomic>
#include <climits>
#include <cmath>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/status_lines.h"
#include "common/textconv.h"
#include "io/daq_board.h"
#include "motion/correction_lines.h"
#include "motion/dispatch.h"
#include "motion/linear_correction.h"
#include "motion/motion_control.h"
#include "motion/nonlinear_correction.h"
#include "motion/skew.h"
#include "stagestate/stage_model.h"
#include "platform/files.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/threads.h"

namespace app {
namespace {

// Converts encoder-board counts into corrected axis positions, and wanted positions back into
// counts to load. A read takes the count, scales and corrects it, combines it with the partner
// axes' terms and stores the result as the axis position; a set subtracts most of those terms,
// loads the resulting count and stores the position at once. Both return early until the start-up
// code has set the initialised flag. The last counts, direction flags and ZXY angles sit in one
// shared state object, the flags and angles being filled from two text files.
constexpr const char* kDirectionsFile = "qnZoZuza.axp";
constexpr const char* kZxyFile = "qnZoZuza.zxyper";
constexpr size_t kDirectionLineLimit = 255;
constexpr size_t kZxyLineLimit = 2047;
constexpr double kLeastScale = 1e-10;  // a smaller scale loads the count 0
constexpr int kX = 0, kY = 1, kZ = 2;

// The flag becomes 1 as the last step of a start-up whose board library loaded. Reads and sets
// test it before they take a lock.
struct EncoderBoardReadout {
  std::atomic<int> initialised{0};
  plat::CriticalSection readLock;  // one whole corrected read
  plat::CriticalSection setLock;   // one whole set
};

// The fields are atomics because the count getter, the direction sign and the ZXY switch are used
// without holding either lock.
struct ReadoutState {
  EncoderBoardReadout readout;
  std::array<std::atomic<float>, kMaxAxes> counts{};  // EncoderBoardCounts
  std::array<std::atomic<int>, 2> directions{1, 1};   // X, Y
  std::atomic<float> angle1{0.0f}, angle2{0.0f};
  std::atomic<int> zxyOn{0};
};

// Built on the first call, so it is ready whichever function runs first; the language makes that
// first construction safe between threads.
ReadoutState& State() {
  static ReadoutState state;
  return state;
}

// Holds a lock; while waiting for it the thread keeps serving what is sent
// to it, as the dispatch's read does.
class ServingLock {
 public:
  // Peeking without removing delivers messages sent by other threads yet leaves posted ones
  // queued. Without it, a lock holder that sends a message to this waiting thread would wait for
  // an answer that never comes. The short sleep keeps the loop from using a whole core.
  explicit ServingLock(plat::CriticalSection& lock) : lock_(lock) {
    while (!lock_.TryEnter()) {
      plat::Msg msg;
      plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
      plat::Sleep(1);
    }
  }
  ~ServingLock() { lock_.Leave(); }
  ServingLock(const ServingLock&) = delete;
  ServingLock& operator=(const ServingLock&) = delete;

 private:
  plat::CriticalSection& lock_;
};

bool InRange(int axis) { return axis >= 0 && axis < kMaxAxes; }
// False for an axis outside the table, so callers that test this first never index a record or a
// count with a bad number.
bool HasEncoder(int axis) { return InRange(axis) && MotionControl_AxisRecord(axis).hasEncoder == 1; }
int Kind() { return MotionControl_Config().encoderBoardKind; }
// The squareness, skew and 2D map terms mix X and Y, so they apply only when both axes are counted
// by the board.
bool XyPair() { return MotionControl_Config().axisCount >= 2 && HasEncoder(kX) && HasEncoder(kY); }
bool ZxyApplies() {
  return State().zxyOn.load() == 1 && MotionControl_Config().axisCount >= 3 && HasEncoder(kX) && HasEncoder(kY) &&
         HasEncoder(kZ);
}

// Whether the axis' channel is one the configured board has; an axis
// outside it is never read or loaded.
bool ChannelOnBoard(int axis) {
  // Channel 4, for example, passes on kind 1 and fails on kind 0; kinds other than 0 and 1 have no
  // channels here. The axis itself is not checked, so callers must pass one in range.
  const int channel = MotionControl_AxisRecord(axis).encoderChannel;
  const int kind = Kind();
  return channel >= 0 && ((kind == 0 && channel < 4) || (kind == 1 && channel < 7));
}

// Copies the axis' encoder flag, board number and channel to the board layer. It runs before the
// channels are configured, so a changed record has to pass through here again.
void GiveBoardTheAxis(int axis) {
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  DAQBoard_SetAxisEncoder(axis, {r.hasEncoder, MotionControl_Config().encoderBoardNumber, r.encoderChannel});
}

// Step 1 of a read: the board's count, or the last one when the board
// cannot give it.
void ReadCount(int axis) {
  if (ChannelOnBoard(axis)) {
    if (Kind() == 0) DigitalIO_ReadPciQuadCount(App_MainWindow(), axis);
    else DigitalIO_ReadUsbQuadCount(App_MainWindow(), axis);
  }
  State().counts[static_cast<size_t>(axis)].store(static_cast<float>(DAQBoard_GetEncoderCount(axis)));
}

void LoadCount(int axis, int count) {
  if (!ChannelOnBoard(axis)) return;
  if (Kind() == 0) DigitalIO_LoadPciQuadCount(App_MainWindow(), axis, count);
  else if (Kind() == 1) DigitalIO_SetUsbQuadCount(App_MainWindow(), axis, count);
}

// k(a): metres per count times polarity, direction, simple linear scale
// and the unit factor of `unitAxis`, in double.
double Scale(int axis, int unitAxis) {
  // `unitAxis` lets a partner axis be expressed in the unit of the axis being read, so the two can
  // be added. With 1e-7 metres per count, polarity -1, direction +1, linear scale 1 and a unit
  // factor of 1000, the result is -0.0001 per count, and 20000 counts show as -2.0.
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  return r.encoderResolution * static_cast<double>(r.encoderPolarity) *
         static_cast<double>(MotionControl_GetAxisDirectionSign(axis)) *
         static_cast<double>(MotionControl_GetLinearScale(axis)) *
         static_cast<double>(MotionControl_UnitFactor(unitAxis));
}

float CountTimesScale(int axis, int unitAxis) {
  return static_cast<float>(static_cast<double>(State().counts[static_cast<size_t>(axis)].load()) *
                            Scale(axis, unitAxis));
}

// Steps 2-4: scale, non-linear factor, signed linear correction.
float Position(int axis, int unitAxis) {
  float p = CountTimesScale(axis, unitAxis);
  // The factor is looked up at the scaled position, before any correction, and the linear
  // correction then works on the product. Swapping the steps would look both up at different
  // positions.
  p *= MotionControl_GetNzoZuzaarCorrectionFactor(axis, p);
  MotionControl_ApplyLinearErrorCorrection(axis, &p);
  return p;
}

// The count that shows `target` at scale s, held at the ends of the
// board's 32-bit counter.
int CountFor(double target, double s) {
  // Rounds to the nearest count, halves upwards: a target of 1.25 at scale 0.5 gives 2.5 and loads
  // 3, while -1.25 gives -2.5 and loads -2. A negative scale works the same way; one too close to
  // zero would make the division meaningless.
  if (std::fabs(s) < kLeastScale) return 0;
  const double count = std::floor(target / s + 0.5);
  // Written as a negated comparison because every comparison with NaN is false. Both limits must
  // be tested before the cast, since converting an out-of-range double to int is undefined.
  if (!(count > INT_MIN)) return INT_MIN;  // NaN too
  if (count > INT_MAX) return INT_MAX;
  return static_cast<int>(count);
}

// Scale in the axis' own unit, with the non-linear factor taken at the position being set.
double ScaleAt(int axis, float position) {
  return Scale(axis, axis) * static_cast<double>(MotionControl_GetNzoZuzaarCorrectionFactor(axis, position));
}

// Expects the set lock held and encoders on both X and Y. It subtracts from the target what a read
// will add. The other axes enter through their stored positions, not through fresh counts.
void SetXY(int axis, float value, float yReference, int adjustX) {
  ReadoutState& s = State();
  const float z = MotionControl_GetAxisPosition(kZ);
  float dx = 0.0f, dy = 0.0f;
  if (axis == kX) {
    const double ox = ZxyApplies() ? std::sin(static_cast<double>(s.angle1.load())) * z : 0.0;
    MotionControl_GetStageMap2DCorrection(value, MotionControl_GetAxisPosition(kY), &dx, &dy);
    // With a value of 10, a squareness term of 0.02, a map correction of 0.005, no ZXY term and a
    // scale of 0.001, the target is 9.975 and the count loaded is 9975.
    LoadCount(kX, CountFor(static_cast<double>(value) - MotionControl_GetSquarenessTerm(yReference) - dx - ox,
                           ScaleAt(kX, value)));
    MotionControl_StoreAxisPosition(kX, value);
    return;
  }
  const double oy = ZxyApplies() ? std::sin(static_cast<double>(s.angle2.load())) * z : 0.0;
  MotionControl_GetStageMap2DCorrection(MotionControl_GetAxisPosition(kX), value, &dx, &dy);
  // Old Y minus new Y; it has to be taken before the new Y is stored below, or it would be zero.
  const float diff = MotionControl_GetAxisPosition(kY) - value;
  LoadCount(kY, CountFor(static_cast<double>(value) - dy - oy, ScaleAt(kY, value)));
  MotionControl_StoreAxisPosition(kY, value);
  // X keeps its place on the part: the squareness term of the Y travel.
  if (adjustX != 1 || MotionControl_IsStageMap2DActive() != 0) return;
  // Suppose the squareness term were 0.001 times its argument, with X at 5 and Y going from 100 to
  // 0. The difference is 100, so X becomes 4.9 and the count is loaded for 4.9 - 0. Before the set
  // the count stood for 5 - 0.1, also 4.9: the counter keeps its place and only the displayed X
  // shifts.
  const float x = MotionControl_GetAxisPosition(kX) - MotionControl_GetSquarenessTerm(diff);
  LoadCount(kX, CountFor(static_cast<double>(x) - MotionControl_GetSquarenessTerm(value), ScaleAt(kX, x)));
  MotionControl_StoreAxisPosition(kX, x);
}

// `axes`: "axis X" or "axes X, Y, Z".
void SayBoardReadsNothing(plat::Window* owner, const std::string& axes) {
  const std::string text = "The encoder board reads nothing for " + axes +
                           ": the read-out shows the position the stage controller reports, and no move is "
                           "corrected on the board's word.";
  App_MessageBox(owner, text.c_str(), "Motion Control", 0);
  StatusLines_PostOwn(text);
}

void SayFileError(const char* what, const std::string& path) {
  const std::string text = std::string(what) + " \"" + path + "\"";
  App_MessageBox(App_MainWindow(), text.c_str(), "ERROR!", 0);
}

}  // namespace

// The order matters: the axes' channels are handed over first, then the library is loaded, the
// channels configured and the poll started. The flag comes last, so a poll tick arriving earlier
// returns without reading.
void MotionControl_InitEncoderBoardReadout(plat::Window* owner) {
  const MotionControlConfig& c = MotionControl_Config();
  EncoderBoardReadout& r = State().readout;
  if (c.hardwarePresent != 1 || c.encoderBoardPresent != 1 || MotionControl_IsPositionPollingNeeded() != 1 ||
      r.initialised.load() == 1)
    return;
  const int axes = c.axisCount < 0 ? 0 : c.axisCount > kMaxAxes ? kMaxAxes : c.axisCount;
  for (int axis = 0; axis < axes; ++axis) GiveBoardTheAxis(axis);
  // On failure the flag stays 0, so a later call tries again. Axes already marked silent are
  // skipped, which leaves the letter list empty and keeps the message from repeating.
  if (DigitalIO_LoadCbwLibrary(owner) != 1) {
    std::string letters;
    for (int axis = 0; axis < axes; ++axis) {
      if (!HasEncoder(axis) || c.encoderBoardKind >= 2 || MotionControl_IsBoardSilent(axis) == 1) continue;
      MotionControl_SetBoardSilent(axis, 1);
      // Builds a list such as "X, Y": the separator is added only when a letter is already there.
      letters += (letters.empty() ? "" : ", ") + std::string(1, MotionControl_AxisRecord(axis).name);
    }
    if (!letters.empty()) SayBoardReadsNothing(owner, "axes " + letters);
    return;
  }
  if (c.encoderBoardKind == 0) DigitalIO_ConfigurePciQuadChannels(owner);
  else if (c.encoderBoardKind == 1) DigitalIO_ConfigureUsbQuadChannels(owner);
  MotionControl_StartPositionPolling();
  r.initialised.store(1);
}

void MotionControl_ReportBoardReadsNothing(plat::Window* owner, int axis) {
  if (!InRange(axis) || MotionControl_IsBoardSilent(axis) == 1) return;
  // Marked before the message is shown, because a box can serve the poll timer: a second report
  // for this axis during the box then finds the mark and returns.
  MotionControl_SetBoardSilent(axis, 1);
  SayBoardReadsNothing(owner, std::string("axis ") + MotionControl_AxisRecord(axis).name);
}

void MotionControl_ConfigureEncoderBoardChannel(plat::Window* owner, int axis) {
  if (!InRange(axis)) return;
  GiveBoardTheAxis(axis);
  if (Kind() == 0) DigitalIO_ConfigurePciQuadChannel(owner, axis);
  else if (Kind() == 1) DigitalIO_ConfigureUsbQuadChannel(owner, axis);
}

void MotionControl_ShutdownEncoderBoardReadout() {
  if (State().readout.initialised.load() != 1) return;
  // The poll stops before the library is freed, so that no later timer tick calls into an unloaded
  // library.
  MotionControl_StopPositionPolling();
  DigitalIO_FreeCbwLibrary(App_MainWindow());
}

void MotionControl_ReadCorrectedAxisPosition(int axis, int) {
  ReadoutState& s = State();
  if (s.readout.initialised.load() != 1 || !HasEncoder(axis)) return;
  // Held to the end, so the counts of the axis and its partners belong to one read and no other
  // read replaces them halfway.
  ServingLock hold(s.readout.readLock);
  ReadCount(axis);
  float p = Position(axis, axis);
  const bool pair = XyPair() && (axis == kX || axis == kY);
  float g = 0.0f;
  if (pair) {
    float x = p, y = p;  // the pair, corrected up to the skew
    if (axis == kX) {
      ReadCount(kY);
      // Y is computed in X's unit here, and X in Y's unit in the other branch, so that skew and
      // map get both coordinates in one unit. The partner's count is refreshed, but its stored
      // position is left as it was.
      y = Position(kY, kX);
      x += MotionControl_GetSquarenessTerm(y);
      MotionControl_ApplySkew(&x, &y);
      p = x;
    } else {
      ReadCount(kX);
      x = Position(kX, kY);
      MotionControl_ApplySkew(&x, &y);
      p = y;
    }
    float dx = 0.0f, dy = 0.0f;
    MotionControl_GetStageMap2DCorrection(x, y, &dx, &dy);
    // Kept apart from `p` and added at the end, so the ZXY step starts from a position without the
    // map correction.
    g = axis == kX ? dx : dy;
  }
  if (ZxyApplies()) {
    // Z as the scale and the signed linear correction give it, without
    // the non-linear factor.
    float z = p;
    if (axis != kZ) {
      ReadCount(kZ);
      z = CountTimesScale(kZ, axis);
      MotionControl_ApplyLinearErrorCorrection(kZ, &z);
    }
    // Zeroed first because the correction function leaves its outputs untouched when it is off.
    float dx = 0.0f, dy = 0.0f, dz = 0.0f;
    MotionControl_GetZxyPerpendicularityCorrection(z, &dx, &dy, &dz);
    if (axis == kX) g += dx;
    else if (axis == kY) g += dy;
  }
  // One store of the finished value, so other code never sees a partly corrected position. For X
  // at 10 with a map correction of 0.005 and a ZXY term of 0.002, it stores 10.007.
  MotionControl_StoreAxisPosition(axis, p + g);
}

void MotionControl_SetEncoderBoardAxisPosition(int axis, float position, float yReference, int adjustX) {
  ReadoutState& s = State();
  if (s.readout.initialised.load() != 1 || !InRange(axis)) return;
  if (!HasEncoder(axis)) {
    MotionControl_StoreAxisPosition(axis, position);
    return;
  }
  ServingLock hold(s.readout.setLock);
  if ((axis == kX || axis == kY) && XyPair()) {
    SetXY(axis, position, yReference, adjustX);
    return;
  }
  // Path for axes outside an X and Y pair: only the scale and non-linear factor are inverted. A
  // position of 2.5 at 0.0005 per count loads 5000.
  LoadCount(axis, CountFor(position, ScaleAt(axis, position)));
  MotionControl_StoreAxisPosition(axis, position);
}

void MotionControl_ZeroEncoderBoardAxis(int axis) {
  // The current Y serves as squareness reference, which matters only when X is zeroed; the final 1
  // matters only for Y, where it lets X follow.
  MotionControl_SetEncoderBoardAxisPosition(axis, 0.0f, MotionControl_GetAxisPosition(kY), 1);
}

float MotionControl_GetEncoderBoardCount(int axis) {
  return InRange(axis) ? State().counts[static_cast<size_t>(axis)].load() : 0.0f;
}

// ---- geometry files ------------------------------------------------------------

void MotionControl_LoadAxisDirections() {
  const std::string path = App_PathInRoot(kDirectionsFile);
  if (!plat::FileExists(path)) return;
  if (auto text = plat::ReadFile(path)) MotionControl_ReadAxisDirectionsText(*text);
}

void MotionControl_ReadAxisDirectionsText(const std::string& text) {
  CorrectionLines lines(text, kDirectionLineLimit);
  std::string line;
  // The axis test comes before the line is fetched, so at most two lines are consumed. If the text
  // ends early, the loop stops and the remaining flags are unchanged.
  for (int axis = kX; axis <= kY && lines.Next(&line); ++axis)
    MotionControl_SetAxisDirectionFlag(axis, CorrectionLines_Integer(line));
}

void MotionControl_SetAxisDirectionFlag(int axis, int flag) {
  // The flag is stored as given; the sign function treats 1 as positive and every other value, 0
  // included, as negative.
  if (axis == kX || axis == kY) State().directions[static_cast<size_t>(axis)].store(flag);
}

float MotionControl_GetAxisDirectionSign(int axis) {
  if (axis != kX && axis != kY) return 1.0f;
  return State().directions[static_cast<size_t>(axis)].load() == 1 ? 1.0f : -1.0f;
}

std::string MotionControl_ZxyPerpendicularityPath() { return App_PathInRoot(kZxyFile); }

int MotionControl_ReadZxyPerpendicularityText(const std::string& text) {
  CorrectionLines lines(text, kZxyLineLimit);
  std::string line;
  double angles[2] = {};
  // Both angles are parsed before either is stored, so a bad second line leaves the earlier angles
  // and switch intact. The finite test is made on the float, which also refuses a number such as
  // 1e300 that fits only a double.
  for (double& angle : angles)
    if (!lines.Next(&line) || !CorrectionLines_FirstReal(line, &angle) || !std::isfinite(static_cast<float>(angle)))
      return 0;
  ReadoutState& s = State();
  s.angle1.store(static_cast<float>(angles[0]));
  s.angle2.store(static_cast<float>(angles[1]));
  // Set after both angles, so a read that sees the correction on also sees the new angles.
  s.zxyOn.store(1);
  return 1;
}

void MotionControl_LoadZxyPerpendicularity() {
  const std::string path = MotionControl_ZxyPerpendicularityPath();
  // An absent file is not an error: the function returns silently and the correction state does
  // not change.
  if (!plat::FileExists(path)) return;
  auto text = plat::ReadFile(path);
  if (!text) SayFileError("Cannot open file", path);
  else if (MotionControl_ReadZxyPerpendicularityText(*text) == 0) SayFileError("Error reading file", path);
}

int MotionControl_IsZxyPerpendicularityOn() { return State().zxyOn.load(); }

void MotionControl_GetZxyPerpendicularityCorrection(float z, float* dx, float* dy, float* dz) {
  const ReadoutState& s = State();
  // Callers must preset the outputs, as nothing is written when off. When on, angle 1 of 0.001
  // radians and a Z of 2 give an X correction of about 0.002.
  if (s.zxyOn.load() != 1) return;
  *dx = static_cast<float>(std::sin(static_cast<double>(s.angle1.load())) * z);
  *dy = static_cast<float>(std::sin(static_cast<double>(s.angle2.load())) * z);
  *dz = 0.0f;
}

// ---- diagnostics ---------------------------------------------------------------

std::string MotionControl_DiagnosticsText() {
  const char* lec = MotionControl_IsLinearErrorCorrectionOn() ? "Advanced LEC active." : "Advanced LEC not active.";
  // Without an active map there are no figures to report, so the text ends with the
  // linear-correction line.
  if (MotionControl_IsStageMap2DActive() == 0) return std::string("2D XY Stage Map not active.") + "\n\n" + lec;
  const StageMap2DReport r = MotionControl_GetStageMap2DReport();
  auto d = [](float v) { return static_cast<double>(v); };
  return plat::FormatC(
      "%s %.6f, %.6f (meters)\n%s  %.6f, %.6f (meters)\n%s %.6f, %.6f (current measurement units)\n\n%s",
      "Current stage position (x,y) =", d(r.stage[0]), d(r.stage[1]), "Current grid coords (x,y) =", d(r.grid[0]),
      d(r.grid[1]), "Correction (x,y) =", d(r.correction[0]), d(r.correction[1]), lec);
}

void MotionControl_ShowDiagnostics(plat::Window* owner) {
  const std::string text = MotionControl_DiagnosticsText();
  App_MessageBox(owner, text.c_str(), "Motion Control: Diagnostics", 0);
  StatusLines_Post(Utf8ToUtf16(text));
  StatusLines_Repaint();
}

// Resets values only: the locks are left alone and a running position poll is not stopped.
void MotionControl_ResetEncoderBoardReadoutForTest() {
  ReadoutState& s = State();
  s.readout.initialised.store(0);
  for (std::atomic<float>& c : s.counts) c.store(0.0f);
  for (std::atomic<int>& d : s.directions) d.store(1);
  s.angle1.store(0.0f);
  s.angle2.store(0.0f);
  s.zxyOn.store(0);
}

}  // namespace app

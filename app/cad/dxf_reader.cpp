// The DXF load: file check, a counting pass that validates, counts, sizes and
// bounds the entities (and handles $INSUNITS), allocation of every array at
// its final size, a filling pass, and the after-load chain.
#include "cad/dxf_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_parse.h"
#include "cad/live_image_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "common/fileutil.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "drawing/control_sections.h"
#include "nxr/files.h"
#include "platform/files.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Codes that DXFOverlay_ReadDxfFile produces itself; what the drawing model and the parsers return
// is handed on beside them.
constexpr int kResultNotDxf = 2, kResultCannotOpen = 3, kResultNoFile = 5, kResultNoEntity = 65,
              kResultDegenerate = 66;
// The most a DXF file may hold; larger files are refused like unreadable ones.
constexpr std::uint64_t kMaxDxfBytes = std::uint64_t{1} << 30;

// The values index kKindTable and PassOutcome::counts, and kKinds is their length. A new kind goes
// before kKinds and needs a row at the same position in the table, a case in HasArray and a step
// in Allocate.
enum Kind { kLine, kCircle, kLwPolyline, kPolyline, kArc, kSpline, kText, kMText, kEllipse, kTolerance, kSolid, kKinds };

// Ties an entity's name in the file to the parser that reads it; the same parser serves both
// passes and looks at the pass's mode.
struct KindEntry {
  const char* name;
  int (*parse)(DxfPass&);
};
// The rows must stand in the order of Kind. A forgotten row would leave a null name, which KindOf
// cannot compare.
constexpr KindEntry kKindTable[kKinds] = {
    {"LINE", DXFOverlay_ParseLineEntity},         {"CIRCLE", DXFOverlay_ParseCircleEntity},
    {"LWPOLYLINE", DXFOverlay_ParseLwPolylineEntity}, {"POLYLINE", DXFOverlay_ParsePolylineEntity},
    {"ARC", DXFOverlay_ParseArcEntity},           {"SPLINE", DXFOverlay_ParseSplineEntity},
    {"TEXT", DXFOverlay_ParseTextEntity},         {"MTEXT", DXFOverlay_ParseMTextEntity},
    {"ELLIPSE", DXFOverlay_ParseEllipseEntity},   {"TOLERANCE", DXFOverlay_ParseToleranceEntity},
    {"SOLID", DXFOverlay_ParseSolidEntity},
};

// The match is exact and case-sensitive. An entity without a row, such as INSERT, gives -1 and
// RunPass skips over its groups.
int KindOf(std::string_view name) {
  for (int k = 0; k < kKinds; ++k)
    if (name == kKindTable[k].name) return k;
  return -1;
}

// The filling pass asks this before it parses, because a kind counted zero times may have no
// array. kSolid is answered by the default branch, so a new kind without its own case would be
// judged by the solids.
bool HasArray(const CadDrawing* d, int kind) {
  switch (kind) {
    case kLine: return d->lines != nullptr;
    case kCircle: return d->circles != nullptr;
    case kLwPolyline: return d->lwPolylines != nullptr;
    case kPolyline: return d->polylines != nullptr;
    case kArc: return d->arcs != nullptr;
    case kSpline: return d->splines != nullptr;
    case kText: return d->texts != nullptr;
    case kMText: return d->mtexts != nullptr;
    case kEllipse: return d->ellipses != nullptr;
    case kTolerance: return d->tolerances != nullptr;
    default: return d->solids != nullptr;
  }
}

// The file, open for a pass, closed when the pass is done.
struct OpenDrawing {
  std::FILE* file = nullptr;
  // Closes the stream on whichever path leaves the scope; the null test covers an open that
  // failed.
  ~OpenDrawing() {
    if (file) std::fclose(file);
  }
};

// Opens the file for a pass; false with errno's value when it cannot be
// read or is longer than the reader takes.
bool Open(const std::string& path, OpenDrawing* drawing, int* error) {
  plat::Result<std::FILE*> opened = plat::OpenRegularFileStream(path, error);
  if (!opened) return false;
  // Stored before the size checks, so that the owner's destructor closes the stream when one of
  // them returns false.
  drawing->file = *opened;
  // The source reads whole blocks into its own buffer.
  std::setvbuf(drawing->file, nullptr, _IONBF, 0);
  const bool sized = std::fseek(drawing->file, 0, SEEK_END) == 0;
  // The length is found by seeking to the end, so the seek back below is needed or the first read
  // would meet the end of the file. A failed seek or tell gives -1 and ends as EIO.
  const long size = sized ? std::ftell(drawing->file) : -1;
  if (size < 0 || std::fseek(drawing->file, 0, SEEK_SET) != 0) {
    *error = EIO;
    return false;
  }
  // size is not negative here, so the cast keeps its value. A file of exactly 1073741824 bytes is
  // still taken; one byte more gives EFBIG.
  if (static_cast<std::uint64_t>(size) > kMaxDxfBytes) {
    *error = EFBIG;
    return false;
  }
  *error = 0;
  return true;
}

// The separator is the caller's: the counting pass breaks the line with "\n", the filling pass
// with "\n ".
void ShowCannotOpen(plat::Window* owner, const std::string& path, int error, const char* separator) {
  const std::string text = "Cannot open file " + path + separator + "err:" + std::to_string(error) + " " + std::strerror(error);
  DxfShowMessage(owner, text, "ERROR!");
}

// The code must lie in 0 to 20, since it indexes the table directly; ReadUnits calls this inside
// its test for 2 to 20.
const char* UnitName(int code) {
  static constexpr const char* kNames[21] = {
      "Unitless",   "Inches",      "Feet",       "Miles",      "Millimeters",        "Centimeters", "Meters",
      "Kilometers", "Microinches", "Mils",       "Yards",      "Angstroms",          "Nanometers",  "Microns",
      "Decimeters", "Decameters",  "Hectometers", "Gigameters", "Astronomical units", "Light years", "Parsecs"};
  return kNames[code];
}

// "$INSUNITS" in the counting pass. The units switch happens here, before the
// drawing is validated: a file that later fails to load has switched them.
void ReadUnits(DxfPass& pass, const CadOverlaySettings& settings, int* units) {
  // The variable's name is followed by a group code line and a value line, as in "$INSUNITS",
  // "70", "4". If either is missing, endFlag stops RunPass's loop.
  std::string_view line;
  if (!pass.in->Read(&line)) {
    pass.endFlag = 1;
    return;
  }
  // With another group code, units keeps what it had and the pass goes on with the next line.
  if (DxfParseInt(line) != 70) {
    DxfShowMessage(pass.owner, "DXF file error: Invalid $INSUNITS header variable group code.", "DXF file error");
    return;
  }
  if (!pass.in->Read(&line)) {
    pass.endFlag = 1;
    return;
  }
  const int code = DxfParseInt(line);
  // Stays -1 for a code that the program has no unit for.
  int programUnit = -1;
  switch (code) {
    case 0:
      *units = 0;
      if (settings.notifyUnitless)
        DxfShowMessage(pass.owner, "DXF file error - Unsupported $INSUNITS value: Unitless", "DXF file error");
      return;
    case 1: programUnit = kUnitInch; break;
    case 4: programUnit = kUnitMillimeter; break;
    case 9: programUnit = kUnitMil; break;
    case 13: programUnit = kUnitMicron; break;
    default: break;
  }
  // The code is recorded whether or not autoUnitChange is set; the setting governs just the switch
  // and the messages. Code 4 switches to millimetres, code 6 is kept as 6 with a message naming
  // Meters, and code 25 is recorded as kCadUnitsInvalid.
  if (programUnit >= 0) {
    *units = code;
    if (settings.autoUnitChange) Units_Switch(pass.owner, programUnit, Units_GetAngleUnit(), 0);
  } else if (code >= 2 && code <= 20) {
    *units = code;
    if (settings.autoUnitChange)
      DxfShowMessage(pass.owner, std::string("DXF file error - Unsupported $INSUNITS value: ") + UnitName(code),
                     "DXF file error");
  } else {
    *units = kCadUnitsInvalid;
    if (settings.autoUnitChange)
      DxfShowMessage(pass.owner, "DXF file error - Invalid $INSUNITS value: " + std::to_string(code), "DXF file error");
  }
}

// What a pass reports back. counts and entitySeen are filled while counting; lastResult is the
// code of the latest parser call, so a later entity overwrites an earlier one's.
struct PassOutcome {
  int counts[kKinds] = {};
  int entitySeen = 0;
  int lastResult = 0;
};

// One pass over the file: the section markers by their text, entity names on
// the line after a "0" inside ENTITIES, everything else skipped.
PassOutcome RunPass(DxfPass& pass, const CadOverlaySettings& settings, int* units) {
  PassOutcome out;
  bool inEntities = false, expectName = false;
  std::string_view line;
  while (!pass.endFlag) {
    if (!pass.in->Read(&line) || line == "EOF") break;
    // Outside ENTITIES nothing is parsed, so entities inside block definitions are not loaded. The
    // units variable is heeded in the counting pass alone, which keeps the filling pass from
    // switching units a second time.
    if (!inEntities) {
      if (line == "$INSUNITS" && pass.counting())
        ReadUnits(pass, settings, units);
      else if (line == "ENTITIES")
        inEntities = true;
      continue;
    }
    if (line == "ENDSEC") {
      inEntities = expectName = false;
      continue;
    }
    // A name counts only straight after a "0" line: "0" sets expectName, then "LINE" finds its
    // kind. A value that happens to be "0", such as a layer name, also sets the flag, but the
    // group code after it matches no name and clears it again.
    const int kind = expectName ? KindOf(line) : -1;
    if (kind < 0) {
      expectName = line == "0";
      continue;
    }
    // Without an array there is nowhere to store the entity, so its name is passed over and its
    // groups are skipped like those of an unknown one.
    if (!pass.counting() && !HasArray(pass.drawing, kind)) {
      expectName = false;
      continue;
    }
    const int result = kKindTable[kind].parse(pass);
    out.lastResult = result;
    if (pass.counting()) {
      // An entity whose parser answers anything but 0 gets no place in the arrays. The parsers
      // must therefore turn down the same entities in both passes, or the counts would not fit.
      if (result == 0) {
        ++out.counts[kind];
        out.entitySeen = 1;
      } else if (kind == kSpline) {
        DxfShowMessage(pass.owner, "DXF file error: Error reading in SPLINE Entity", "DXF file error");
      }
    }
    // Parsers end on their entity's group 0 line, so a name follows; POLYLINE
    // ends on SEQEND, whose own groups come first.
    expectName = kind != kPolyline;
  }
  return out;
}

// Every kind in the model's order; a kind may answer 0 or its zero-count
// code, anything else stops the allocation with that code.
int Allocate(CadDrawing** slot, CadDrawing** mirror, const PassOutcome& counted, const DxfPass& pass) {
  const int* c = counted.counts;
  auto accept = [](int status, int zeroCode) { return status == 0 || status == zeroCode ? 0 : status; };
  int status = accept(DXFOverlay_AllocLines(slot, mirror, c[kLine]), 53);
  if (!status) status = accept(DXFOverlay_AllocCircles(slot, mirror, c[kCircle]), 54);
  if (!status)
    status = accept(DXFOverlay_AllocLwPolylines(slot, mirror, c[kLwPolyline], pass.lwPolylineCapacity), 55);
  // The capacities come from the counting pass's own DxfPass, so that pass must have finished
  // before this runs.
  if (!status) status = accept(DXFOverlay_AllocPolylines(slot, mirror, c[kPolyline], pass.polylineCapacity), 57);
  if (!status) status = accept(DXFOverlay_AllocArcs(slot, mirror, c[kArc]), 56);
  if (!status)
    status = accept(DXFOverlay_AllocSplines(slot, mirror, c[kSpline], pass.splinePointCapacity,
                                            pass.splineKnotCapacity), 0);
  if (!status) status = accept(DXFOverlay_AllocTexts(slot, mirror, c[kText]), 47);
  if (!status) status = accept(DXFOverlay_AllocMTexts(slot, mirror, c[kMText]), 48);
  if (!status) status = accept(DXFOverlay_AllocEllipses(slot, mirror, c[kEllipse]), 49);
  if (!status) status = accept(DXFOverlay_AllocTolerances(slot, mirror, c[kTolerance]), 42);
  if (!status) status = accept(DXFOverlay_AllocSolids(slot, mirror, c[kSolid]), 59);
  return status;
}

// A drawing laid out by a calibration the image does not have (a scale
// of metres per pixel) shrinks to a dot in a corner: the user is told why
// nothing shows instead of looking for it.
void TellWhenTooSmallToSee(const CadDrawing* drawing) {
  ImageBuffer* image = App_CurrentImage();
  // A drawing fitted to the display takes its scale from the image's size, so the check is left
  // out for that mode.
  if (image == nullptr || drawing == nullptr || DXFOverlay_GetMappingSettings().scaleMode == kScaleFit) return;
  // The mapping must be set up before points are converted; if that fails, nothing is reported.
  if (DXFOverlay_SetupImageMapping(image, drawing) != 0) return;
  // The two opposite corners are converted in place, so afterwards low and high hold image pixels.
  double low[2] = {drawing->minX, drawing->minY}, high[2] = {drawing->maxX, drawing->maxY};
  DXFOverlay_CadPointToImage(drawing, low, nullptr);
  DXFOverlay_CadPointToImage(drawing, high, nullptr);
  if (std::fabs(high[0] - low[0]) < 2 && std::fabs(high[1] - low[1]) < 2) StatusBox_PostMessage(kTooSmallToSee);
}

}  // namespace

// Forwards its arguments unchanged, so both names run the same load.
int DXFOverlay_LoadDxfFile(plat::Window* owner, const char16_t* path, int showMessages, int set) {
  return DXFOverlay_ReadDxfFile(owner, path, showMessages, set);
}

int DXFOverlay_ReadDxfFile(plat::Window* owner, const char16_t* path, int showMessages, int set) {
  if (path == nullptr) return kResultNoFile;
  // Any set other than the two tolerance sets is treated as nominal.
  const bool nominal = set != kSetPositive && set != kSetNegative;
  const bool show = showMessages == 1;
  // This comes before the file is checked, so a nominal load that fails later has still done both
  // steps.
  if (nominal) {
    LiveImageOverlay_SetCadDrawingShown(0);
    DXFOverlay_PassFailFiles().clearTolerancesReadIn();
  }

  const std::string narrow = Utf16ToUtf8(path);
  int libraryError = 0;
  const int exists = NXR_DoesFileExist(narrow.c_str(), &libraryError);
  // The library's error is tested before exists, whose value means nothing when the query itself
  // failed.
  if (libraryError != 0) return libraryError == 1 ? kCadLibraryNotInitialised : kCadLibraryError;
  if (!exists) return kResultNoFile;
  const std::size_t dot = narrow.rfind('.');
  if (dot == std::string::npos) {
    if (show) DxfShowMessage(owner, "Unsupported file format: \"" + narrow + "\"", "ERROR!");
    return kResultNotDxf;
  }
  std::string extension;
  int extensionLength = 0;
  // Any code but 11 is refused. A dot is known to be present here, so the message can quote from
  // it onwards: "part.dwg" shows ".dwg".
  if (App_GetFileExtensionCode(narrow, &extension, &extensionLength) != 11) {
    if (show) DxfShowMessage(owner, "Unexpected file extension: \"" + narrow.substr(dot) + "\"", "ERROR!");
    return kResultNotDxf;
  }

  // From here on every return must clear this flag again; the returns above come before it is set.
  DXFOverlay_SetLoadingDrawing(1);
  // Read once, so that the reset here, the anchoring and the size check at the end agree even if
  // the run state changes meanwhile. A running program keeps its placement and stage offset.
  const bool programRuns = Session_RunState() == kRunRunning;
  if (!programRuns) {
    DXFOverlay_ResetPlacement();
    DXFOverlay_ResetStageOffset();
  }

  int openError = 0;
  OpenDrawing counting;
  if (!Open(narrow, &counting, &openError)) {
    if (show) ShowCannotOpen(owner, narrow, openError, "\n");
    DXFOverlay_SetLoadingDrawing(0);
    return kResultCannotOpen;
  }

  // A copy, so both passes work from the same settings even though the counting pass may switch
  // units.
  const CadOverlaySettings settings = DXFOverlay_GetOverlaySettings();
  DxfLineSource source(counting.file, kMaxDxfBytes);
  DxfPass pass;
  pass.in = &source;
  pass.owner = owner;
  pass.defaultColor = settings.defaultColor;
  pass.defaultLineStyle = settings.defaultLineStyle;
  // These work buffers are made once and later moved into the filling pass.
  pass.vertices.resize(kDxfMaxVertices + 1);
  pass.bulges.resize(kDxfMaxVertices + 1);
  // Stays so when the header has no $INSUNITS.
  int units = kCadUnitsNotGiven;

  // Counting pass.
  pass.mode = DxfMode::kCounting;
  const PassOutcome counted = RunPass(pass, settings, &units);
  // A failed read ends RunPass's loop just as the end of the file does, so it has to be asked for
  // separately.
  if (source.Error() != 0) {
    if (show) ShowCannotOpen(owner, narrow, source.Error(), "\n");
    DXFOverlay_SetLoadingDrawing(0);
    return kResultCannotOpen;
  }
  // The slots have not been touched yet, so the drawing loaded before stays, and the after-load
  // chain is skipped.
  if (pass.errorShown) {
    DxfShowMessage(owner, "DXF file not loaded", "Error reading DXF file");
    DXFOverlay_SetLoadingDrawing(0);
    return counted.lastResult;
  }

  // From here on failures set result instead of returning, so that the after-load chain still
  // runs.
  int result = 0;
  CadDrawing* drawing = nullptr;
  CadDrawing** slot = DXFOverlay_GetDrawingSlot(set);
  CadDrawing** mirrorSlot = DXFOverlay_GetMirroredDrawingSlot(set);
  if (!counted.entitySeen) {
    if (show) DxfShowMessage(owner, "The CAD file does not contain any entities.", "Error: Empty CAD file.");
    result = kResultNoEntity;
  } else if (std::abs(pass.maxX - pass.minX) <= 1e-10 && std::abs(pass.maxY - pass.minY) <= 1e-10) {
    result = kResultDegenerate;
  } else {
    // The old pair is given up only now that the file has been read through once; a failure after
    // this does not bring it back.
    result = DXFOverlay_FreeDrawingPair(slot, mirrorSlot);
    if (result == 0) result = DXFOverlay_CreateDrawingPair(slot, mirrorSlot);
    if (result == 0) result = Allocate(slot, mirrorSlot, counted, pass);
    // Even a pair whose allocation failed carries the counted extents.
    for (CadDrawing* d : {*slot, *mirrorSlot}) {
      // Either one may be null when creating the pair failed.
      if (d == nullptr) continue;
      d->maxX = pass.maxX, d->maxY = pass.maxY, d->minX = pass.minX, d->minY = pass.minY;
      d->centreX = (pass.minX + pass.maxX) * 0.5f;
      d->centreY = (pass.minY + pass.maxY) * 0.5f;
    }
    if (result == 0) {
      // Set before the filling, so a filling pass that fails still leaves the drawing to be
      // mirrored and given its units below.
      drawing = *slot;
      // Filling pass over a fresh read of the file.
      OpenDrawing filling;
      if (!Open(narrow, &filling, &openError)) {
        if (show) ShowCannotOpen(owner, narrow, openError, "\n ");
        result = kResultCannotOpen;
      } else {
        DxfLineSource fill(filling.file, kMaxDxfBytes);
        DxfPass second;
        second.in = &fill;
        second.owner = owner;
        second.mode = DxfMode::kFilling;
        second.drawing = drawing;
        second.defaultColor = pass.defaultColor;
        second.defaultLineStyle = pass.defaultLineStyle;
        // The MTEXT parser works out its buffer limit from this; without the counted value, long
        // texts would be cut short.
        second.mtextChunkCapacity = pass.mtextChunkCapacity;
        // The moves leave the first pass without its buffers, so it must not parse again. Its
        // extents have already been copied into the drawings.
        second.vertices = std::move(pass.vertices);
        second.bulges = std::move(pass.bulges);
        second.splinePoints = std::move(pass.splinePoints);
        second.splineWeights = std::move(pass.splineWeights);
        second.splineKnots = std::move(pass.splineKnots);
        const PassOutcome filled = RunPass(second, settings, &units);
        // A parser's code without errorShown is no failure: a file whose last entity is an empty
        // TEXT still loads with 0.
        result = second.errorShown ? filled.lastResult : 0;
        // Checked last, so a read error replaces whatever code the parsers left.
        if (fill.Error() != 0) {
          if (show) ShowCannotOpen(owner, narrow, fill.Error(), "\n ");
          result = kResultCannotOpen;
        }
      }
    }
  }

  // After-load chain; without a new drawing the steps that take one do nothing.
  if (nominal) {
    CadExtents saved;
    // CadExtents takes the maxima first, then the minima. Without a new drawing its default values
    // are stored instead.
    if (drawing) saved = {drawing->maxX, drawing->maxY, drawing->minX, drawing->minY};
    DXFOverlay_SetSavedExtents(saved);
  }
  CadDrawing* mirrored = drawing ? *mirrorSlot : nullptr;
  if (drawing) DXFOverlay_MirrorDrawing(drawing, mirrored);
  // The units must be set before DXFOverlay_CopyDrawingUnits hands them to the mirrored drawing.
  if (drawing) drawing->units = units;
  DXFOverlay_CopyDrawingUnits(drawing, mirrored);
  if (!programRuns) DXFOverlay_AnchorAtStagePosition();
  DXFOverlay_SetMirroredRotationCentre(drawing);
  DXFOverlay_SetMirroredOrigin(drawing);
  DXFOverlay_SetDrawingLoaded(1);
  if (nominal) {
    DXFOverlay_PassFailFiles().loadForDrawing(owner, path, drawing);
    DXFOverlay_PrepareDrawing();
  }
  DXFOverlay_ClearAutoAlignRunning();
  DXFOverlay_SetLoadingDrawing(0);
  // This comes last because the check needs the drawing in its final placement.
  if (nominal && show && result == 0 && !programRuns) TellWhenTooSmallToSee(drawing);
  return result;
}

}  // namespace app

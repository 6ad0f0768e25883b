// The two files that describe the capture device between runs:
// "qnZozuza.cfg" (device type, cameras, analog standard and input, PIXCI
// serial flags, capture-device numbers and crossbar inputs) and
// "qnZoZuza.dxs" (stream format and property block of all nine slots).
// The parsers work on text so that tests and the fuzz target need no
// dialogs; the file forms read the root folder and report through the
// message-box service.
#pragma once

#include <string>
#include <string_view>

#include "acquisition/state.h"
#include "platform/window.h"

namespace app {

// Keyword and display name of a device type; " - - - " for an unknown one.
const char* Acquisition_GetDeviceTypeName(int type);
const char* Acquisition_DeviceTypeKeyword(int type);  // null for an unknown type

int Acquisition_IsDirectXDevice(int type);
int Acquisition_IsPixciDevice(int type);
int Acquisition_IsPixciDeviceActive(int type);
int Acquisition_IsMultiCameraDevice(int type);
inline bool Acquisition_IsAnalogDevice(int type) { return type == 0 || type == 3 || type == 4 || type == 5; }

// Parses the text of "qnZozuza.cfg" into the state's configuration. true:
// configured; false: the file is malformed (fields read before the fault
// keep their new values, the dialogs start from them). A camera count
// outside 1-9 counts as malformed: it would index past every table.
bool Acquisition_ParseVideoConfig(std::string_view text, AcquisitionState& state);
std::string Acquisition_FormatVideoConfig(const AcquisitionState& state);

// Parses "qnZoZuza.dxs": true when all nine slots were read; a missing
// line stops the read, the slots read until then stay.
bool Acquisition_ParseStreamFormats(std::string_view text, AcquisitionState& state);
std::string Acquisition_FormatStreamFormats(const AcquisitionState& state);

// The file forms. Read: 1 configured, 0 not (the dialogs were cancelled).
int Acquisition_ReadVideoConfig();
void Acquisition_WriteVideoConfig(plat::Window* owner);
int Acquisition_ReadStreamFormats();
int Acquisition_WriteStreamFormats(plat::Window* owner);

// The dialog chain that asks for the configuration (dialogs.cpp): 1 done, 0
// cancelled.
int Acquisition_ShowConfigurationDialogs(plat::Window* owner);
int Acquisition_ShowPixciInitialMessage(plat::Window* owner, int type);

}  // namespace app

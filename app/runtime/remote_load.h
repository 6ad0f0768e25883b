// Program loads asked for from outside the window: by a remote
// communication peer (command 3328) and by the station's input monitoring
// (command 3329). The requester stores the path first and reads the result
// and the done flag afterwards.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// source 0: remote communication, 1: input monitoring.
void ProgTbx_SetRemoteLoadPath(int source, const std::string& path);
// Loads the stored path; refused (result 0) while a program runs and, for
// a peer's path, unless it names a file inside the Programs folder.
void ProgTbx_RemoteLoad(plat::Window* owner, int source);
int ProgTbx_RemoteLoadResult(int source);
int ProgTbx_RemoteLoadDone(int source);
void ProgTbx_ClearRemoteLoad(int source);

// The path a peer may load: inside `programsFolder`, no ".." component;
// "" when refused. A relative name is taken inside the folder.
std::string ProgTbx_PeerProgramPath(const std::string& name, const std::string& programsFolder);
// The file `path` names with every link followed, when that lies inside the
// folder (itself resolved the same way); "" when it does not, or when
// either does not exist. A text check alone lets a link inside the folder
// lead anywhere.
std::string ProgTbx_ResolvedInsideFolder(const std::string& path, const std::string& folder);

// Gives remote program communication its program hooks (remote_hooks.cpp):
// the peer's loads and runs show no box.
void ProgTbx_RegisterRemoteHooks();
// Gives the Overlay Toolbox what its ".PRG" ancillary files need
// (overlay_toolbox_hooks.cpp): the run state, the unsaved program, Save
// As, the load through the window and the run after it.
void ProgTbx_RegisterOverlayToolboxHooks();

}  // namespace app

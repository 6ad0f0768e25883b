// The remote-communication settings file "qnZoZuza.rpc" of the root folder:
// the settings header, then one value a line (enabled, transport, COM port,
// line settings, TCP port, bind address, status replies, error replies,
// heartbeat seconds, the seven reply keywords). Lines the file does not
// have take the defaults, so the header and "0" mean disabled.
#pragma once

#include <string>
#include <string_view>

#include "io/remote_protocol.h"
#include "platform/window.h"

namespace app {

inline constexpr char kRemoteSettingsFile[] = "qnZoZuza.rpc";
inline constexpr int kRemoteDefaultTcpPort = 44965;
// Heartbeats further apart than a day are no heartbeat.
inline constexpr int kRemoteHeartbeatLimit = 86400;

enum RemoteTransport { kRemoteSerial = 0, kRemoteTcp = 1 };

struct RemoteSettings {
  float version = 0;
  int enabled = 0;
  int transport = kRemoteTcp;
  int comPort = 1;
  std::string lineSettings = "9600,n,8,1";
  int tcpPort = kRemoteDefaultTcpPort;
  // Only the loopback address unless the operator names another.
  std::string bindAddress = "127.0.0.1";
  int statusReplies = 1;
  int errorReplies = 1;
  int heartbeatSeconds = 0;
  RemoteKeywords keywords = RemoteProtocol_DefaultKeywords();
};

// False with the reason for a text that is not such a file or holds a
// value out of its range; a keyword must be a word of 1 to 63 printable
// characters without blanks.
bool RemoteSettings_Parse(std::string_view text, RemoteSettings* settings, std::string* error);
// The value lines (CR LF ended), for the settings writer.
std::string RemoteSettings_Encode(const RemoteSettings& settings);
// Why `settings` cannot be used ("" when it can): the same checks as the
// reader's, for the dialog.
std::string RemoteSettings_Check(const RemoteSettings& settings);

// The settings dialog on `settings`; true with the fields taken on OK.
bool RemoteSettings_ShowDialog(plat::Window* owner, RemoteSettings* settings);

}  // namespace app

// The remote-communication settings file "qnZoZuza.rpc": whatever it holds,
// settings that read pass the dialog's checks and write back to a file that
// reads the same; a file that does not read says why.
#include <string>

#include "fuzz_target.h"
#include "io/remote_settings.h"

QN_FUZZ_TARGET(remote_settings) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::RemoteSettings settings;
  std::string error;
  if (!app::RemoteSettings_Parse(text, &settings, &error)) {
    QN_FUZZ_CHECK(!error.empty());
    return 0;
  }
  QN_FUZZ_CHECK(app::RemoteSettings_Check(settings).empty());
  const std::string again = "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n" +
                            app::RemoteSettings_Encode(settings);
  app::RemoteSettings reread;
  QN_FUZZ_CHECK(app::RemoteSettings_Parse(again, &reread, &error));
  QN_FUZZ_CHECK(app::RemoteSettings_Encode(reread) == app::RemoteSettings_Encode(settings));
  return 0;
}

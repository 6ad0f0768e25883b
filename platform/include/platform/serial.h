// Serial ports by their "COMn" names, on termios.
//
// "COM1".."COMn" (any letter case, optionally written "\\.\COMn") name the
// device /dev/ttyS<n-1> unless the environment variable QN_COM<n> gives
// another path for that port (a USB adapter, or a pseudo-terminal in tests).
// A name holding a '/' is taken as a device path itself.
//
// A port is opened raw: no echo, no line editing, no flow control, no
// translation of CR or LF. Only one open handle per device at a time, so a
// port held by another program is reported as in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace plat {

// Device path for a port name; an error for a name that is no port name.
Result<std::string> SerialDevicePath(const std::string& name);

// Line settings from a text such as "9600,n,8,1": baud rate (one of the
// standard rates, 50 to 4000000), parity letter n(one), e(ven), o(dd),
// m(ark) or s(pace), data bits 5 to 8, stop bits 1, 1.5 or 2. termios has
// no 1.5 stop bits; "1.5" gives 2, as a UART does with 6 to 8 data bits.
struct SerialLineSettings {
  int baud = 9600;
  char parity = 'n';  // lower case
  int dataBits = 8;
  int stopBits = 1;   // 1 or 2 (1.5 is stored as 2)
};
Result<SerialLineSettings> ParseSerialSettings(std::string_view text);

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort() { Close(); }
  SerialPort(SerialPort&& other) noexcept;
  SerialPort& operator=(SerialPort&& other) noexcept;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the port and applies the line settings. Errors name the port and
  // its device.
  Outcome Open(const std::string& name, std::string_view settings);
  void Close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  const std::string& devicePath() const { return device_; }

  Outcome Configure(std::string_view settings);

  // The bytes that stop the controller on this port, sent if the process
  // crashes while the port is open (platform/crash_stop.h); forgotten when
  // it closes.
  Outcome SetStopOnCrash(std::string_view bytes);

  // Read: 0 returns at once with what has already arrived; otherwise a read
  // waits until it has all the bytes asked for or the time has passed, and
  // returns what it has. Write: 0 means not timed; otherwise a write returns
  // what it could send within the time.
  void SetTimeouts(uint32_t readTotalMs, uint32_t writeTotalMs);
  uint32_t readTimeout() const { return readTimeoutMs_; }

  // Bytes read (0 when nothing arrived in time); an error when the device
  // fails or is gone.
  Result<size_t> Read(void* buffer, size_t size);
  Result<size_t> Write(const void* data, size_t size);
  Result<size_t> Write(std::string_view text) { return Write(text.data(), text.size()); }

  // Modem control lines. A pseudo-terminal has none; that is an error.
  Outcome SetDtr(bool raised);
  Outcome SetRts(bool raised);
  // Discards what is waiting in both directions.
  Outcome Flush();

 private:
  Outcome Fail(const std::string& what, int code) const;
  Outcome SetLine(int line, const char* lineName, bool raised);

  int fd_ = -1;
  std::string name_;
  std::string device_;
  uint32_t readTimeoutMs_ = 0;
  uint32_t writeTimeoutMs_ = 0;
};

}  // namespace plat

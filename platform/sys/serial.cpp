// Serial ports on termios, opened by "COMn" names.
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/crash_stop.h"
#include "platform/numbers.h"
#include "sys_error.h"

namespace plat {
namespace {

// Drives a serial port through termios, with poll() doing the waiting. Open checks the settings
// text and the port name, opens and locks the device, then has Configure apply the settings to the
// descriptor in fd_. Read and Write loop over non-blocking calls until the count is reached or the
// total time set by SetTimeouts runs out. Close undoes what Open and SetStopOnCrash set up, and an
// fd_ of -1 marks a closed port that the other operations refuse.
struct BaudRate {
  int rate;
  speed_t code;
};

// ParseSerialSettings refuses a rate that is not listed here, so supporting another one means
// adding its pair.
constexpr BaudRate kBaudRates[] = {
    {50, B50},         {75, B75},           {110, B110},         {134, B134},
    {150, B150},       {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},     {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// Leaves *code unwritten when the rate is not in the table.
bool BaudCode(int rate, speed_t* code) {
  for (const BaudRate& b : kBaudRates) {
    if (b.rate == rate) {
      *code = b.code;
      return true;
    }
  }
  return false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool ParseInt(std::string_view s, int* value) {
  s = Trim(s);
  // Nine digits at most keep v within 999,999,999, which fits an int, so the sum below cannot
  // overflow.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    // Signs are refused as well, so a result is zero or more.
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

using Clock = std::chrono::steady_clock;

// Milliseconds left before the deadline, for poll(): never negative.
int MillisecondsLeft(Clock::time_point deadline) {
  // Rounds down, so less than a whole millisecond counts as time up.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
}

}  // namespace

// Maps a port name to a device path. A name with a slash is taken as a path already; otherwise
// "COM3", in any letter case, becomes /dev/ttyS2 unless the environment variable QN_COM3 names
// another device.
Result<std::string> SerialDevicePath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  std::string_view rest = name;
  if (rest.substr(0, 4) == "\\\\.\\") rest.remove_prefix(4);
  // Compares over the length of `a`, so `b` must be upper case and at least as long.
  auto noCase = [](std::string_view a, const char* b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
  };
  int number = 0;
  // A leading zero is refused, so COM01 is no second name for COM1. ParseInt trims blanks itself,
  // hence the separate size check that turns away "COM1 " with a blank at the end.
  if (rest.size() < 4 || !noCase(rest.substr(0, 3), "COM") || rest[3] == '0' ||
      !ParseInt(rest.substr(3), &number) || number < 1 || rest.size() != Trim(rest).size())
    return Result<std::string>::Fail("\"" + name + "\" is not a serial port name (COM1, COM2, ...)");
  std::string variable = "QN_COM" + std::to_string(number);
  // A variable that is set but empty counts as not set.
  if (const char* override = std::getenv(variable.c_str()); override && *override) return std::string(override);
  return "/dev/ttyS" + std::to_string(number - 1);
}

// Reads text such as "9600,n,8,1" into baud 9600, parity 'n', 8 data bits and 1 stop bit. Blanks
// around a field are ignored, and all four fields must be there.
Result<SerialLineSettings> ParseSerialSettings(std::string_view text) {
  auto bad = [&](const std::string& why) {
    return Result<SerialLineSettings>::Fail("bad serial line settings \"" + std::string(text) + "\": " + why);
  };
  std::string_view fields[4];
  size_t count = 0;
  std::string_view rest = text;
  for (;;) {
    size_t comma = rest.find(',');
    // Checked before the store: a fifth field would land past the end of the array.
    if (count == 4) return bad("expected baud,parity,data bits,stop bits");
    // With no comma left, `comma` is npos and substr takes the whole rest as the last field.
    fields[count++] = Trim(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (count != 4) return bad("expected baud,parity,data bits,stop bits");

  SerialLineSettings s;
  speed_t code;
  if (!ParseInt(fields[0], &s.baud)) return bad("the baud rate is not a number");
  // The code is looked up just to test the rate; Configure looks it up again when it applies it.
  if (!BaudCode(s.baud, &code)) return bad("unsupported baud rate " + std::string(fields[0]));
  if (fields[1].size() != 1) return bad("the parity must be one of n, e, o, m, s");
  s.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(fields[1][0])));
  if (std::string_view("neoms").find(s.parity) == std::string_view::npos)
    return bad("the parity must be one of n, e, o, m, s");
  if (!ParseInt(fields[2], &s.dataBits) || s.dataBits < 5 || s.dataBits > 8)
    return bad("the data bits must be 5, 6, 7 or 8");
  std::optional<double> stop = ParseDouble(fields[3]);
  // An empty optional equals none of these values, so text that is no number falls through to the
  // error.
  if (stop == 1.0)
    s.stopBits = 1;
  else if (stop == 1.5 || stop == 2.0)
    s.stopBits = 2;
  else
    return bad("the stop bits must be 1, 1.5 or 2");
  return s;
}

// Leaves `other` with -1, so the descriptor has one owner and is closed once.
SerialPort::SerialPort(SerialPort&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      device_(std::move(other.device_)),
      readTimeoutMs_(other.readTimeoutMs_),
      writeTimeoutMs_(other.writeTimeoutMs_) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
  if (this != &other) {
    // The port held so far must be released before fd_ is overwritten, or its descriptor and lock
    // would stay behind.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    device_ = std::move(other.device_);
    readTimeoutMs_ = other.readTimeoutMs_;
    writeTimeoutMs_ = other.writeTimeoutMs_;
  }
  return *this;
}

// Uses name_ and device_, so Open sets both before its first call of this.
Outcome SerialPort::Fail(const std::string& what, int code) const {
  return Outcome::Fail(what + " serial port " + name_ + " (" + device_ + "): " + detail::ErrnoText(code));
}

Outcome SerialPort::Open(const std::string& name, std::string_view settings) {
  // Whatever was open is closed first, so a failed Open leaves the port closed, not on the earlier
  // device.
  Close();
  Result<SerialLineSettings> line = ParseSerialSettings(settings);
  if (!line) return Outcome::Fail("cannot open serial port " + name + ": " + line.error());
  Result<std::string> device = SerialDevicePath(name);
  if (!device) return Outcome::Fail("cannot open serial port: " + device.error());
  name_ = name;
  device_ = device.value();

  // O_NONBLOCK keeps open() from waiting for a carrier and lets Read and Write keep their time
  // limits. O_NOCTTY stops the line from becoming the controlling terminal. O_CLOEXEC keeps the
  // descriptor, and the lock that goes with it, out of started programs.
  int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail("cannot open", errno);
  if (!::isatty(fd)) {
    ::close(fd);
    return Outcome::Fail("cannot open serial port " + name_ + " (" + device_ + "): not a serial device");
  }
  // Not shared: a second open, from this or another program, is refused.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved because close() may change errno.
    int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK)
      return Outcome::Fail("cannot open serial port " + name_ + " (" + device_ + "): it is in use");
    return Fail("cannot lock", code);
  }
  ::ioctl(fd, TIOCEXCL);  // also keeps out programs that do not take the lock
  // Set before Configure, which works on fd_; if that fails, Close gives back the descriptor and
  // the lock.
  fd_ = fd;
  Outcome configured = Configure(settings);
  if (!configured) {
    Close();
    return configured;
  }
  return {};
}

void SerialPort::Close() {
  if (fd_ >= 0) {
    // Must come before close(): the system may give the same number to the next file opened, and
    // the stop bytes would then belong to the wrong descriptor.
    detail::ClearCrashStop(fd_);
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // also drops the lock
  }
  fd_ = -1;
}

// Ties the bytes to the open descriptor, so this is called after Open and again after each
// reopening, as Close clears them.
Outcome SerialPort::SetStopOnCrash(std::string_view bytes) {
  if (fd_ < 0) return Outcome::Fail("serial port " + name_ + " is not open");
  if (!detail::SetCrashStop(fd_, bytes)) return Outcome::Fail("no room for the stop of serial port " + name_);
  return {};
}

// May be called again on an open port: it starts from the device's current settings and replaces
// the ones it manages.
Outcome SerialPort::Configure(std::string_view settings) {
  if (fd_ < 0) return Outcome::Fail("serial port " + name_ + " is not open");
  Result<SerialLineSettings> line = ParseSerialSettings(settings);
  if (!line) return Outcome::Fail("cannot configure serial port " + name_ + ": " + line.error());
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return Fail("cannot read the settings of", errno);
  ::cfmakeraw(&t);
  speed_t code = B9600;
  BaudCode(line->baud, &code);
  ::cfsetispeed(&t, code);
  ::cfsetospeed(&t, code);
  // Bits from earlier settings are still in t, so size, parity and stop bits are cleared before
  // new ones are set. Clearing CRTSCTS turns hardware flow control off.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem status lines, so a device without a carrier signal works; CREAD turns
  // the receiver on.
  t.c_cflag |= CLOCAL | CREAD;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // The parser lets through 5 to 8 only, so the index runs from 0 to 3; 8 data bits pick CS8.
  t.c_cflag |= kSizes[line->dataBits - 5];
  switch (line->parity) {
    case 'e': t.c_cflag |= PARENB; break;
    case 'o': t.c_cflag |= PARENB | PARODD; break;
    // With CMSPAR the parity bit is constant: 1 (mark) with PARODD, 0 (space) without it.
    case 'm': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 's': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (line->stopBits == 2) t.c_cflag |= CSTOPB;
  // With software flow control off, the XON and XOFF characters pass as plain data.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With both values 0 a read returns at once with what is there; Read does its waiting in poll().
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) return Fail("cannot apply the settings to", errno);
  return {};
}

// Each limit covers a whole call, not one byte. Zero differs by direction: Read then takes what
// has arrived and returns, Write waits without a limit.
void SerialPort::SetTimeouts(uint32_t readTotalMs, uint32_t writeTotalMs) {
  readTimeoutMs_ = readTotalMs;
  writeTimeoutMs_ = writeTotalMs;
}

Result<size_t> SerialPort::Read(void* buffer, size_t size) {
  if (fd_ < 0) return Result<size_t>::Fail("serial port " + name_ + " is not open");
  auto* out = static_cast<char*>(buffer);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs_);
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd_, out + got, size - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 means no data yet, just like EAGAIN, and goes on to the wait.
    if (n < 0 && errno != EAGAIN) return Fail("cannot read from", errno);
    int left = MillisecondsLeft(deadline);
    // Running out of time is no error: the caller gets the bytes so far, perhaps 0, and must
    // compare the count with `size`.
    if (left == 0) break;
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, left);
    if (ready < 0 && errno != EINTR) return Fail("cannot wait on", errno);
    // While POLLIN is still set, the loop goes back to read() so that waiting bytes are taken
    // before the lost line is reported.
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN))
      return Fail("lost the line of", EIO);
  }
  return got;
}

Result<size_t> SerialPort::Write(const void* data, size_t size) {
  if (fd_ < 0) return Result<size_t>::Fail("serial port " + name_ + " is not open");
  const auto* in = static_cast<const char*>(data);
  const bool timed = writeTimeoutMs_ != 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(writeTimeoutMs_);
  size_t sent = 0;
  while (sent < size) {
    ssize_t n = ::write(fd_, in + sent, size - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return Fail("cannot write to", errno);
    // Without a limit poll() gets -1 and waits until the line takes more, so the check for 0 below
    // applies to timed writes alone.
    int left = timed ? MillisecondsLeft(deadline) : -1;
    if (left == 0) break;
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, left) < 0 && errno != EINTR) return Fail("cannot wait on", errno);
  }
  // Counts bytes the driver accepted; they may still be on their way out.
  return sent;
}

Outcome SerialPort::SetLine(int line, const char* lineName, bool raised) {
  if (fd_ < 0) return Outcome::Fail("serial port " + name_ + " is not open");
  // These requests change just the lines named in the mask, so setting DTR leaves RTS as it was.
  if (::ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &line) != 0)
    return Fail(std::string("cannot ") + (raised ? "raise " : "drop ") + lineName + " on", errno);
  return {};
}

Outcome SerialPort::SetDtr(bool raised) { return SetLine(TIOCM_DTR, "DTR", raised); }
Outcome SerialPort::SetRts(bool raised) { return SetLine(TIOCM_RTS, "RTS", raised); }

Outcome SerialPort::Flush() {
  if (fd_ < 0) return Outcome::Fail("serial port " + name_ + " is not open");
  // Throws away input not yet read and output not yet sent; it does not wait for the output to go
  // out.
  if (::tcflush(fd_, TCIOFLUSH) != 0) return Fail("cannot flush", errno);
  return {};
}

}  // namespace plat

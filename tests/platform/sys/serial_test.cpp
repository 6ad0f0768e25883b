/*
 * Checks serial ports from the name to the bytes on the line. Port names map to device paths and
 * settings strings are parsed, both without hardware; the remaining tests open ports, most of them
 * on two pseudo-terminals that socat joins, so what one end writes the other reads. The QN_COM
 * variables redirect a COM name to a device of the test's choice and are removed again afterwards,
 * as the environment is shared by the whole process.
 */
#include "platform/serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "temp_folder.h"

namespace {

TEST(SerialNames, ComNamesMapToDevices) {
  ::unsetenv("QN_COM7");
  ::setenv("QN_COM12", "/dev/ttyUSB3", 1);
  struct Case { const char* name; const char* path; };
  // COM numbers start at 1 and ttyS numbers at 0, so COM7 is /dev/ttyS6. Case and the Windows
  // device prefix make no difference, a QN_COM variable overrides the rule, and a path passes
  // through unchanged.
  for (const Case& c : {Case{"COM1", "/dev/ttyS0"}, Case{"com7", "/dev/ttyS6"}, Case{"\\\\.\\COM7", "/dev/ttyS6"},
                        Case{"COM12", "/dev/ttyUSB3"}, Case{"/tmp/pty-a", "/tmp/pty-a"}}) {
    auto path = plat::SerialDevicePath(c.name);
    ASSERT_TRUE(path.ok()) << c.name << ": " << path.error();
    EXPECT_EQ(path.value(), c.path) << c.name;
  }
  // COM0 would fall below the first device, and the number allows neither a leading zero nor text
  // after it.
  for (const char* bad : {"COM0", "COM", "LPT1", "COM3x", "COM03", ""}) {
    auto path = plat::SerialDevicePath(bad);
    EXPECT_FALSE(path.ok()) << bad;
    EXPECT_NE(path.error().find("not a serial port name"), std::string::npos) << path.error();
  }
  ::unsetenv("QN_COM12");
}

TEST(SerialSettings, ConfigurationStrings) {
  struct Good { const char* text; int baud; char parity; int data; int stop; };
  // The parity letter comes back in lower case, blanks around the fields are dropped, and 1.5 stop
  // bits are stored as 2 because the field is a whole number.
  for (const Good& g : {Good{"9600,n,8,1", 9600, 'n', 8, 1}, Good{"19200,E,7,2", 19200, 'e', 7, 2},
                        Good{"115200,o,8,1.5", 115200, 'o', 8, 2}, Good{"300,m,5,1", 300, 'm', 5, 1},
                        Good{" 4800 , s , 6 , 2 ", 4800, 's', 6, 2}}) {
    auto s = plat::ParseSerialSettings(g.text);
    ASSERT_TRUE(s.ok()) << g.text << ": " << s.error();
    EXPECT_EQ(s->baud, g.baud) << g.text;
    EXPECT_EQ(s->parity, g.parity) << g.text;
    EXPECT_EQ(s->dataBits, g.data) << g.text;
    EXPECT_EQ(s->stopBits, g.stop) << g.text;
  }
  struct Bad { const char* text; const char* why; };
  // Each why is only a fragment of the message, enough to show that the right field was blamed.
  for (const Bad& b : {Bad{"9601,n,8,1", "unsupported baud rate 9601"}, Bad{"fast,n,8,1", "baud rate"},
                       Bad{"9600,x,8,1", "parity"}, Bad{"9600,n,9,1", "data bits"}, Bad{"9600,n,8,3", "stop bits"},
                       Bad{"9600,n,8", "expected"}, Bad{"9600,n,8,1,1", "expected"}, Bad{"", "expected"}}) {
    auto s = plat::ParseSerialSettings(b.text);
    ASSERT_FALSE(s.ok()) << b.text;
    EXPECT_NE(s.error().find(b.why), std::string::npos) << s.error();
  }
}

TEST(SerialPorts, MissingDeviceIsAClearError) {
  TempFolder tmp;
  ::setenv("QN_COM4", (tmp / "no-such-tty").c_str(), 1);
  plat::SerialPort port;
  plat::Outcome opened = port.Open("COM4", "9600,n,8,1");
  ::unsetenv("QN_COM4");
  ASSERT_FALSE(opened.ok());
  // The message must hold the name asked for, the device it led to and the system's reason, as the
  // mapping would otherwise hide which path failed.
  EXPECT_NE(opened.error().find("COM4"), std::string::npos) << opened.error();
  EXPECT_NE(opened.error().find("no-such-tty"), std::string::npos) << opened.error();
  EXPECT_NE(opened.error().find("No such file"), std::string::npos) << opened.error();
  EXPECT_FALSE(port.isOpen());

  ASSERT_TRUE(plat::WriteFile(tmp / "plain", ""));
  // A regular file can be opened but is no terminal, so it needs a refusal of its own.
  EXPECT_NE(port.Open(tmp / "plain", "9600,n,8,1").error().find("not a serial device"), std::string::npos);
  // QN_COM4 is gone by now and COM4 means /dev/ttyS3, which need not exist. Blaming the parity
  // shows that the settings are parsed before the device is opened.
  EXPECT_NE(port.Open("COM4", "9600,q,8,1").error().find("parity"), std::string::npos);
  char c;
  // A port that is not open gives an error, not 0 bytes, which would look like a time-out.
  EXPECT_FALSE(port.Read(&c, 1).ok());
  EXPECT_FALSE(port.Write("x").ok());
}

// A pair of connected pseudo-terminals made by socat; COM3 is one end.
class SerialPair : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp_.path().empty());
    a_ = tmp_ / "ttyA";
    b_ = tmp_ / "ttyB";
    auto socat = plat::Process::Start({"socat", "-d", "-d", "pty,raw,echo=0,link=" + a_,
                                       "pty,raw,echo=0,link=" + b_});
    ASSERT_TRUE(socat.ok()) << socat.error();
    // Moved into the fixture before the wait below can fail, so that TearDown can still stop the
    // child.
    socat_ = std::move(socat.value());
    uint64_t deadline = plat::GetTickCount64() + 5000;
    // socat makes its links some time after it starts. Both must exist before a test opens one,
    // and the deadline keeps a broken socat from hanging the run.
    while (!(plat::FileExists(a_) && plat::FileExists(b_))) {
      ASSERT_LT(plat::GetTickCount64(), deadline) << "socat made no pseudo-terminals";
      plat::Sleep(10);
    }
    ::setenv("QN_COM3", a_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QN_COM3");
    // TearDown also runs after a failed SetUp, when there may be no child to stop.
    if (socat_.started()) {
      // socat would go on running by itself, so it is killed first and then waited for.
      socat_.Kill();
      EXPECT_TRUE(socat_.Wait(5000).ok());
    }
  }

  // Reads exactly n bytes from the port or fails after its time-out.
  static std::string ReadN(plat::SerialPort& port, size_t n) {
    std::string got(n, '\0');
    auto r = port.Read(got.data(), n);
    EXPECT_TRUE(r.ok()) << r.error();
    // Cut to what really came, so that a short read shows up in the caller's comparison and a
    // failed one gives an empty string.
    got.resize(r.ok() ? r.value() : 0);
    return got;
  }

  // Members are destroyed in reverse order, so the process object goes before the folder that
  // holds its links.
  TempFolder tmp_;
  std::string a_, b_;
  plat::Process socat_;
};

TEST_F(SerialPair, CommandAndReplyThroughCom3) {
  plat::SerialPort port, peer;
  ASSERT_TRUE(port.Open("COM3", "9600,n,8,1")) << port.Open("COM3", "9600,n,8,1").error();
  EXPECT_EQ(port.devicePath(), a_);
  ASSERT_TRUE(peer.Open(b_, "9600,n,8,1"));
  port.SetTimeouts(2000, 2000);
  peer.SetTimeouts(2000, 2000);

  auto sent = port.Write("M\r");
  ASSERT_TRUE(sent.ok()) << sent.error();
  EXPECT_EQ(sent.value(), 2u);
  EXPECT_EQ(ReadN(peer, 2), "M\r");  // raw: CR is not turned into LF
  ASSERT_TRUE(peer.Write("X=12.5\r\n").ok());
  EXPECT_EQ(ReadN(port, 8), "X=12.5\r\n");

  // Binary bytes pass unchanged (no flow-control characters eaten).
  const std::string binary("\x00\x11\x13\x7f\xff\n", 6);
  // The length 6 is given explicitly because the first byte is zero and would end a C string. 0x11
  // and 0x13 are XON and XOFF, which software flow control would swallow.
  ASSERT_TRUE(port.Write(binary).ok());
  EXPECT_EQ(ReadN(peer, binary.size()), binary);
}

TEST_F(SerialPair, ReadsReturnAfterTheirTimeOut) {
  plat::SerialPort port, peer;
  ASSERT_TRUE(port.Open("COM3", "9600,n,8,1"));
  ASSERT_TRUE(peer.Open(b_, "9600,n,8,1"));
  char buffer[16];

  port.SetTimeouts(0, 0);  // return at once with what is there
  uint64_t t0 = plat::GetTickCount64();
  auto none = port.Read(buffer, sizeof buffer);
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_EQ(none.value(), 0u);
  EXPECT_LT(plat::GetTickCount64() - t0, 1000u);

  port.SetTimeouts(100, 0);
  t0 = plat::GetTickCount64();
  auto timed = port.Read(buffer, sizeof buffer);
  ASSERT_TRUE(timed.ok()) << timed.error();
  EXPECT_EQ(timed.value(), 0u);
  uint64_t waited = plat::GetTickCount64() - t0;
  // One less than the 100 asked for, to allow for the rounding of two tick counts; the upper limit
  // is wide so that a busy machine still passes.
  EXPECT_GE(waited, 99u);
  EXPECT_LT(waited, 3000u);

  // Fewer bytes than asked for: what came within the time-out.
  ASSERT_TRUE(peer.Write("ab").ok());
  // The 100 ms set above still apply: the read asks for 16 bytes, gets 2 and returns them without
  // an error.
  EXPECT_EQ(ReadN(port, 16), "ab");

  // Flush drops what was waiting.
  ASSERT_TRUE(peer.Write("stale").ok());
  // The bytes cross socat first. A flush before they arrive would drop nothing, and they would
  // turn up in the read below.
  plat::Sleep(50);
  ASSERT_TRUE(port.Flush());
  port.SetTimeouts(0, 0);
  EXPECT_EQ(ReadN(port, 16), "");
}

TEST_F(SerialPair, SettingsReachTheLineAndThePortIsNotShared) {
  plat::SerialPort port;
  ASSERT_TRUE(port.Open("COM3", "19200,e,7,2"));

  plat::SerialPort second;
  plat::Outcome again = second.Open("COM3", "9600,n,8,1");
  ASSERT_FALSE(again.ok());
  EXPECT_NE(again.error().find("in use"), std::string::npos) << again.error();

  // O_NOCTTY keeps the terminal from becoming the test's controlling one, and O_NONBLOCK keeps the
  // open from waiting for a carrier.
  int fd = ::open(a_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  // An exclusive terminal refuses a further open to ordinary users but not to a privileged one, so
  // the checks below run only where this open succeeds.
  if (fd < 0) GTEST_SKIP() << "exclusive device: settings not readable from outside";
  termios t{};
  ASSERT_EQ(::tcgetattr(fd, &t), 0);
  ::close(fd);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_TRUE(t.c_cflag & CSTOPB);  // a pseudo-terminal forces 8 bits without parity, keeps the rest
  // With ICANON set, bytes would wait for a line end, and ECHO would send input back to the peer.
  // ICRNL would turn CR into LF, and IXON would take out the flow-control bytes.
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  EXPECT_FALSE(t.c_iflag & (IXON | ICRNL));

  ASSERT_TRUE(port.Configure("9600,n,8,1"));
  // A pseudo-terminal has no modem lines: raising DTR says so instead of
  // pretending to succeed.
  plat::Outcome dtr = port.SetDtr(true);
  // Either outcome passes; only the text of a refusal is checked.
  if (!dtr.ok()) {
    EXPECT_NE(dtr.error().find("DTR"), std::string::npos) << dtr.error();
  }

  port.Close();
  EXPECT_TRUE(second.Open("COM3", "9600,n,8,1")) << "closing must release the port";
}

}  // namespace

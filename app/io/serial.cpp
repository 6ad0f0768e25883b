// One-line serial exchanges.
#include "io/serial.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/msgbox.h"
#include "platform/clock.h"

namespace app {
namespace {

int Fail(plat::Window* owner, const char* what, const char* portName, int showErrors) {
  if (showErrors) {
    std::string text = std::string(what) + " " + (portName ? portName : "");
    App_MessageBox(owner, text.c_str(), "Serial Communication Error", 0);
  }
  return 0;
}

// Reads what is waiting until nothing is left, at most 64 KiB: a device that
// never stops talking cannot hold the exchange. A port that fails here
// fails the write that follows, which says so.
void DiscardInput(plat::SerialPort& port) {
  char scratch[512];
  for (size_t dropped = 0; dropped < 64 * 1024;) {
    auto read = port.Read(scratch, sizeof scratch);
    if (!read || *read == 0) return;
    dropped += *read;
  }
}

// How a reply that is due ends, for the exchanges that know it: a line
// that begins with `echo` and ends with any one of `terminators`.
struct ReplyEnd {
  std::string_view terminators;
  std::string_view echo;
  int limitMs;
};

// Where this exchange's answer starts in what has arrived: the first ended
// line that begins with the echo. Lines before it answer earlier commands
// whose replies came late. npos while there is none.
size_t AnswerStart(std::string_view got, const ReplyEnd& end) {
  for (size_t line = 0; line < got.size();) {
    const size_t stop = got.find_first_of(end.terminators, line);
    if (stop == std::string_view::npos) break;
    if (got.compare(line, end.echo.size(), end.echo) == 0) return line;
    line = stop + 1;
  }
  return std::string_view::npos;
}

int Exchange(plat::Window* owner, plat::SerialPort* port, const char* command, char* reply, size_t replySize,
             int delayMs, const ReplyEnd* end, const char* portName, int showErrors) {
  if (reply && replySize > 0) reply[0] = '\0';
  if (!port || !port->isOpen() || !command) return Fail(owner, "Error writing to", portName, showErrors);
  // Bounded both ways: a stalled receiver cannot hold the caller, and the
  // reply is what has arrived once the delay is over (and, for a reply
  // whose end is known, at most until the limit).
  port->SetTimeouts(0, 1000);
  // A reply left over from an earlier exchange must not pass for this one.
  // Only input is dropped: a flush of both directions would also drop what
  // the previous exchange wrote and the line has not yet sent.
  DiscardInput(*port);
  const std::string_view text(command);
  auto written = port->Write(text);
  if (!written || *written != text.size()) return Fail(owner, "Error writing to", portName, showErrors);
  const uint64_t sent = plat::GetTickCount64();
  if (delayMs > 0) plat::Sleep(static_cast<uint32_t>(delayMs));
  if (!reply || replySize == 0) return 1;
  const size_t room = replySize - 1;
  // A failed read leaves no part of a reply behind.
  auto readFailed = [&] {
    reply[0] = '\0';
    return Fail(owner, "Error reading from", portName, showErrors);
  };
  auto read = port->Read(reply, room);
  if (!read) return readFailed();
  size_t got = *read;
  // A reply still short of its end is awaited byte by byte up to the limit.
  // Each pass adds a byte or waits out the time left, so the loop ends when
  // the reply is whole, the buffer full or the time over.
  constexpr size_t kNone = std::string_view::npos;
  while (end && got < room && AnswerStart(std::string_view(reply, got), *end) == kNone) {
    const uint64_t elapsed = plat::GetTickCount64() - sent;
    if (elapsed >= static_cast<uint64_t>(end->limitMs)) break;
    port->SetTimeouts(static_cast<uint32_t>(static_cast<uint64_t>(end->limitMs) - elapsed), 1000);
    auto first = port->Read(reply + got, 1);
    port->SetTimeouts(0, 1000);
    if (!first) return readFailed();
    // A read may time out a little early: the clock above decides.
    if (*first == 0) continue;
    got += *first;
    auto rest = port->Read(reply + got, room - got);
    if (!rest) return readFailed();
    got += *rest;
  }
  // Without an answer the reply is what has arrived, as the plain exchange
  // gives it.
  if (const size_t answer = end ? AnswerStart(std::string_view(reply, got), *end) : kNone;
      answer != kNone && answer > 0) {
    std::memmove(reply, reply + answer, got - answer);
    got -= answer;
  }
  reply[got] = '\0';
  return 1;
}

}  // namespace

std::string Serial_GetPortName(int port) {
  if (port < 1 || port > 8) port = 1;
  return "COM" + std::to_string(port);
}

int Serial_Transaction(plat::Window* owner, plat::SerialPort* port, const char* command, char* reply,
                       size_t replySize, int delayMs, const char* portName, int showErrors) {
  return Exchange(owner, port, command, reply, replySize, delayMs, nullptr, portName, showErrors);
}

int Serial_TransactionUntil(plat::Window* owner, plat::SerialPort* port, const char* command, char* reply,
                            size_t replySize, int delayMs, char terminator, int limitMs, const char* portName,
                            int showErrors) {
  const ReplyEnd end{std::string_view(&terminator, 1), {}, limitMs};
  return Exchange(owner, port, command, reply, replySize, delayMs, &end, portName, showErrors);
}

int Serial_TransactionLine(plat::Window* owner, plat::SerialPort* port, const char* command, const char* echo,
                           char* reply, size_t replySize, int delayMs, int limitMs, const char* portName,
                           int showErrors) {
  const ReplyEnd end{"\r\n", echo ? echo : "", limitMs};
  return Exchange(owner, port, command, reply, replySize, delayMs, &end, portName, showErrors);
}

}  // namespace app

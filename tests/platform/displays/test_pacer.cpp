// The Pacer on its own: what it answers at each present and poll for the moments that came
// before, as a live display feeds them; when the hold after a change of the buttons ends; when
// a window's updates are sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/displays/pacer.h"
#include "platform/platform.h"

namespace {

using platform::Pace;

// Feeds one letter a moment: 'i' input arrives, 'r' the program reads the mouse, 'z' a pause,
// 'N' a present of a new page, 'P' a present of the same page, 'H' the same present with a
// change of the buttons held back, 'p' a poll, 'd' a button is down from now on, 'u' none is
// (at the start none is). Gives the answer at each present and poll: 'g' go on, 's' settled,
// 'a' await input.
std::string answers(const std::string& moments) {
  platform::Pacer pacer;
  platform::Adapter adapter;
  uint64_t events = 0, changes = 0;
  bool pressed = false;
  std::string out;
  auto letter = [](Pace pace) { return pace == Pace::go_on ? 'g' : pace == Pace::settled ? 's' : 'a'; };
  for (char moment : moments) {
    switch (moment) {
      case 'i':
        ++events;
        break;
      case 'r':
        pacer.at_mouse_read(events, changes);
        break;
      case 'z':
        pacer.at_pause(changes);
        break;
      case 'd':
      case 'u':
        pressed = moment == 'd';
        break;
      case 'N':
        ++adapter.text[0];
        pacer.at_present(changes);
        out += letter(pacer.present_pace(adapter, events, pressed));
        break;
      case 'P':
        pacer.at_present(changes);
        out += letter(pacer.present_pace(adapter, events, pressed));
        break;
      case 'H':
        pacer.at_present(++changes);  // a change that no read has returned
        out += letter(pacer.present_pace(adapter, events, pressed));
        break;
      case 'p':
        pacer.at_poll(changes);
        out += letter(pacer.poll_pace(events));
        break;
      default:
        ADD_FAILURE() << "no moment " << moment;
    }
  }
  return out;
}

TEST(Pacer, SettlesOnAQuietRepeatAndWaitsForMoreInputOnlyWhenTheFrameSawItAll) {
  struct Case {
    const char* name;
    std::string moments, answers;
  };
  const Case cases[] = {
      {"the first page, then the same again", "NP", "gs"},
      {"the same page after a pause", "NPzP", "gsg"},
      {"the same page after input", "NPiP", "gsg"},
      {"a new page without input", "NPN", "gsg"},
      {"input seen at the frame's first read, after a quiet present", "NPirN", "gsa"},
      {"a stream of input, each seen at the first read", "NPirNirN", "gsaa"},
      {"the confirming page after the wait", "NPirNP", "gsas"},
      {"input after the first read", "NPriN", "gsg"},
      {"input before a second read", "NPrirN", "gsg"},
      {"a change of the buttons held back", "NPirH", "gsg"},
      {"a pause in the frame", "NPirzN", "gsg"},
      {"input after a present that was not quiet", "NNirN", "ggg"},
  };
  // A button down throughout: a drag.
  for (const Case& c : cases) EXPECT_EQ(answers("d" + c.moments), c.answers) << c.name;
}

TEST(Pacer, WaitsForMoreInputOnlyWhileAButtonIsDown) {
  struct Case {
    const char* name;
    std::string moments, answers;
  };
  const Case cases[] = {
      {"a pointer moving with no button down", "NPirNirNP", "gsggs"},
      {"a button goes down after the moves", "NPirNPdirN", "gsgsa"},
      {"the button goes up again", "dNPirNuirNP", "gsags"},
  };
  for (const Case& c : cases) EXPECT_EQ(answers(c.moments), c.answers) << c.name;
}

TEST(Pacer, APollingLoopSettlesAfterManyQuietPolls) {
  const std::string polls(64, 'p'), gone_on(64, 'g');
  struct Case {
    const char* name;
    std::string moments, answers;
  };
  const Case cases[] = {
      {"65 quiet polls", polls + "p", gone_on + "s"},
      {"input begins the count anew", polls + "ip", gone_on + "g"},
      {"a pause begins the count anew", polls + "zp", gone_on + "g"},
      {"a present begins the count anew", polls + "Np", gone_on + "gg"},
  };
  for (const Case& c : cases) EXPECT_EQ(answers(c.moments), c.answers) << c.name;
}

// The hold after a change of the buttons, fed the moments after a press, one letter each:
// 'p' a poll, 'r' the first read of the mouse after a present, 'P' a present, 'z' a pause,
// 'k' a wait for a key, 'b' another change of the buttons. Whether it holds at the end.
bool holding_after(const std::string& moments) {
  platform::Pacer pacer;
  uint64_t changes = 1;  // the press
  for (char moment : moments) {
    switch (moment) {
      case 'p':
        pacer.at_poll(changes);
        break;
      case 'r':
        pacer.at_mouse_read(0, changes);
        break;
      case 'P':
        pacer.at_present(changes);
        break;
      case 'z':
        pacer.at_pause(changes);
        break;
      case 'k':
        pacer.at_wait_key(changes);
        break;
      case 'b':
        ++changes;
        break;
      default:
        ADD_FAILURE() << "no moment " << moment;
    }
  }
  return pacer.holding(changes);
}

TEST(PacerHold, EndsOnceAFrameHasSeenTheChangeOrWillNotLook) {
  const std::string polls(platform::Pacer::kHoldPolls, 'p');
  struct Case {
    const char* name;
    std::string moments;
    bool holding;
  };
  const Case cases[] = {
      {"a poll", "p", true},
      {"a present without a read", "P", true},
      {"a second present without a read", "PP", false},
      {"a read, then a present", "rP", false},
      {"a read, then a pause", "rz", false},
      {"a pause without a read", "z", true},
      {"a read alone", "r", true},
      {"a wait for a key", "k", false},
      {"kPolls polls", polls, true},
      {"one poll more", polls + "p", false},
      {"a new change counts its polls anew", polls + "krPb" + polls, true},
      {"a new change counts its presents anew", "PkbP", true},
      {"a read before the change", "krPbP", true},
  };
  for (const Case& c : cases) EXPECT_EQ(holding_after(c.moments), c.holding) << c.name;
}

// The times (ms) at which a window sends when updates are drawn at the times given while input
// streams in, and it sleeps between them and after the last as the windows do: a held update
// is sent by the sleep when it falls due.
std::vector<uint64_t> sends_for(const std::vector<uint64_t>& drawn_at) {
  platform::Pacer pacer;
  std::vector<uint64_t> sends;
  uint64_t slept_at = 0;
  auto sleep_until = [&](std::optional<uint64_t> next) {
    auto due = pacer.ms_to_send(slept_at);
    if (!due || (next && slept_at + *due >= *next)) return;
    EXPECT_TRUE(pacer.send_due(slept_at + *due));
    sends.push_back(slept_at + *due);
    pacer.at_sent(sends.back());
  };
  for (uint64_t at : drawn_at) {
    sleep_until(at);
    if (pacer.at_drawn(at)) {
      sends.push_back(at);
      pacer.at_sent(at);
    }
    slept_at = at;
  }
  sleep_until(std::nullopt);
  return sends;
}

TEST(PacerSend, UpdatesCloserThanTheGapAreGatheredAndNoneWaitsLongerThanTheDelay) {
  struct Case {
    const char* name;
    std::vector<uint64_t> drawn_at, sent_at;
  };
  std::vector<uint64_t> every_ms;
  for (uint64_t at = 0; at <= 40; ++at) every_ms.push_back(at);
  const Case cases[] = {
      // Each held update goes with the next, which the stream brings in time; the last is
      // sent by the sleep after it.
      {"a pointer at 100 moves a second", {0, 10, 20, 30, 40, 50}, {0, 20, 40, 66}},
      {"input slower than the gap", {0, 20, 40}, {0, 20, 40}},
      {"a stream of 1000 a second", every_ms, {0, 16, 32, 49}},
      {"one update soon after another", {0, 5}, {0, 21}},
      {"the first update", {3}, {3}},
  };
  for (const Case& c : cases) EXPECT_EQ(sends_for(c.drawn_at), c.sent_at) << c.name;
}

}  // namespace

// The Pacer on its own: what it answers at each present and poll for the moments that came
// before, as a live display feeds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/displays/pacer.h"
#include "platform/platform.h"

namespace {

using platform::Pace;

// Feeds one letter a moment: 'i' input arrives, 'r' the program reads the mouse, 'z' a pause
// ends, 'N' a present of a new page, 'P' a present of the same page, 'H' the same present
// with a change of the buttons held back, 'p' a poll, 'd' a button is down from now on, 'u'
// none is (at the start none is). Gives the answer at each present and poll: 'g' go on,
// 's' settled, 'a' await input.
std::string answers(const std::string& moments) {
  platform::Pacer pacer;
  platform::Adapter adapter;
  uint64_t events = 0;
  bool pressed = false;
  std::string out;
  auto letter = [](Pace pace) { return pace == Pace::go_on ? 'g' : pace == Pace::settled ? 's' : 'a'; };
  for (char moment : moments) {
    switch (moment) {
      case 'i':
        ++events;
        break;
      case 'r':
        pacer.at_mouse_read(events);
        break;
      case 'z':
        pacer.at_pause();
        break;
      case 'd':
      case 'u':
        pressed = moment == 'd';
        break;
      case 'N':
        ++adapter.text[0];
        out += letter(pacer.at_present(adapter, events, false, pressed));
        break;
      case 'P':
        out += letter(pacer.at_present(adapter, events, false, pressed));
        break;
      case 'H':
        out += letter(pacer.at_present(adapter, events, true, pressed));
        break;
      case 'p':
        out += letter(pacer.at_poll(events));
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

}  // namespace

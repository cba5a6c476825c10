// Key to screen, measured from outside the program: a key sent through XTest to an X window, and
// the time until the window's pixels change, seen as DAMAGE reports whose rectangles are read back
// and compared with what the window showed before. A damage report alone is not enough: a program
// may repaint a part with the same pixels, which is no change a user sees.
//
//   vexil_x11_key_meter (--window ID | --name TEXT) --key KEYSYM [options] time
//     Sends the key COUNT times, each once the window has been still for QUIET ms, and prints the
//     median, 90th percentile and maximum of the time to the first changed pixel, and of the time
//     to the last change before the window is still again.
//   vexil_x11_key_meter (--window ID | --name TEXT) --key KEYSYM [options] hold MS
//     Holds the key down for MS ms with the server's autorepeat on, and counts the key presses the
//     window was sent (the first and its repeats) and those after which its pixels changed before
//     the next one came. Fails when a press saw no change, naming it.
//   vexil_x11_key_meter (--window ID | --name TEXT) --key KEYSYM [options] burst N INTERVAL_MS
//     The same for N presses and releases sent INTERVAL_MS ms apart.
//
// Options: --count N (time: 50), --quiet-ms Q (30), --timeout-ms T (how long a key may take to
// change the window, and the window to be still; 5000).
// The window gets the input focus first. Run with DISPLAY set to the server of the window.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "vexil_x11_key_meter: %s\n", message.c_str());
  std::exit(2);
}

struct Options {
  std::optional<Window> window;
  std::string name;
  std::string key;
  std::string mode = "time";
  int count = 50;
  int quietMs = 30;
  int timeoutMs = 5000;
  int holdMs = 0;
  int burstKeys = 0;
  int intervalMs = 0;
};

int ParseCount(const char* text, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 1000000) {
    Die(std::string("not a count for ") + what + ": " + text);
  }
  return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) Die(std::string(what) + " needs a value");
      return argv[++i];
    };
    if (arg == "--window") {
      const char* text = value("--window");
      char* end = nullptr;
      const unsigned long id = std::strtoul(text, &end, 0);
      if (end == text || *end != '\0' || id == 0) Die(std::string("not a window id: ") + text);
      options.window = static_cast<Window>(id);
    } else if (arg == "--name") {
      options.name = value("--name");
    } else if (arg == "--key") {
      options.key = value("--key");
    } else if (arg == "--count") {
      options.count = ParseCount(value("--count"), "--count");
    } else if (arg == "--quiet-ms") {
      options.quietMs = ParseCount(value("--quiet-ms"), "--quiet-ms");
    } else if (arg == "--timeout-ms") {
      options.timeoutMs = ParseCount(value("--timeout-ms"), "--timeout-ms");
    } else {
      rest.push_back(arg);
    }
  }
  if (!rest.empty()) options.mode = rest[0];
  if (options.mode == "time" && rest.size() == 1) {
  } else if (options.mode == "hold" && rest.size() == 2) {
    options.holdMs = ParseCount(rest[1].c_str(), "hold");
  } else if (options.mode == "burst" && rest.size() == 3) {
    options.burstKeys = ParseCount(rest[1].c_str(), "burst");
    options.intervalMs = ParseCount(rest[2].c_str(), "the interval");
  } else if (!rest.empty() || options.mode != "time") {
    Die("usage: vexil_x11_key_meter (--window ID | --name TEXT) --key KEYSYM [--count N] "
        "[--quiet-ms Q] [--timeout-ms T] [time | hold MS | burst N INTERVAL_MS]");
  }
  if (!options.window && options.name.empty()) Die("--window or --name is needed");
  if (options.key.empty()) Die("--key is needed");
  if (options.mode == "time" && options.count == 0) Die("--count must be at least 1");
  return options;
}

std::string WindowName(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr) {
    if (type == utf8 && format == 8) name.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  if (name.empty()) {
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain != nullptr) {
      name = plain;
      XFree(plain);
    }
  }
  return name;
}

// A viewable window whose name holds `name`, among the root's children and theirs (a window
// manager's frame holds the program's window).
std::optional<Window> FindWindow(Display* display, Window parent, const std::string& name,
                                 int depth) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = count; i-- > 0 && !found;) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable) {
      continue;
    }
    if (WindowName(display, children[i]).find(name) != std::string::npos) {
      found = children[i];
    } else if (depth > 0) {
      found = FindWindow(display, children[i], name, depth - 1);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// What the window showed when last read, kept up to date from the damaged rectangles.
class Shadow {
 public:
  Shadow(Display* display, Window window) : display_(display), window_(window) { ReadAll(); }
  ~Shadow() {
    if (image_ != nullptr) XDestroyImage(image_);
  }
  Shadow(const Shadow&) = delete;
  Shadow& operator=(const Shadow&) = delete;

  // Reads the rectangle back; true when any of its pixels differs from what was kept.
  bool Changed(int x, int y, int width, int height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window_, &attributes)) Die("the window is gone");
    if (attributes.width != image_->width || attributes.height != image_->height) {
      ReadAll();  // a new size is a change in itself
      return true;
    }
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, image_->width);
    const int bottom = std::min(y + height, image_->height);
    if (left >= right || top >= bottom) return false;
    XImage* part = XGetImage(display_, window_, left, top, static_cast<unsigned>(right - left),
                             static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (part == nullptr) Die("the window's pixels cannot be read");
    bool changed = false;
    const bool sameLayout = part->bits_per_pixel == image_->bits_per_pixel &&
                            part->bits_per_pixel % 8 == 0 && part->byte_order == image_->byte_order;
    for (int row = 0; row < part->height; ++row) {
      if (sameLayout) {
        // Whole lines at a time: the read-back comes after every damaged rectangle.
        const std::size_t pixel = static_cast<std::size_t>(part->bits_per_pixel / 8);
        const char* now = part->data + static_cast<std::ptrdiff_t>(row) * part->bytes_per_line;
        char* kept = image_->data +
                     static_cast<std::ptrdiff_t>(top + row) * image_->bytes_per_line +
                     static_cast<std::ptrdiff_t>(left) * static_cast<std::ptrdiff_t>(pixel);
        const std::size_t length = pixel * static_cast<std::size_t>(part->width);
        if (std::memcmp(now, kept, length) != 0) {
          changed = true;
          std::memcpy(kept, now, length);
        }
        continue;
      }
      for (int column = 0; column < part->width; ++column) {
        const unsigned long now = XGetPixel(part, column, row);
        if (now != XGetPixel(image_, left + column, top + row)) {
          changed = true;
          XPutPixel(image_, left + column, top + row, now);
        }
      }
    }
    XDestroyImage(part);
    return changed;
  }

 private:
  void ReadAll() {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window_, &attributes)) Die("the window is gone");
    // The server has no pixels for a part of the window off the screen, and refuses to read it.
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, attributes.root, 0, 0, &x, &y, &child);
    if (x < 0 || y < 0 || x + attributes.width > WidthOfScreen(attributes.screen) ||
        y + attributes.height > HeightOfScreen(attributes.screen)) {
      Die("the window is not wholly on the screen (" + std::to_string(attributes.width) + "x" +
          std::to_string(attributes.height) + " at " + std::to_string(x) + "," + std::to_string(y) +
          ")");
    }
    if (image_ != nullptr) XDestroyImage(image_);
    image_ = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                       static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image_ == nullptr) Die("the window's pixels cannot be read (is it mapped?)");
  }

  Display* display_;
  Window window_;
  XImage* image_ = nullptr;
};

// What came from the server while waiting: a key press sent to the window, or a change of its
// pixels, in the order the server sent them.
enum class Happening { Press, Change };
struct Event {
  Happening what;
  Clock::time_point at;
};

class Meter {
 public:
  Meter(Display* display, Window window, KeyCode key, int damageEvent)
      : display_(display),
        window_(window),
        key_(key),
        damageEvent_(damageEvent),
        screen_(display, window) {}

  // Waits up to `until` for what the server sends; appends the presses of the key and the real
  // changes. False when the time ran out with nothing read.
  bool Wait(Clock::time_point until, std::vector<Event>& events) {
    if (XPending(display_) == 0) {
      const double left = MsBetween(Clock::now(), until);
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left) + 1) <= 0) return false;
      if (XPending(display_) == 0) return false;
    }
    const Clock::time_point arrived = Clock::now();
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == damageEvent_ + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (screen_.Changed(damage.area.x, damage.area.y, damage.area.width, damage.area.height)) {
          events.push_back({Happening::Change, arrived});
        }
      } else if (event.type == KeyPress && event.xkey.keycode == key_) {
        events.push_back({Happening::Press, arrived});
      }
    }
    return true;
  }

  // Reads until nothing has come for `quietMs`; fails when the window keeps changing.
  void Settle(int quietMs, int timeoutMs, std::vector<Event>& events) {
    const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Wait(Clock::now() + std::chrono::milliseconds(quietMs), events)) {
      if (Clock::now() > give_up) {
        Die("the window did not stay still for " + std::to_string(quietMs) + " ms within " +
            std::to_string(timeoutMs) + " ms");
      }
    }
  }

  void Key(bool down) {
    XTestFakeKeyEvent(display_, key_, down ? True : False, CurrentTime);
    XFlush(display_);
  }

 private:
  Display* display_;
  Window window_;
  KeyCode key_;
  int damageEvent_;
  Shadow screen_;
};

struct Summary {
  double median, p90, max;
};

Summary Summarize(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  // Nearest rank: the smallest value that at least 90% of the samples do not exceed.
  const std::size_t rank = (n * 9 + 9) / 10;
  return {median, values[rank - 1], values.back()};
}

int MeasureTimes(Meter& meter, const Options& options) {
  std::vector<double> first, last;
  for (int i = 0; i < options.count; ++i) {
    std::vector<Event> events;
    meter.Settle(options.quietMs, options.timeoutMs, events);
    events.clear();
    const Clock::time_point sent = Clock::now();
    meter.Key(true);
    const Clock::time_point give_up = sent + std::chrono::milliseconds(options.timeoutMs);
    while (std::none_of(events.begin(), events.end(),
                        [](const Event& e) { return e.what == Happening::Change; })) {
      if (Clock::now() > give_up) {
        meter.Key(false);
        Die("key " + std::to_string(i + 1) + " (" + options.key + ") changed no pixel of the " +
            "window within " + std::to_string(options.timeoutMs) + " ms");
      }
      meter.Wait(give_up, events);
    }
    meter.Key(false);
    meter.Settle(options.quietMs, options.timeoutMs, events);
    const auto change = [](const Event& e) { return e.what == Happening::Change; };
    first.push_back(MsBetween(sent, std::find_if(events.begin(), events.end(), change)->at));
    last.push_back(MsBetween(sent, std::find_if(events.rbegin(), events.rend(), change)->at));
  }
  const Summary f = Summarize(first), l = Summarize(last);
  std::printf(
      "key=%s keys=%d median_ms=%.3f p90_ms=%.3f max_ms=%.3f "
      "settled_median_ms=%.3f settled_p90_ms=%.3f settled_max_ms=%.3f\n",
      options.key.c_str(), options.count, f.median, f.p90, f.max, l.median, l.p90, l.max);
  return 0;
}

// Held keys: each press the window was sent must be followed by a change before the next one.
int MeasureHeld(Display* display, Meter& meter, const Options& options) {
  std::vector<Event> events;
  meter.Settle(options.quietMs, options.timeoutMs, events);
  events.clear();
  if (options.mode == "hold") {
    XKeyboardState keyboard;
    XGetKeyboardControl(display, &keyboard);
    if (keyboard.global_auto_repeat != AutoRepeatModeOn) {
      Die("the server's autorepeat is off (xset r on)");
    }
    unsigned int delay = 0, interval = 0;
    XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval);
    std::printf("autorepeat: delay %u ms, interval %u ms\n", delay, interval);
    const Clock::time_point release = Clock::now() + std::chrono::milliseconds(options.holdMs);
    meter.Key(true);
    while (Clock::now() < release) meter.Wait(release, events);
    meter.Key(false);
  } else {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < options.burstKeys; ++i) {
      const Clock::time_point at = start + std::chrono::milliseconds(i * options.intervalMs);
      while (Clock::now() < at) meter.Wait(at, events);
      meter.Key(true);
      meter.Key(false);
    }
  }
  meter.Settle(options.quietMs, options.timeoutMs, events);

  int keys = 0, updated = 0;
  std::vector<int> missed;
  std::vector<double> latency;
  std::optional<Clock::time_point> pressed;
  bool changed = false;
  const auto close_key = [&] {
    if (!pressed) return;
    if (changed) {
      ++updated;
    } else {
      missed.push_back(keys);
    }
  };
  for (const Event& event : events) {
    if (event.what == Happening::Press) {
      close_key();
      ++keys;
      pressed = event.at;
      changed = false;
    } else if (pressed && !changed) {
      changed = true;
      latency.push_back(MsBetween(*pressed, event.at));
    }
  }
  close_key();
  std::printf("key=%s keys=%d updated=%d", options.key.c_str(), keys, updated);
  if (!latency.empty()) {
    const Summary s = Summarize(latency);
    std::printf(" median_ms=%.3f p90_ms=%.3f max_ms=%.3f", s.median, s.p90, s.max);
  }
  std::printf("\n");
  if (keys == 0) {
    std::fprintf(stderr, "the window was sent no press of %s\n", options.key.c_str());
    return 1;
  }
  if (!missed.empty()) {
    std::string list;
    for (const int k : missed) list += (list.empty() ? "" : ", ") + std::to_string(k);
    std::fprintf(stderr,
                 "no change of the window's pixels after press %s of %d (before the next "
                 "press came)\n",
                 list.c_str(), keys);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Die("cannot open the display (is DISPLAY set?)");
  int damageEvent = 0, damageError = 0, ignored = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    Die("the X server has no DAMAGE extension");
  }
  if (!XTestQueryExtension(display, &ignored, &ignored, &major, &minor)) {
    Die("the X server has no XTEST extension");
  }
  const KeySym keysym = XStringToKeysym(options.key.c_str());
  const KeyCode key = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (key == 0) Die("no key of the keyboard gives " + options.key);

  std::optional<Window> window = options.window;
  if (!window) {
    const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
    while (!(window = FindWindow(display, DefaultRootWindow(display), options.name, 1))) {
      if (Clock::now() > give_up) Die("no window named \"" + options.name + "\"");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Key presses sent to the window reach this client too, the repeats among them.
  XSelectInput(display, *window, KeyPressMask);
  XDamageCreate(display, *window, XDamageReportRawRectangles);
  XSetInputFocus(display, *window, RevertToParent, CurrentTime);
  XSync(display, False);

  int status = 0;
  {
    Meter meter(display, *window, key, damageEvent);
    status = options.mode == "time" ? MeasureTimes(meter, options)
                                    : MeasureHeld(display, meter, options);
  }
  XCloseDisplay(display);
  return status;
}
